/*
 * Lays out a fixed-height bar as one row: the back arrow, the title, then whatever addControl
 * appends. The title alone has a stretch factor, so it takes the spare width and pushes the
 * controls to the right end.
 */
#include "core/ui/title_bar.h"

#include "core/ui/navigator.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
constexpr int kBarHeight = 56;
constexpr int kTitlePixels = 18;
} // namespace

TitleBar::TitleBar(const QString &title, QWidget *parent) : QWidget(parent), m_row(new QHBoxLayout(this))
{
    setObjectName(u"titleBar"_s);
    setFixedHeight(kBarHeight);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#titleBar{background:%1;border-bottom:1px solid %2;}"_s.arg(Theme::css(Theme::kSurface),
                                                                                Theme::css(Theme::kBorder)));
    m_row->setContentsMargins(8, 0, 12, 0);
    m_row->setSpacing(8);
    auto *back = new QToolButton(this);
    back->setObjectName(u"back"_s);
    back->setText(u"←"_s);
    back->setToolTip(u"Назад"_s);
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QToolButton::clicked, this, [this] {
        // The navigator is looked up at the click, not at construction, so the bar can be built
        // before it is placed in a screen; where none is found the click does nothing.
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop();
    });
    QLabel *caption = plainLabel(title, this);
    caption->setObjectName(u"title"_s);
    caption->setFont(Theme::captionFont(kTitlePixels));
    m_row->addWidget(back);
    m_row->addWidget(caption, 1);
}

void TitleBar::addControl(QWidget *action)
{
    action->setParent(this);
    m_row->addWidget(action, 0, Qt::AlignVCenter);
}
