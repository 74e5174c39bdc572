#pragma once

#include "shared/home_icons.h"

#include <QColor>
#include <QWidget>

#include <functional>

class HoverGlow;
class QPainter;
class QRectF;

// One large tile of the control panel: a card with a red strip, an icon, a title over a subtitle and an
// arrow. It lights up while the pointer is over it and runs its action on a single click anywhere on it, or
// on Space or Enter when Tab has brought the focus to it.
class HomePanel : public QWidget
{
    Q_OBJECT

public:
    HomePanel(HomeIcon icon, const QString &title, const QString &subtitle, std::function<void()> action,
              QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    bool hovered() const;

protected:
    // What the messenger tile changes: the title's size, a count pill beside it, a chevron for the arrow.
    void setTitlePixelSize(int pixelSize) { m_titlePixelSize = pixelSize; }
    void setChevron(bool chevron) { m_chevron = chevron; }
    virtual QString pillText() const { return QString(); }
    // What the About tile changes: its subtitle's text and look, and a mark of its own in the arrow's place.
    void setSubtitle(const QString &subtitle, const QColor &color, bool semiBold);
    virtual bool paintEndMark(QPainter &, const QRectF &) const { return false; }

    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    HomeIcon m_icon;
    QString m_title;
    QString m_subtitle;
    QColor m_subtitleColor;
    bool m_subtitleSemiBold = false;
    std::function<void()> m_action;
    int m_titlePixelSize;
    bool m_chevron = false;
    HoverGlow *m_glow;
};
