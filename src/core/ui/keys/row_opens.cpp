#include "core/ui/keys/row_opens.h"

#include "core/ui/keys/tap_keys.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Who listens to a signal is the object's own business in Qt (QObject::receivers is protected); a look from
// outside only counts, and never connects.
struct Listeners : QObject
{
    static int of(const QObject *object, const char *signal)
    {
        return (object->*&Listeners::receivers)(signal);
    }
};

// A list, table or tree of items listens to its own index signals to send its item signals: a screen
// listens to the item signals.
struct Signals
{
    const char *clicked;
    const char *doubleClicked;
    const char *pressed;
    const char *activated;
};

Signals signalsOf(const QAbstractItemView *view)
{
    if (qobject_cast<const QListWidget *>(view))
        return {SIGNAL(itemClicked(QListWidgetItem *)), SIGNAL(itemDoubleClicked(QListWidgetItem *)),
                SIGNAL(itemPressed(QListWidgetItem *)), SIGNAL(itemActivated(QListWidgetItem *))};
    if (qobject_cast<const QTableWidget *>(view))
        return {SIGNAL(itemClicked(QTableWidgetItem *)), SIGNAL(itemDoubleClicked(QTableWidgetItem *)),
                SIGNAL(itemPressed(QTableWidgetItem *)), SIGNAL(itemActivated(QTableWidgetItem *))};
    if (qobject_cast<const QTreeWidget *>(view))
        return {SIGNAL(itemClicked(QTreeWidgetItem *, int)),
                SIGNAL(itemDoubleClicked(QTreeWidgetItem *, int)),
                SIGNAL(itemPressed(QTreeWidgetItem *, int)), SIGNAL(itemActivated(QTreeWidgetItem *, int))};
    return {SIGNAL(clicked(QModelIndex)), SIGNAL(doubleClicked(QModelIndex)), SIGNAL(pressed(QModelIndex)),
            SIGNAL(activated(QModelIndex))};
}

} // namespace

bool rowsOpenOnClick(const QAbstractItemView *view)
{
    const Signals names = signalsOf(view);
    return Listeners::of(view, names.clicked) > 0 || Listeners::of(view, names.doubleClicked) > 0 ||
           Listeners::of(view, names.pressed) > 0;
}

bool rowsOpenOnKey(const QAbstractItemView *view)
{
    return view->property(kOpensByKeyProperty).toBool() || Listeners::of(view, signalsOf(view).activated) > 0;
}

void openAsClicked(QAbstractItemView *view, const QModelIndex &index)
{
    // An item view's index signals reach its item signals.
    const Signals names = signalsOf(view);
    if (Listeners::of(view, names.clicked) > 0)
        Q_EMIT view->clicked(index);
    else if (Listeners::of(view, names.doubleClicked) > 0)
        Q_EMIT view->doubleClicked(index);
    else if (Listeners::of(view, names.pressed) > 0)
        Q_EMIT view->pressed(index);
}

void standOnRow(QAbstractItemView *view, const QModelIndex &index)
{
    if (view->selectionMode() == QAbstractItemView::SingleSelection || !view->selectionModel())
        view->setCurrentIndex(index);
    else
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}
