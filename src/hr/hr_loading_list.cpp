#include "hr/hr_loading_list.h"

#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "core/ui/vertical_scroll.h"

#include <QScrollArea>
#include <QVBoxLayout>

HrLoadingList::HrLoadingList(QWidget *parent) : QStackedWidget(parent)
{
    auto *progress = new QWidget(this);
    auto *center = new QVBoxLayout(progress);
    center->addWidget(new Spinner(32, progress), 0, Qt::AlignCenter);
    addWidget(progress);
    QScrollArea *scroll = verticalScroll(this);
    auto *content = new QWidget(scroll);
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(20, 12, 20, 20);
    m_rows->setSpacing(8);
    scroll->setWidget(content);
    addWidget(scroll);
}

void HrLoadingList::setLoading(bool loading)
{
    setCurrentIndex(loading ? 0 : 1);
}

QWidget *HrLoadingList::content() const
{
    return m_rows->parentWidget();
}

void HrLoadingList::clear()
{
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}
