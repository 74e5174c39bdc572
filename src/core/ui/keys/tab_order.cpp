#include "core/ui/keys/tab_order.h"

#include <QLayout>
#include <QScrollArea>
#include <QWidget>

namespace {

void collect(QWidget *w, QList<QWidget *> &stops);

void collect(QLayout *layout, QList<QWidget *> &stops)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *w = item->widget())
            collect(w, stops);
        else if (QLayout *inner = item->layout())
            collect(inner, stops);
    }
}

void collect(QWidget *w, QList<QWidget *> &stops)
{
    // A widget whose focus goes to another takes its turn through that one.
    if (!w->focusProxy() && (w->focusPolicy() & Qt::TabFocus))
        stops.append(w);
    if (auto *scroll = qobject_cast<QScrollArea *>(w); scroll && scroll->widget())
        collect(scroll->widget(), stops);
    else if (QLayout *layout = w->layout())
        collect(layout, stops);
}

} // namespace

void tabInLayoutOrder(QWidget *root)
{
    QList<QWidget *> stops;
    if (QLayout *layout = root->layout())
        collect(layout, stops);
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}
