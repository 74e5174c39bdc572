#pragma once

#include "core/net/installed_version.h"

#include <QJsonObject>
#include <QString>

#include <array>
#include <optional>

// The server's latest release as the version request names it. The empty record stands for a release the
// server did not name.
struct VersionInfo
{
    QString version;
    QString notes;
    bool hasSetup = false; // the server also holds a Windows installer
    QString setupVersion;

    static VersionInfo fromJson(const QJsonObject &json);

    // A version text as three numbers: each of the first three dot-separated parts with its non-digits
    // removed, missing parts 0, further parts ignored; nothing when a part has no digit at all.
    static std::optional<std::array<qint64, 3>> parse(const QString &text);

    bool isKnown() const { return !version.trimmed().isEmpty(); }
    // Unreadable release versions are never newer.
    bool isNewerThan(const QString &installed = QString::fromLatin1(kInstalledVersion)) const;
    // Whether the Windows installer lags behind the release (read by the release upload screen).
    bool setupOutdated() const;
};
