#pragma once

#include <QJsonObject>
#include <QString>

// The Android package on the server, both texts as the server sends them; the About check reads only whether
// it names a version.
struct AndroidRelease
{
    QString version;
    QString date;

    static AndroidRelease fromJson(const QJsonObject &json);
    bool isKnown() const { return !version.trimmed().isEmpty(); }
};
