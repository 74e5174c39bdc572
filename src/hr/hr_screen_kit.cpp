/*
 * Builds the shared row list and ties a screen's loading to its first showing. Until then nothing
 * is read or watched.
 */
#include "hr/hr_screen_kit.h"

#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
#include "core/ui/first_show.h"

#include <QListView>

using namespace Qt::StringLiterals;

QListView *hrRowList(const QString &name, QWidget *parent)
{
    auto *list = new QListView(parent);
    list->setObjectName(name);
    list->setFrameShape(QFrame::NoFrame);
    // The view then takes one row's size for the whole list, so the delegate must give its rows
    // the same height.
    list->setUniformItemSizes(true);
    list->setMouseTracking(true);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setStyleSheet(u"QListView { background: transparent; }"_s);
    list->viewport()->setAutoFillBackground(false);
    list->setCursor(Qt::PointingHandCursor);
    return list;
}

void hrLoadAndFollow(QWidget *screen, DelayedReload::Read load, std::function<void()> first)
{
    // The default copies `load`, so this has to come before `load` is moved into the reload
    // object.
    if (!first)
        first = [load] { load(); };
    auto *reload = new DelayedReload(screen, std::move(load));
    onFirstShow(screen, [reload, first = std::move(first)] {
        reload->watch(Realtime::hrRev);
        first();
    });
}
