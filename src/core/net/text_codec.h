#pragma once

#include <QByteArray>
#include <QString>

// Decoding of the character sets the plant's servers and files come in. Qt decodes the Unicode forms and
// Latin-1 by itself; Windows-1251 (Cyrillic Windows) is the one other set that turns up.
namespace TextCodec {

QString fromWindows1251(const QByteArray &bytes);
// Decodes by a charset name as a Content-Type names it; a set it does not know is read as UTF-8.
QString decode(const QByteArray &bytes, const QByteArray &charset);

} // namespace TextCodec
