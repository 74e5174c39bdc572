#include "core/ui/placeholder_screen.h"

#include "core/ui/navigator.h"
#include "core/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kBarHeight = 56;
constexpr auto kNote = "Раздел появится в одной из следующих версий.";
} // namespace

PlaceholderScreen::PlaceholderScreen(const QString &title, QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *bar = new QWidget(this);
    bar->setFixedHeight(kBarHeight);
    bar->setStyleSheet(u"background:%1;"_s.arg(Theme::css(Theme::kSurface)));
    auto *barLayout = new QHBoxLayout(bar);
    auto *back = new QToolButton(bar);
    back->setText(u"←"_s);
    back->setToolTip(u"Назад"_s);
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop();
    });
    auto *caption = new QLabel(title, bar);
    caption->setFont(Theme::captionFont(18));
    barLayout->addWidget(back);
    barLayout->addWidget(caption, 1);
    layout->addWidget(bar);

    auto *note = new QLabel(QString::fromUtf8(kNote), this);
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(u"color:%1;"_s.arg(Theme::css(Theme::kTextSecondary)));
    layout->addWidget(note, 1);
}
