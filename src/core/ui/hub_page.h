#pragma once

#include <QList>
#include <QWidget>

class FlowLayout;
class HubTile;

// A hub: the title bar, and under it the hub's tiles flowing from the top left in rows that wrap at the
// window's edge. With no tile the page stays empty.
class HubPage : public QWidget
{
    Q_OBJECT

public:
    HubPage(const QString &title, QWidget *parent = nullptr);

    const QList<HubTile *> &tiles() const { return m_tiles; }

protected:
    void addTile(HubTile *tile);
    // Pushes a screen over the hub (deletes it when the hub is in no navigator).
    void open(QWidget *screen);

private:
    FlowLayout *m_flow;
    QList<HubTile *> m_tiles;
};
