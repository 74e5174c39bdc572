/*
 * Small building blocks for time sheet screens: a wrapped secondary-coloured note, a bare
 * read-only table and the frame drawn round a current cell. They share no state; the table is
 * returned without a model, which the caller supplies.
 */
#include "hr/hr_tab_widgets.h"

#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTableView>

using namespace Qt::StringLiterals;

QLabel *hrTabNote(const QString &text, QWidget *parent)
{
    auto *label = plainLabel(text, parent);
    label->setWordWrap(true);
    setTextColor(label, Theme::kTextSecondary);
    return label;
}

QTableView *hrTabTable(const QString &name, int rowHeight, QWidget *parent)
{
    auto *table = new QTableView(parent);
    table->setObjectName(name);
    table->setFrameShape(QFrame::NoFrame);
    table->setShowGrid(false);
    // Without tracking, the view would get mouse moves only while a button is held.
    table->setMouseTracking(true);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A grid worked by the keys takes them from openWithEnter; one that only shows is no stop.
    table->setFocusPolicy(Qt::NoFocus);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    // Fixed sections can't be dragged by the user; rows take rowHeight, while column widths are
    // left to the caller.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->setStyleSheet(u"QTableView { background: transparent; }"_s);
    return table;
}

void paintHrTabCurrentCell(QPainter &painter, const QRect &cell)
{
    // The pen, brush and hint are put back afterwards, so later painting doesn't inherit them.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::kAccent, 2));
    painter.setBrush(Qt::NoBrush);
    // The 2-pixel pen reaches 1 pixel either side of its path: in a cell spanning 0 to 40 the path
    // runs from 1.5 to 38.5 and the stroke from 0.5 to 39.5, inside the cell.
    painter.drawRoundedRect(QRectF(cell).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    painter.restore();
}
