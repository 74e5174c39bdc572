#pragma once

#include <QWidget>

class ProdChatDialog;
class QVariantAnimation;

// The dimmed cover over the whole window that holds the discussion panel at its right edge. Clicks on it
// do nothing; it follows the window's size and slides the panel in when shown.
class ProdChatBarrier : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSlideMs = 260;

    ProdChatBarrier(ProdChatDialog *panel, QWidget *window);

    ProdChatDialog *panel() const { return m_panel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void place();

    ProdChatDialog *m_panel;
    QVariantAnimation *m_slide;
    qreal m_shown = 0; // 0: outside the window, 1: in place
};
