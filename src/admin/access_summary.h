#pragma once

#include <QString>

struct AppUser;

// The one-line summary of a user's rights in the access list: the labels that apply joined by " · ", or
// "нет доступа".
QString rightsSummary(const AppUser &user);
// The name the access screen presents a user by: family and first name, else the registration name, else "—".
QString shownUserName(const AppUser &user);
