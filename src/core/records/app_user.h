#pragma once

#include "core/records/right_keys.h"

#include <QJsonObject>
#include <QString>

// A user as the access screen lists it: who it is, whether it may log in, its 51 rights and whether it is a
// super administrator.
struct AppUser : RightFlags
{
    QString id; // the list's "id" as text (a number gives its decimal text)
    QString email;
    QString realName; // the name given at registration
    bool allowed = false;
    QString firstName;
    QString lastName;
    bool isSuper = false; // set by the list read, not by fromJson

    static AppUser fromJson(const QJsonObject &entry);
};
