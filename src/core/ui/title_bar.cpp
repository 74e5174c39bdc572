#include "core/ui/title_bar.h"

#include "core/ui/app_bell.h"
#include "core/ui/navigator.h"
#include "core/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
constexpr int kBarHeight = 56;
} // namespace

QWidget *screenTitleBar(QWidget *screen, const QString &title)
{
    auto *bar = new QWidget(screen);
    bar->setObjectName(u"titleBar"_s);
    bar->setFixedHeight(kBarHeight);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(u"#titleBar { background: %1; }"_s.arg(Theme::css(Theme::kSurface)));
    auto *layout = new QHBoxLayout(bar);
    auto *back = new QToolButton(bar);
    back->setText(u"←"_s);
    back->setToolTip(u"Назад"_s);
    back->setAutoRaise(true);
    QObject::connect(back, &QToolButton::clicked, screen, [screen] {
        if (Navigator *navigator = Navigator::of(screen))
            navigator->pop();
    });
    auto *caption = new QLabel(title, bar);
    caption->setFont(Theme::captionFont(18));
    layout->addWidget(back);
    layout->addWidget(caption, 1);
    layout->addWidget(appBell(bar));
    return bar;
}
