/*
 * Prepares clients for searching and decides whether one matches a query. Entry::of normalises the
 * texts once, and match compares them with a query that must already have gone through norm.
 */
#include "service/service_search.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace ServiceSearch {

QString norm(const QString &text)
{
    // Lowering comes first so that "Ё" is already "ё" when the replacement runs.
    QString lower = text.toLower();
    lower.replace(u'ё', u'е');
    return lower.simplified();
}

Entry Entry::of(const ServiceClient &client)
{
    Entry entry{client, norm(client.name), norm(client.legalName), norm(client.city), {}, {}};
    for (const ServiceEquipment &machine : client.equipment) {
        // The two lists stay parallel to client.equipment, because match reads all three by one
        // index.
        entry.machineNames << norm(machine.name);
        entry.machineSerials << norm(machine.serial);
    }
    return entry;
}

Match match(const Entry &entry, const QString &q)
{
    Match result;
    if (q.isEmpty()) {
        result.matched = true;
        return result;
    }
    for (qsizetype i = 0; i < entry.client.equipment.size(); ++i) {
        if (entry.machineNames[i].contains(q) || entry.machineSerials[i].contains(q))
            result.eq << entry.client.equipment[i];
    }
    // An ИНН typed in groups still matches: "77 01" becomes "7701".
    QString digits = q;
    digits.remove(u' ');
    result.matched = entry.name.contains(q) || entry.legalName.contains(q) || entry.city.contains(q) ||
                     entry.client.inn.contains(digits) || !result.eq.isEmpty();
    return result;
}

QString shownYm(const QString &madeYm)
{
    static const QRegularExpression wire(u"^(\\d{4})-(\\d{2})$"_s);
    const QRegularExpressionMatch parts = wire.match(madeYm);
    return parts.hasMatch() ? parts.captured(2) + u'.' + parts.captured(1) : madeYm;
}

} // namespace ServiceSearch
