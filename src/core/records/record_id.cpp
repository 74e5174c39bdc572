#include "core/records/record_id.h"

#include "core/net/api_json.h"

#include <QString>

qint64 readId(const QJsonValue &value)
{
    std::optional<qint64> id;
    if (value.isDouble()) {
        id = Api::asWhole(value);
    } else if (value.isString()) {
        const QString text = value.toString();
        // Digits alone: a sign, spaces or a base prefix are not how an id is written.
        const bool digits = !text.isEmpty() && std::all_of(text.cbegin(), text.cend(),
                                                           [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (digits)
            id = Api::asWhole(value);
    }
    return id && idRead(*id) ? *id : 0;
}
