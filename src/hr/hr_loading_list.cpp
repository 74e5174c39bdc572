#include "hr/hr_loading_list.h"

#include "core/ui/vertical_scroll.h"

#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QScrollArea *rowsScroll()
{
    QScrollArea *scroll = verticalScroll(nullptr);
    auto *content = new QWidget(scroll);
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(20, 12, 20, 20);
    rows->setSpacing(8);
    scroll->setWidget(content);
    return scroll;
}

} // namespace

HrLoadingList::HrLoadingList(QWidget *parent)
    // The screens write their failures and empty notes among the rows, under the names "error" and "empty";
    // the page's own (unused) lines take other names so that those are the ones found.
    : LoadStatePage(rowsScroll(), {.failedName = u"pageError"_s, .emptyName = u"pageEmpty"_s}, parent),
      m_rows(static_cast<QVBoxLayout *>(static_cast<QScrollArea *>(content())->widget()->layout()))
{}

void HrLoadingList::setLoading(bool loading)
{
    loading ? showLoading() : showContent();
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
