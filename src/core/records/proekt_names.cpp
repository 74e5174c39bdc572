/*
 * Collects a task's project names from JSON and tells proper names apart from project numbers and
 * two reserved words.
 */
#include "core/records/proekt_names.h"

#include "core/net/api_json.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const auto kConsumables = u"Расходники"_s;
const auto kDeletedProekt = u"Проект удалён"_s;

// "12.5 07" passes and "12A" does not; an empty text passes too, as no character fails the test.
bool isNumberLike(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'.' || c.isSpace(); });
}

} // namespace

QStringList proektNamesFromJson(const QJsonValue &value, const QString &fallback)
{
    QStringList names;
    // A value that is not an array gives no elements here, so the fallback decides.
    for (const QJsonValue item : value.toArray()) {
        const QJsonValue name = item.isObject() ? item.toObject().value(u"proekt") : item;
        const QString text = Api::asText(name).trimmed();
        if (!text.isEmpty())
            names << text;
    }
    if (names.isEmpty() && !fallback.trimmed().isEmpty())
        names << fallback.trimmed();
    return names;
}

bool proektIsSpecName(const QString &name)
{
    const QString text = name.trimmed();
    if (text.isEmpty() || isNumberLike(text))
        return false;
    return text != kConsumables && text != kDeletedProekt;
}
