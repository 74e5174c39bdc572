#pragma once

#include "admin/admin_icons.h"

#include <QString>

#include <functional>

class HubTile;

// A tile of the settings hub and of the dictionaries hub: 240 × 152, one title line and two subtitle lines.
HubTile *settingsTile(AdminIcon icon, const QString &title, const QString &subtitle,
                      std::function<void()> onTap);
