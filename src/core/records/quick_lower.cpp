/*
 * Lower-cases Latin and Russian text by fixed code offsets, handing the rest to QString::toLower.
 */
#include "core/records/quick_lower.h"

// Ё (0x401) plus 0x50 gives ё (0x451); Я (0x42F) plus 0x20 gives я (0x44F).
bool lowerLatinCyrillic(QStringView from, QChar *to)
{
    for (const QChar c : from) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            *to++ = QChar(u >= u'A' && u <= u'Z' ? u + 0x20 : u);
        else if (u < 0xC0 || (u >= 0x2000 && u < 0x2070)) // Latin-1 signs, dashes, quotes: no case
            *to++ = c;
        else if (u >= 0x400 && u < 0x460) // Ѐ–Џ, А–Я, then the small letters
            *to++ = QChar(u < 0x410 ? u + 0x50 : u < 0x430 ? u + 0x20 : u);
        else
            return false;
    }
    return true;
}

QString quickLower(const QString &text)
{
    QString out(text.size(), Qt::Uninitialized);
    return lowerLatinCyrillic(text, out.data()) ? out : text.toLower();
}
