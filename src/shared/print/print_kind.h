#pragma once

#include <QString>

// How a viewed file can be printed, by its extension.
enum class PrintKind { pdf, image, text, office, none };

// Lower case, every "." removed, then trimmed: " .PDF " and ". pdf" give "pdf". The chats' normExt too.
QString normalizedPrintExt(const QString &ext);
PrintKind printKindOf(const QString &ext);
// Screens ask this before they offer a print button.
inline bool canPrintExt(const QString &ext)
{
    return printKindOf(ext) != PrintKind::none;
}
