#pragma once

#include "core/ui/hub_tile.h"
#include "shared/home_icons.h"

#include <QWidget>

#include <functional>

// A hub's tile: 248 × 158, the icon red, the title in a 42 px box of at most two lines, the subtitle below.
constexpr QSize kHubTileSize{248, 158};
HubTile *newHubTile(HomeIcon icon, const QString &title, const QString &subtitle,
                    std::function<void()> action, QWidget *parent = nullptr);

// What a hub shows when the user may open none of its sub-sections.
class EmptyHub : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyHub(QWidget *parent = nullptr);
};
