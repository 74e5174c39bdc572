#include "procurement/supply_summary.h"

#include "core/ui/divider_line.h"
#include "core/ui/flow_layout.h"
#include "core/ui/kept_room.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "procurement/mixed_currency_badge.h"
#include "procurement/supply_grid_rows.h"
#include "shared/money.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A sum over rows, saying how many amounts that did not read it leaves out.
QString amount(const MoneyTotal &total, bool mixed)
{
    // Amounts in several currencies add up to no sum in roubles: the figure goes without its sign.
    return mixed ? total.written(SupplyGrid::moneyNoSign) : total.rubFull();
}

} // namespace

QList<SummaryItem> summaryItems(const SummaryFigures &f)
{
    QList<SummaryItem> items;
    const bool filtered = f.visible != f.loaded;
    const QString caption = filtered ? (f.hasDocs ? u"Найдено счетов"_s : u"Найдено заказов"_s)
                                     : (f.hasDocs ? u"Счетов"_s : u"Заказов"_s);
    items << SummaryItem{caption, filtered
                                      ? QString::number(f.visible) + u" из "_s + QString::number(f.loaded)
                                      : QString::number(f.taskCount)};
    if (f.hasDocs) {
        items << SummaryItem{u"Сумма к оплате"_s, amount(f.toPay, f.mixed)};
        items << SummaryItem{u"Сумма счетов"_s, amount(f.total, f.mixed)};
    }
    if (f.selCount > 0) {
        items << SummaryItem{f.hasDocs ? u"Выделено счетов"_s : u"Выделено заказов"_s,
                             QString::number(f.selCount), true};
        if (f.hasDocs)
            items << SummaryItem{u"Сумма выделенных счетов"_s, amount(f.selSum, f.mixed), true};
    }
    return items;
}

// The figures flow onto a second line in a narrow left part rather than cut their sums.
SupplySummaryBar::SupplySummaryBar(QWidget *parent) : QWidget(parent)
{
    auto *row = new FlowLayout(this, 14);
    row->setContentsMargins(16, 8, 16, 8);
}

void SupplySummaryBar::present(const SummaryFigures &figures)
{
    auto *row = static_cast<FlowLayout *>(layout());
    while (QLayoutItem *item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The figures of a selection keep their room while nothing is selected (held for the largest sum a
    // selection can reach): the first selection must not wrap the bar and push the grid down.
    const qsizetype shown = summaryItems(figures).size();
    SummaryFigures reserved = figures;
    if (reserved.selCount == 0) {
        reserved.selCount = std::max(1, reserved.visible);
        reserved.selSum =
            std::abs(reserved.total.sum()) > std::abs(reserved.toPay.sum()) ? reserved.total : reserved.toPay;
    }
    const QList<SummaryItem> items = summaryItems(reserved);
    for (int i = 0; i < items.size(); ++i) {
        const SummaryItem &item = items[i];
        // Each figure after the first brings its divider along, so a wrapped line starts with one.
        auto *cell = new QWidget(this);
        auto *cellRow = new QHBoxLayout(cell);
        cellRow->setContentsMargins(0, 0, 0, 0);
        cellRow->setSpacing(14);
        if (i > 0)
            cellRow->addWidget(verticalDividerLine(Theme::kBorder, cell, 1));
        auto *box = new QFrame(cell);
        box->setObjectName(u"summaryItem"_s);
        if (item.highlighted)
            box->setStyleSheet(
                u"QFrame#summaryItem{border:1px solid %1;border-radius:6px;background:%2;}"_s.arg(
                    Theme::css(Theme::kAccent), u"rgba(211,32,39,0.10)"_s));
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(item.highlighted ? 8 : 0, 2, item.highlighted ? 8 : 0, 2);
        column->setSpacing(0);
        auto *caption = new QLabel(item.caption, box);
        caption->setFont(Theme::bodyFont(11));
        setTextColor(caption, Theme::kTextSecondary);
        auto *value = new QLabel(item.value, box);
        // A cell that only keeps room holds a stand-in figure: it is not one of the summary's values.
        const bool keptOnly = i >= shown;
        value->setObjectName(keptOnly ? u"keptRoomValue"_s : u"summaryValue"_s);
        if (!keptOnly)
            value->setAccessibleName(item.caption);
        value->setFont(Theme::bodyFont(14, QFont::Bold));
        setTextColor(value, Theme::kText);
        column->addWidget(caption);
        column->addWidget(value);
        cellRow->addWidget(box);
        row->addWidget(cell);
        if (keptOnly) {
            keepRoomWhileHidden(cell);
            cell->setObjectName(u"keptRoom"_s);
        }
        row->setAlignment(cell, Qt::AlignVCenter);
        if (figures.mixed && item.caption == u"Сумма счетов") {
            QWidget *badge = mixedCurrencyBadge(this);
            row->addWidget(badge);
            row->setAlignment(badge, Qt::AlignVCenter);
        }
    }
    // Children added to a shown bar wait for the next layout pass to appear otherwise.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setVisible(child->objectName() != u"keptRoom");
}

void SupplySummaryBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::kBackground);
    painter.setPen(Theme::kBorder);
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
}
