#pragma once

#include <QColor>
#include <QFrame>

class QVariantAnimation;

// The rounded frame of one message. Its fill and border fade over 220 ms when the look changes, so a jump's
// highlight comes and goes softly.
class BubbleFrame : public QFrame
{
    Q_OBJECT

public:
    enum class Look { other, own, highlighted };

    BubbleFrame(Look look, QWidget *parent = nullptr);

    Look look() const { return m_look; }
    void setLook(Look look);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Paint
    {
        QColor fill;
        QColor border;
        double width = 1;
    };
    static Paint paintOf(Look look);

    Look m_look;
    Paint m_from;
    Paint m_to;
    double m_progress = 1;
    QVariantAnimation *m_fade = nullptr;
};
