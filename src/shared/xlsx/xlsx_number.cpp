#include "shared/xlsx/xlsx_number.h"

#include <QLocale>

#include <charconv>

namespace Xlsx {

namespace {

// Producers store doubles with up to 17 digits ("1.2345600000000001E3"); Excel shows at most 15 significant
// digits, so the text is the shortest form of the value at that precision: "1234.56".
constexpr auto kShownDigits = 15;

QString shortestNumber(double value)
{
    const auto shown = QString::number(value, 'g', kShownDigits).toDouble();
    return QString::number(shown, 'f', QLocale::FloatingPointShortest);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A plain decimal such as "1234.5" or "-0.25": no exponent, no leading zero, no trailing zero after the
// point, at most 15 significant digits. Any decimal of 15 digits or fewer comes back from its double
// unchanged, so such a text is already the shortest form of its value; that spares the two conversions of
// other numbers.
bool plainDecimal(QStringView text, double &value)
{
    constexpr qsizetype kLongest = 32;
    const qsizetype size = text.size();
    if (size == 0 || size > kLongest || text == u"-0")
        return false;
    qsizetype i = text[0] == u'-' ? 1 : 0;
    if (i == size || !isDigit(text[i]))
        return false;
    int significant = 0;
    if (text[i] == u'0') {
        ++i;
    } else {
        for (; i < size && isDigit(text[i]); ++i)
            ++significant;
    }
    if (i < size) {
        if (text[i] != u'.' || i + 1 == size || text[size - 1] == u'0')
            return false;
        for (++i; i < size; ++i) {
            if (!isDigit(text[i]))
                return false;
            if (significant > 0 || text[i] != u'0')
                ++significant;
        }
    }
    if (significant > kShownDigits)
        return false;
    char ascii[kLongest];
    for (qsizetype k = 0; k < size; ++k)
        ascii[k] = char(text[k].unicode());
    const auto [end, error] = std::from_chars(ascii, ascii + size, value);
    return error == std::errc() && end == ascii + size;
}

} // namespace

std::optional<ShownNumber> readNumber(const QString &stored)
{
    const QString trimmed = stored.trimmed();
    double value = 0;
    if (plainDecimal(trimmed, value))
        return ShownNumber{value, trimmed};
    bool ok = false;
    value = trimmed.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return ShownNumber{value, shortestNumber(value)};
}

} // namespace Xlsx
