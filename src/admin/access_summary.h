#pragma once

#include <QList>
#include <QString>

#include <memory>

struct AppUser;

// The one-line summary of a user's rights in the access list: the labels that apply joined by " · ", or
// "нет доступа"; flags that did not read are counted after them, and never make "нет доступа".
QString rightsSummary(const AppUser &user);
// "Разрешён вход: 3 из 40", and how many users' login flag did not read when any did not.
QString loginSummary(const QList<std::shared_ptr<AppUser>> &users);
// The name the access screen presents a user by: family and first name, else the registration name, else "—".
QString shownUserName(const AppUser &user);
