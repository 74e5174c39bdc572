#pragma once

#include <QString>
#include <QStringView>

// The digits 0–9 of a text, in order: an INN or a date as typed, without its spaces and separators.
inline QString digitsOf(QStringView text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}
