/*
 * Reads the release record and answers two questions about it. Whether it is newer is decided on
 * parsed numbers, whether the installer lags on the trimmed texts.
 */
#include "core/net/version_info.h"

#include "core/net/api_json.h"

#include <limits>

VersionInfo VersionInfo::fromJson(const QJsonObject &json)
{
    VersionInfo info;
    info.version = Api::asText(json.value(u"version"));
    info.notes = Api::asText(json.value(u"notes"));
    info.hasSetup = Api::asFlag(json.value(u"hasSetup"));
    info.setupVersion = Api::asText(json.value(u"setupVersion"));
    return info;
}

// Digits left in one part are joined: "v1.12-b3" gives 1, 123, 0.
std::optional<std::array<qint64, 3>> VersionInfo::parse(const QString &text)
{
    std::array<qint64, 3> numbers{0, 0, 0};
    const QStringList parts = text.trimmed().split(u'.');
    for (qsizetype i = 0; i < qMin<qsizetype>(3, parts.size()); ++i) {
        bool anyDigit = false;
        qint64 number = 0;
        for (const QChar c : parts.at(i)) {
            if (c < u'0' || c > u'9')
                continue;
            anyDigit = true;
            // A part too long to count is as large as a version can be rather than a wrapped number.
            const int digit = c.unicode() - u'0';
            // Tested before multiplying, since signed overflow is undefined; once at the maximum,
            // further digits keep it there.
            number = number > (std::numeric_limits<qint64>::max() - digit) / 10
                         ? std::numeric_limits<qint64>::max()
                         : number * 10 + digit;
        }
        // Empty text and "1..2" end here, because splitting leaves an empty part.
        if (!anyDigit)
            return std::nullopt;
        numbers[static_cast<size_t>(i)] = number;
    }
    return numbers;
}

bool VersionInfo::isNewerThan(const QString &installed) const
{
    const auto mine = parse(version);
    const auto theirs = parse(installed);
    if (!mine || !theirs)
        return false;
    // Arrays compare from the first number on, so 1.10.0 is newer than 1.9.9, and equal versions
    // are not newer.
    return *mine > *theirs;
}

bool VersionInfo::setupOutdated() const
{
    const QString latest = version.trimmed();
    if (latest.isEmpty() || !hasSetup)
        return false;
    // Compared as text, so "1.2" and "1.2.0" differ, and an installer without a version counts as
    // outdated.
    return setupVersion.trimmed() != latest;
}
