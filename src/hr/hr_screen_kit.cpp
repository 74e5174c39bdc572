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
    list->setUniformItemSizes(true);
    list->setMouseTracking(true);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setStyleSheet(u"QListView { background: transparent; }"_s);
    list->viewport()->setAutoFillBackground(false);
    list->setCursor(Qt::PointingHandCursor);
    return list;
}

void hrLoadAndFollow(QWidget *screen, const std::function<void()> &load, std::function<void()> first)
{
    auto *reload = new DelayedReload(screen, load);
    onFirstShow(screen, [reload, first = first ? std::move(first) : load] {
        reload->watch(Realtime::hrRev);
        first();
    });
}
