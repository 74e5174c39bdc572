#pragma once

#include "cutting/cut_calc_icons.h"

#include <QFrame>
#include <QList>

class QPushButton;
class QVBoxLayout;

// A card of the cutting calculation: a framed block with a bold title, its actions (small red text buttons)
// on one wrapping line after it, and its content below.
class CutCalcCard : public QFrame
{
    Q_OBJECT

public:
    CutCalcCard(const QString &title, QWidget *parent = nullptr);

    // A red text button after the title and the actions added before.
    QPushButton *_action(CutIcon icon, const QString &text);
    // Anything else on the title's line (the layouts card's progress indicator).
    void addToHeading(QWidget *widget);
    QVBoxLayout *content() const { return m_content; }
    const QList<QPushButton *> &actions() const { return m_actions; }

private:
    QLayout *m_heading;
    QVBoxLayout *m_content;
    QList<QPushButton *> m_actions;
};

// A red text button as the cards use it.
QPushButton *cardAction(CutIcon icon, const QString &text, QWidget *parent);
