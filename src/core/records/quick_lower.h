#pragma once

#include <QString>
#include <QStringView>

// QString::toLower looks every letter up in Unicode's tables. Texts of Latin and Russian letters, digits and
// the usual punctuation need only the two alphabets' fixed offsets; both functions give exactly what
// QString::toLower gives.

// Writes the lower case of `from` to `to` (from.size() characters) and answers true; answers false at the
// first character only QString::toLower handles right (some grow when lower-cased), leaving `to` partly
// written.
bool lowerLatinCyrillic(QStringView from, QChar *to);

// QString::toLower, without the tables for Latin and Cyrillic texts.
QString quickLower(const QString &text);
