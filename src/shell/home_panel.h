#pragma once

#include "shell/home_icons.h"
#include "shell/hover_card.h"

#include <functional>

// One large tile of the control panel: a card with a red strip, an icon, a title over a subtitle and an
// arrow. It lights up while the pointer is over it and runs its action on a single click anywhere on it.
class HomePanel : public HoverCard
{
    Q_OBJECT

public:
    HomePanel(HomeIcon icon, const QString &title, const QString &subtitle, std::function<void()> action,
              QWidget *parent = nullptr);

    QString title() const { return m_title; }

protected:
    // What the messenger tile changes: the title's size, a count pill beside it, a chevron for the arrow.
    void setTitlePixelSize(int pixelSize) { m_titlePixelSize = pixelSize; }
    void setChevron(bool chevron) { m_chevron = chevron; }
    virtual QString pillText() const { return QString(); }

    void paintEvent(QPaintEvent *event) override;

private:
    HomeIcon m_icon;
    QString m_title;
    QString m_subtitle;
    int m_titlePixelSize;
    bool m_chevron = false;
};
