#include "core/ui/navigator.h"

#include <QCoro/QCoroSignal>

Navigator::Navigator(QWidget *parent) : QStackedWidget(parent) {}

Navigator *Navigator::of(const QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(w))
            return navigator;
    }
    return nullptr;
}

void Navigator::push(QWidget *screen)
{
    addWidget(screen);
    setCurrentWidget(screen);
    screen->setFocus();
}

QCoro::Task<QVariant> Navigator::pushForResult(QWidget *screen)
{
    QPointer<QWidget> target(screen);
    push(screen);
    QPointer<Navigator> self(this);
    while (self) {
        const auto [which, result] = co_await qCoro(this, &Navigator::popped);
        if (which == target.data() || !target)
            co_return result;
    }
    co_return QVariant();
}

void Navigator::pop(const QVariant &result)
{
    if (count() <= 1)
        return;
    discard(top(), result);
}

void Navigator::replace(QWidget *screen)
{
    QWidget *old = top();
    push(screen);
    if (old)
        discard(old, QVariant());
}

void Navigator::resetTo(QWidget *screen)
{
    push(screen);
    while (count() > 1)
        discard(widget(0), QVariant());
}

QWidget *Navigator::top() const
{
    return count() ? widget(count() - 1) : nullptr;
}

void Navigator::discard(QWidget *screen, const QVariant &result)
{
    removeWidget(screen);
    if (count())
        setCurrentIndex(count() - 1);
    Q_EMIT popped(screen, result);
    screen->deleteLater();
}
