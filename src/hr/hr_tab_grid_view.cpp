/*
 * Shows the month grid as a table with a legend under it and turns a chosen day into a signal.
 * showMonth passes the data to the model; when the model resets, applySizes sets the widths and
 * the header's height. The delegate asks the model for each cell and paints it directly. Mouse
 * clicks and Enter both end in clickCell, which decides whether the cell can be opened and which
 * signal goes out.
 */
#include "hr/hr_tab_grid_view.h"

#include "core/ui/flow_layout.h"
#include "core/ui/keys/enter_opens.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "hr/hr_tab_grid_model.h"
#include "hr/hr_tab_widgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kHeaderHeight = 46; // the header's two lines and the small gap under them
constexpr int kRowHeight = 34;

// A small copy of the leave box from HrTabGridModel::gridCell, with the same tint and border
// width. The rectangle is inset by 0.6, half the pen, so the frame just fits the 14 px pixmap.
QPixmap leaveSquare()
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::kRust;
    fill.setAlphaF(0.16);
    p.setBrush(fill);
    p.setPen(QPen(Theme::kRust, 1.2));
    p.drawRoundedRect(QRectF(0.6, 0.6, 12.8, 12.8), 3, 3);
    return pixmap;
}

// Between the legend's parts: across a row, and down once they wrap.
constexpr int kLegendGap = 24;
constexpr int kLegendSpacing = 6;

QLabel *legendText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::bodyFont(12));
    setTextColor(label, Theme::kTextSecondary);
    return label;
}

} // namespace

HrTabGridDelegate::HrTabGridDelegate(HrTabGridModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{}

void HrTabGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    QRect rect = option.rect;
    // The gap under the header is made by painting 6 px less: of its 46 px, 40 remain, 20 for each
    // line.
    if (m_model->kind(index.row()) == HrTabGridModel::RowKind::Header)
        rect.setHeight(rect.height() - 6);
    // Only column 0 has a tab-number part; a lead above zero is what makes the painter lay out a
    // name block.
    const int lead = index.column() == 0 ? HrTabGridModel::kTabWidth : 0;
    paintHrTabGridCell(*painter, rect, m_model->cell(index.row(), index.column()), lead);
    // The focus frame is drawn last, so the cell's box does not cover it.
    if (option.state & QStyle::State_HasFocus)
        paintHrTabCurrentCell(*painter, rect);
}

HrTabGridView::HrTabGridView(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The header is the model's first row: it scrolls with the grid.
    m_table = hrTabTable(u"grid"_s, kRowHeight, this);
    m_model = new HrTabGridModel(m_table);
    m_table->setModel(m_model);
    m_table->setItemDelegate(new HrTabGridDelegate(m_model, m_table));
    // Connected after setModel, so the table handles a reset first and its sections already exist
    // when applySizes resizes them.
    connect(m_model, &HrTabGridModel::modelReset, this, &HrTabGridView::applySizes);
    connect(m_table, &QTableView::clicked, this,
            [this](const QModelIndex &index) { clickCell(index.row(), index.column()); });
    // Filled without a mouse as well: the arrows walk the cells, Enter opens one; the walk starts on the
    // first person's first day.
    openWithEnter(
        m_table, [this](const QModelIndex &index) { clickCell(index.row(), index.column()); },
        [this] { return m_model->rowCount() > 1 ? m_model->index(1, 1) : QModelIndex(); });
    layout->addWidget(m_table, 1);

    // The legend's two parts stand side by side, the second under the first where the window is too narrow
    // for both.
    auto *legend = new QWidget(this);
    auto *flow = new FlowLayout(legend, kLegendSpacing);
    flow->setContentsMargins(0, 8, 0, 4);
    auto *leave = new QWidget(legend);
    auto *leaveRow = new QHBoxLayout(leave);
    // The flow layout adds its own 6 px between parts, so a right margin of 24 − 6 = 18 makes the
    // gap across 24 while wrapped lines stay 6 apart.
    leaveRow->setContentsMargins(0, 0, kLegendGap - kLegendSpacing, 0);
    auto *square = new QLabel(leave);
    square->setPixmap(leaveSquare());
    leaveRow->addWidget(square);
    leaveRow->addWidget(legendText(u"Работа во время больничного или отпуска"_s, leave));
    flow->addWidget(leave);
    flow->addWidget(legendText(
        u"Колонка ПЛАН — запланированные часы за месяц. Ниже: \u2212N осталось добрать, +N уже сверх плана"_s,
        legend));
    layout->addWidget(legend);
}

void HrTabGridView::showMonth(const HrTabMonth &month, int year, int monthNumber)
{
    m_model->setMonth(month, year, monthNumber);
}

// Needed after a reset because the number of day columns may have changed. When setMonth only
// repaints, rows and days are the same and the sizes still hold.
void HrTabGridView::applySizes()
{
    for (int column = 0; column < m_model->columnCount(); ++column)
        m_table->horizontalHeader()->resizeSection(column, m_model->columnWidth(column));
    if (m_model->rowCount() > 0)
        m_table->verticalHeader()->resizeSection(0, kHeaderHeight);
}

void HrTabGridView::clickCell(int row, int column)
{
    // The header row has employee index -1, and the name, total and plan columns have no date, so
    // none of them may go further.
    if (row <= 0 || row >= m_model->rowCount() || !m_model->dayOf(column))
        return;
    const int employee = m_model->employeeIndex(row);
    const QString ymd = m_model->ymdAt(column);
    // A person's day opens only while the month can be edited, even if it is still empty. A
    // terminal day opens regardless of canEdit, but only where a record exists. Both signals carry
    // the index into the month's employees, not the employee's id.
    if (m_model->kind(row) == HrTabGridModel::RowKind::Person) {
        if (m_model->month().canEdit)
            emit cellClicked(employee, ymd);
    } else if (m_model->skudDay(m_model->month().employees.at(employee), ymd)) {
        emit terminalClicked(employee, ymd);
    }
}
