#pragma once

#include "core/ui/theme.h"

#include <QDialog>

// The card a CardDialog is drawn as: its corner radius (0: a square card), its border colour (transparent: no
// border), and whether the dialog keeps the window's title bar.
struct CardFrame
{
    qreal radius = 14;
    QColor border = Theme::kBorder;
    // A titled card is an ordinary window whose whole face is the surface colour, with the rounded border
    // drawn inside it; the widgets in it take the surface as their window colour.
    bool titled = false;
};

// A dialog drawn as the program's card over the page it opens on: no window frame, a see-through window with
// the surface colour in rounded corners and, unless told otherwise, a thin border; a titled card keeps the
// window frame instead.
class CardDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CardDialog(QWidget *parent, CardFrame frame = {});

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CardFrame m_frame;
};
