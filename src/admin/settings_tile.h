#pragma once

#include "shared/admin_icons.h"

#include <QString>

#include <functional>

class HubTile;

// How a title too long for its one line is fitted: cut with an ellipsis at 16 px, or first set smaller (down
// to 13 px) so that the settings hub's few long titles read whole.
enum class TileTitleFit { Cut, ShrinkFirst };

// A tile of the settings hub and of the dictionaries hub: 240 × 152, one title line and two subtitle lines.
HubTile *settingsTile(AdminIcon icon, const QString &title, const QString &subtitle,
                      std::function<void()> onTap, TileTitleFit fit);
