#include "admin/admin_list_area.h"

#include "core/ui/failed_list_text.h"
#include "shared/admin_controls.h"

#include <QListView>
#include <QProgressBar>

using namespace Qt::StringLiterals;

namespace {

QListView *makeList(const QString &listName)
{
    auto *list = new QListView;
    list->setObjectName(listName);
    list->setFrameShape(QFrame::NoFrame);
    list->setMouseTracking(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setResizeMode(QListView::Adjust);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // No stop while it only shows; the keyboard rules make it one once its rows open on a click or paint
    // actions of their own.
    list->setFocusPolicy(Qt::NoFocus);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->viewport()->setAutoFillBackground(false);
    list->setStyleSheet(u"QListView{background:transparent;}"_s);
    return list;
}

} // namespace

AdminListArea::AdminListArea(const QString &listName, QWidget *parent)
    // The failure and the empty list's hint are one centred line; a failure has «Повторить» under it.
    : LoadStatePage(makeList(listName),
                    {.busy = adminProgress, .sharedName = u"message"_s, .retryText = u"Повторить"_s}, parent),
      m_list(static_cast<QListView *>(content()))
{}

void AdminListArea::showProgress()
{
    showLoading();
}

void AdminListArea::showMessage(const QString &text)
{
    showEmpty(text);
}

void AdminListArea::showList()
{
    showContent();
    m_list->viewport()->update();
}

bool AdminListArea::showReadState(const ReadStatus &read)
{
    if (read.underWay())
        showProgress();
    else if (!read.hasValue())
        showFailed(failedListText(read.failure().kind));
    return !read.underWay() && read.hasValue();
}
