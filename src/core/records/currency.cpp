/*
 * Looks currencies up in a fixed table by a linear search with exact, case-sensitive comparison.
 */
#include "core/records/currency.h"

using namespace Qt::StringLiterals;

namespace {

const Currency *find(const QString &code)
{
    for (const Currency &currency : Currency::all()) {
        if (currency.code == code)
            return &currency;
    }
    return nullptr;
}

} // namespace

const QList<Currency> &Currency::all()
{
    // Built on the first call and kept until the program ends, so the pointers find returns into
    // it stay valid.
    static const QList<Currency> table{
        {u"RUB"_s, u"₽"_s, u"Рубли"_s},
        {u"USD"_s, u"$"_s, u"Доллары"_s},
        {u"EUR"_s, u"€"_s, u"Евро"_s},
        {u"CNY"_s, u"¥"_s, u"Юани"_s},
    };
    return table;
}

QStringList Currency::codes()
{
    QStringList list;
    for (const Currency &currency : all())
        list << currency.code;
    return list;
}

QString Currency::signOf(const QString &code)
{
    const Currency *currency = find(code);
    return currency ? currency->sign : code;
}

QString Currency::nameOf(const QString &code)
{
    const Currency *currency = find(code);
    return currency ? currency->name : code;
}

bool Currency::isForeign(const QString &code)
{
    // An empty code is not foreign, while one outside the table, such as "GBP", is.
    return !code.isEmpty() && code != u"RUB";
}
