#pragma once

#include "core/records/right_keys.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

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
    // The keys of the flags ("allowed", the rights, "is_super") the server sent in a shape that does not read
    // (the text "true", 1): their flags stay false, and they are told apart from a flag that is off.
    QStringList unread;

    // Whether the flag of that key read.
    bool flagRead(const QString &key) const { return !unread.contains(key); }

    static AppUser fromJson(const QJsonObject &entry);
    // One flag of the entry, as fromJson reads its own (the list reads "is_super" with it too): one that
    // does not read is off and noted in `unread`.
    bool readFlag(const QJsonObject &entry, const QString &key);
};
