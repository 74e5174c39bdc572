#pragma once

#include <QJsonObject>
#include <QString>

// The Android release of the release upload; the About check reads only whether it names a version.
struct AndroidRelease
{
    QString version;

    static AndroidRelease fromJson(const QJsonObject &json);
    bool isKnown() const { return !version.trimmed().isEmpty(); }
};
