#pragma once

#include <QString>

// The texts of the file viewer that follow a rule.
namespace fileviewer {

// The failure text of a download answered with another status than 200.
QString httpErrorText(int status);
// The progress line's byte counts: "0 Б", "12 КБ", "3,4 МБ" (a decimal comma, unlike the chat's sizes).
QString megabytesText(qint64 bytes);
// The extension a picture is printed with: its own, else the one of its name, normalised.
QString printExt(const QString &fileExt, const QString &fileName);

} // namespace fileviewer
