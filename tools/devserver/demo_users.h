#pragma once

#include <QString>

// What the demo accounts may do, for the routes that check the acting user.
namespace Demo {

bool isSuperAdmin(const QString &email);
// The right's login key (e.g. "can_manage_dicts"); a super administrator holds every right.
bool hasRight(const QString &email, const QString &right);

} // namespace Demo
