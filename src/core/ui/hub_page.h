#pragma once

#include <QList>
#include <QWidget>

class FlowLayout;
class HubTile;
class QScrollArea;
class QVBoxLayout;

// A hub: the title bar, and under it the hub's tiles flowing from the top left in rows that wrap at the
// window's edge. With no tile the page stays empty unless the hub shows something in their place.
class HubPage : public QWidget
{
    Q_OBJECT

public:
    HubPage(const QString &title, QWidget *parent = nullptr);

    const QList<HubTile *> &tiles() const { return m_tiles; }

protected:
    void addTile(HubTile *tile);
    // Puts a widget above the tiles, under those put there before (a note the hub shows over its tiles).
    void addLead(QWidget *widget);
    // Shows a widget in the tiles' place, filling the page under the title bar (what a hub says when the
    // user may open none of its tiles).
    void showInstead(QWidget *placeholder);
    // Pushes a screen over the hub (deletes it when the hub is in no navigator).
    void open(QWidget *screen);

private:
    QScrollArea *m_scroll;
    QVBoxLayout *m_column;
    FlowLayout *m_flow;
    int m_leads = 0;
    QList<HubTile *> m_tiles;
};
