#pragma once

#include <QColor>
#include <QLabel>
#include <QMargins>

// How a framed chip looks: its ground, its 1 px frame, the corner radius and the room between frame and text.
struct ChipLook
{
    QColor ground;
    QColor frame;
    int radius = 4;
    QMargins padding;
};

// A label in a rounded, filled, 1 px frame, painted by the label itself: chips by the thousand in long lists
// cost no style sheet each. The pixels are those of the same look written as a label's style sheet
// ("background; border: 1px solid; border-radius; padding").
class FramedChip : public QLabel
{
public:
    FramedChip(const QString &text, const QFont &font, const ChipLook &look, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ChipLook m_look;
};
