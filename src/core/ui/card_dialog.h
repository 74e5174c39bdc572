#pragma once

#include "core/ui/theme.h"

#include <QDialog>

// The card a CardDialog is drawn as: its corner radius and its border colour (transparent: no border).
struct CardFrame
{
    qreal radius = 14;
    QColor border = Theme::kBorder;
};

// A dialog drawn as the program's card over the page it opens on: no window frame, a see-through window with
// the surface colour in rounded corners and, unless told otherwise, a thin border.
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
