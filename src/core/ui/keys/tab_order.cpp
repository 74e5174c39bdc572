#include "core/ui/keys/tab_order.h"

#include <QAbstractItemView>
#include <QLayout>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace {

void collect(QWidget *w, QList<QWidget *> &stops);
void collectPlaced(QWidget *viewport, QList<QWidget *> &stops);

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
    else if (auto *area = qobject_cast<QAbstractScrollArea *>(w);
             area && !qobject_cast<QAbstractItemView *>(w))
        collectPlaced(area->viewport(), stops);
    else if (QLayout *layout = w->layout())
        collect(layout, stops);
}

// A list that places its rows itself (the messages of a chat, built as they scroll into view) has no layout
// to follow: its rows are taken top to bottom as they stand, right after the list.
void collectPlaced(QWidget *viewport, QList<QWidget *> &stops)
{
    QList<QWidget *> rows;
    for (QWidget *child : viewport->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden())
            rows.append(child);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const QWidget *a, const QWidget *b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    for (QWidget *row : rows)
        collect(row, stops);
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
