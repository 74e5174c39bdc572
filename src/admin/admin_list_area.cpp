#include "admin/admin_list_area.h"

#include "core/ui/theme.h"
#include "shared/admin_controls.h"

#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
enum Page { ProgressPage, MessagePage, ListPage };
} // namespace

AdminListArea::AdminListArea(const QString &listName, QWidget *parent)
    : QStackedWidget(parent), m_message(new QLabel(this)), m_list(new QListView(this))
{
    auto *progressPage = new QWidget(this);
    auto *progressLayout = new QVBoxLayout(progressPage);
    progressLayout->addWidget(adminProgress(progressPage), 0, Qt::AlignCenter);
    m_message->setObjectName(u"message"_s);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setStyleSheet(u"color:%1;"_s.arg(Theme::css(Theme::kTextSecondary)));
    m_list->setObjectName(listName);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(u"QListView{background:transparent;}"_s);
    insertWidget(ProgressPage, progressPage);
    insertWidget(MessagePage, m_message);
    insertWidget(ListPage, m_list);
}

void AdminListArea::showProgress()
{
    setCurrentIndex(ProgressPage);
}

void AdminListArea::showMessage(const QString &text)
{
    m_message->setText(text);
    setCurrentIndex(MessagePage);
}

void AdminListArea::showList()
{
    setCurrentIndex(ListPage);
    m_list->viewport()->update();
}

bool AdminListArea::showReadState(bool loading, bool loaded)
{
    if (loading)
        showProgress();
    else if (!loaded)
        showMessage(u"Не удалось загрузить список.\nПроверьте связь с сервером."_s);
    return !loading && loaded;
}
