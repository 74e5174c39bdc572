#include "shared/xlsx/xlsx_date_format.h"

namespace Xlsx {
namespace {

// The built-in formats that show dates and times: 14-22 and 45-47, and the locale date formats 27-36 and
// 50-58 of East Asian versions.
bool isBuiltInDateTime(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// An elapsed-time bracket such as "[h]" or "[mm]"; other brackets hold a colour, a condition or a locale.
bool isElapsed(QStringView inside)
{
    if (inside.isEmpty())
        return false;
    const QChar first = inside.front().toLower();
    if (first != u'h' && first != u'm' && first != u's')
        return false;
    for (const QChar c : inside) {
        if (c.toLower() != first)
            return false;
    }
    return true;
}

// A day, month, year, hour or second placeholder outside quoted text, escaped characters and brackets.
bool codeShowsDateTime(QStringView code)
{
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            i = end < 0 ? code.size() : end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is shown or used as it stands
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            if (end < 0)
                return false;
            if (isElapsed(code.sliced(i + 1, end - i - 1)))
                return true;
            i = end;
        } else {
            switch (c.toLower().unicode()) {
            case u'd':
            case u'm':
            case u'y':
            case u'h':
            case u's':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

} // namespace

bool isDateTimeFormat(int id, const QString &code)
{
    return code.isEmpty() ? isBuiltInDateTime(id) : codeShowsDateTime(code);
}

} // namespace Xlsx
