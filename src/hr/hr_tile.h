#pragma once

#include "hr/hr_icons.h"

#include <QVariantAnimation>
#include <QWidget>

#include <functional>

// One tile of the HR hub: an icon, a title and a subtitle in a fixed box; hovering lights its border. A
// click, or Space or Enter when Tab has brought the focus to it, runs its action.
class HrTile : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 330;
    static constexpr int kHeight = 96;

    HrTile(HrIcon icon, const QString &title, const QString &subtitle, std::function<void()> action,
           QWidget *parent = nullptr);

    QString title() const { return m_title; }
    bool hovered() const { return m_hovered; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setHovered(bool hovered);

    HrIcon m_icon;
    QString m_title;
    QString m_subtitle;
    std::function<void()> m_action;
    bool m_hovered = false;
    qreal m_glow = 0; // 0 at rest, 1 fully hovered
    QVariantAnimation m_animation;
};
