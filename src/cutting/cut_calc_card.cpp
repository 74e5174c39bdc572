/*
 * Builds the common frame of the calculation's cards: a heading line in a flow layout above a
 * vertical column for content. Callers add buttons through _action, other widgets through
 * addToHeading, and the body through content().
 */
#include "cutting/cut_calc_card.h"

#include "core/ui/flow_layout.h"
#include "core/ui/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QPushButton *cardAction(CutIcon icon, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(cutIcon(icon, Theme::kAccent), text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Theme::bodyFont(12, QFont::DemiBold));
    button->setStyleSheet(
        u"QPushButton{color:%1;border:none;padding:2px 6px;}"
        u"QPushButton:disabled{color:%2;}"_s.arg(Theme::css(Theme::kAccent), Theme::css(Theme::kBorder)));
    return button;
}

CutCalcCard::CutCalcCard(const QString &title, QWidget *parent) : QFrame(parent)
{
    setObjectName(u"cutCard"_s);
    // The selector names the class, so the frame applies to cards and their subclasses but not to
    // the labels and plain widgets inside.
    setStyleSheet(u"CutCalcCard{background:%1;border:1px solid %2;border-radius:10px;}"_s.arg(
        Theme::css(Theme::kSurface), Theme::css(Theme::kBorder)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 14);
    column->setSpacing(8);
    auto *heading = new QWidget(this);
    m_heading = new FlowLayout(heading, 8);
    m_heading->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(title, heading);
    caption->setObjectName(u"cardTitle"_s);
    caption->setFont(Theme::bodyFont(15, QFont::Bold));
    m_heading->addWidget(caption);
    column->addWidget(heading);
    // Created without a parent; addLayout below hands it to the column, which then owns it.
    m_content = new QVBoxLayout;
    m_content->setSpacing(4);
    column->addLayout(m_content);
}

// Besides showing the button, this records it in m_actions, so actions() lists the buttons in the
// order they were added. Widgets from addToHeading are not recorded.
QPushButton *CutCalcCard::_action(CutIcon icon, const QString &text)
{
    QPushButton *button = cardAction(icon, text, this);
    m_heading->addWidget(button);
    m_actions.append(button);
    return button;
}

void CutCalcCard::addToHeading(QWidget *widget)
{
    m_heading->addWidget(widget);
}
