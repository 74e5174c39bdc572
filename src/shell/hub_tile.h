#pragma once

#include "shell/home_icons.h"
#include "shell/hover_card.h"

#include <functional>

// One sub-section of a hub: a fixed-size card with a red icon, a title and a grey subtitle, each in at most
// two lines. Its border turns red while the pointer is over it; a click anywhere on it runs its action.
class HubTile : public HoverCard
{
    Q_OBJECT

public:
    static constexpr QSize kSize{248, 158};

    HubTile(HomeIcon icon, const QString &title, const QString &subtitle, std::function<void()> action,
            QWidget *parent = nullptr);

    QString title() const { return m_title; }
    // The title as drawn: at most two lines, the last cut with "…" when it does not fit.
    QStringList titleLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HomeIcon m_icon;
    QString m_title;
    QString m_subtitle;
};

// What a hub shows when the user may open none of its sub-sections.
class EmptyHub : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyHub(QWidget *parent = nullptr);
};
