#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Where the program's own PDFs look for their TrueType files: the regular face first, the bold face second,
// each a list of candidates tried in order. The fonts must carry Cyrillic letters; the PDF writer's built-in
// faces are never used.
struct PdfFontPaths
{
    QStringList regular;
    QStringList bold;
};

// The Windows fonts folder of `windir` ("C:\Windows" when empty): Arial, Segoe UI, then Tahoma.
PdfFontPaths windowsFontPaths(const QString &windir);

namespace PdfFonts {

// The candidates of this machine: on Windows those of WINDIR, on Linux Liberation Sans (Arial's metrics)
// then DejaVu Sans, unless a test installed its own.
PdfFontPaths current();
// A test's own files; none goes back to the machine's.
void install(std::optional<PdfFontPaths> paths);

} // namespace PdfFonts
