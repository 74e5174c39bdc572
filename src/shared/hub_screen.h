#pragma once

#include "core/ui/hub_tile.h"
#include "shared/home_icons.h"

#include <QList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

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

// A section hub: a title bar with the way back and the bell, and a row of tiles, one per sub-section the
// user's rights open, wrapped onto further rows; "Здесь пока пусто" when none is open.
class HubScreen : public QWidget
{
    Q_OBJECT

public:
    // The visible tiles in order.
    const QList<HubTile *> &tiles() const { return m_tiles; }

protected:
    HubScreen(const QString &title, QWidget *parent);

    void addTile(HomeIcon icon, const QString &title, const QString &subtitle,
                 std::function<QWidget *()> makeScreen);
    // Lays the tiles out, or the empty placeholder when no tile was added.
    void finish();

private:
    QVBoxLayout *m_layout;
    QList<HubTile *> m_tiles;
};
