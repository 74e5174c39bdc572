/*
 * Reads the release from JSON; its initialisers must follow the struct's member order.
 */
#include "core/records/android_release.h"

#include "core/net/api_json.h"

AndroidRelease AndroidRelease::fromJson(const QJsonObject &json)
{
    return AndroidRelease{Api::asText(json.value(u"version")), Api::asText(json.value(u"date"))};
}
