/*
 * Builds a text button and a loading bar, both owned by the parent they are given, and puts the
 * shared delete question into words for a message.
 */
#include "messenger/chat_widgets.h"

#include "core/ui/confirm_delete.h"
#include "core/ui/theme.h"

#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QPushButton *accentTextButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        u"QPushButton{color:%1;border:none;padding:4px 8px;}"_s.arg(Theme::css(Theme::kAccent)));
    return button;
}

QWidget *busyIndicator(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    auto *bar = new QProgressBar(box);
    // With minimum and maximum both 0, Qt runs the bar without showing a value.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(120, 4);
    // Equal stretches above and below keep the bar in the middle of whatever height the box gets.
    layout->addStretch();
    layout->addWidget(bar, 0, Qt::AlignHCenter);
    layout->addStretch();
    return box;
}

QCoro::Task<bool> confirmMessageDeletion(QWidget *screen)
{
    ConfirmDeleteOptions options;
    options.permanent = false;
    co_return co_await confirmDelete(screen, u"Удалить сообщение?"_s,
                                     u"Сообщение исчезнет у всех участников."_s, options);
}
