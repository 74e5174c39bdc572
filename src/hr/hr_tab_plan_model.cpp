/*
 * Lays a month's shift plan out as a grid and handles the painting, clicks and tooltips on it. The
 * model turns a row and column into a finished cell description, looking the day up in the plan it
 * was last given; the delegate paints that description and adds two drawn buttons to the name
 * cells. Clicks do not change the plan here: the delegate emits signals with the person's index,
 * and new content arrives through setPlan. Row 0 is a header made of ordinary cells, so person N
 * stands in row N + 1 throughout.
 */
#include "hr/hr_tab_plan_model.h"

#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "hr/hr_tab_widgets.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// Side of a row button in pixels; painting, clicks and tooltips take their rectangles from the
// same two functions, so they stay aligned.
constexpr int kButton = 22;

const QString kFillTip = u"Заполнить 3 через 3 — спросит первый рабочий день"_s;
const QString kClearTip = u"Стереть месяц у этого человека"_s;

// Draws two half circles with an arrowhead at one end of each. QPainter counts angles in
// sixteenths of a degree, counter-clockwise from three o'clock, so the arcs run from 30 to 180 and
// from 210 to 360 degrees.
void paintRepeat(QPainter &p, const QRectF &box, const QColor &color)
{
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QRectF ring = box.adjusted(5, 5, -5, -5);
    p.drawArc(ring, 30 * 16, 150 * 16);
    p.drawArc(ring, 210 * 16, 150 * 16);
    // The arrowhead sits where the first arc starts, at 30 degrees: the cosine is about 0.87 of
    // the radius, the sine half of it, which is a quarter of the height. The lower arrowhead
    // mirrors this point through the centre.
    const QPointF top(ring.center().x() + ring.width() / 2 * 0.87, ring.center().y() - ring.height() / 4);
    p.drawLine(top, top + QPointF(-3.5, -0.5));
    p.drawLine(top, top + QPointF(0.5, -3.5));
    const QPointF bottom(ring.center().x() - ring.width() / 2 * 0.87, ring.center().y() + ring.height() / 4);
    p.drawLine(bottom, bottom + QPointF(3.5, 0.5));
    p.drawLine(bottom, bottom + QPointF(-0.5, 3.5));
}

void paintBackspace(QPainter &p, const QRectF &box, const QColor &color)
{
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QRectF r = box.adjusted(3, 6, -3, -6);
    QPainterPath path;
    path.moveTo(r.left(), r.center().y());
    path.lineTo(r.left() + 5, r.top());
    path.lineTo(r.right(), r.top());
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left() + 5, r.bottom());
    path.closeSubpath();
    p.drawPath(path);
    // The pointed left end takes 5 pixels, so the cross is moved right by half of that to look
    // centred in the body.
    const QPointF c(r.center().x() + 2.5, r.center().y());
    p.drawLine(c + QPointF(-2.5, -2.5), c + QPointF(2.5, 2.5));
    p.drawLine(c + QPointF(-2.5, 2.5), c + QPointF(2.5, -2.5));
}

} // namespace

HrTabPlanModel::HrTabPlanModel(int year, int month, QList<HrEmployee> employees, QObject *parent)
    : QAbstractTableModel(parent), m_year(year), m_month(month), m_days(daysInMonth(year, month)),
      m_employees(std::move(employees))
{}

void HrTabPlanModel::setPlan(const HrTabPlan &plan)
{
    m_plan = plan;
    // The grid's size depends on the month and the employees, both fixed at construction, so a new
    // plan changes cell contents but no rows or columns and needs no model reset.
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int HrTabPlanModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_employees.size()) + 1;
}

int HrTabPlanModel::columnCount(const QModelIndex &parent) const
{
    // Name, days, total: a 30-day month has 32 columns, with days in 1 to 30 and the total in 31.
    return parent.isValid() ? 0 : m_days + 2;
}

int HrTabPlanModel::columnWidth(int column) const
{
    return column == 0 ? kNameWidth : dayOf(column) ? kDayWidth : kTotalWidth;
}

QString HrTabPlanModel::ymd(int day) const
{
    return ymdOf(m_year, m_month, day);
}

QVariant HrTabPlanModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return cell(index.row(), index.column()).main;
}

// Expects a row and column inside the grid: below the header the row is used unchecked as an
// employee index, shifted by one.
HrTabGridCell HrTabPlanModel::cell(int row, int column) const
{
    HrTabGridCell cell;
    if (row == 0) {
        if (const int day = dayOf(column))
            return hrTabDayHeader(m_year, m_month, day);
        cell.main = column == 0 ? u"ФАМИЛИЯ, ИМЯ, ОТЧЕСТВО"_s : u"ИТОГО"_s;
        cell.mainColor = Theme::kTextSecondary;
        cell.pixelSize = 11;
        cell.bold = true;
        cell.align = column == 0 ? Qt::AlignLeft : Qt::AlignRight;
        return cell;
    }
    const HrEmployee &employee = m_employees.at(row - 1);
    if (const int day = dayOf(column))
        return planCell(employee, day);
    if (column == 0) {
        const QString schedule = employee.schedule.trimmed();
        cell.main = employee.fio;
        cell.mainColor = Theme::kText;
        cell.second = schedule.isEmpty() ? u"не задан"_s : schedule;
        cell.secondColor = Theme::kTextSecondary;
        cell.align = Qt::AlignLeft;
        return cell;
    }
    cell.main = HrTabDay::showHours(rowHours(employee));
    cell.mainColor = Theme::kText;
    cell.bold = true;
    cell.align = Qt::AlignRight;
    return cell;
}

// Tells three states apart: no entry gives an empty box with a thin neutral border, a day off a
// coral dot without text, a work day a green dot with its hours.
HrTabGridCell HrTabPlanModel::planCell(const HrEmployee &employee, int day) const
{
    const auto days = m_plan.constFind(employee.id);
    const HrTabPlanDay *plan = nullptr;
    if (days != m_plan.cend()) {
        const auto found = days->constFind(ymd(day));
        plan = found == days->cend() ? nullptr : &*found;
    }
    HrTabGridCell cell;
    cell.boxed = true;
    cell.fill = hrTabDayFill(hrTabWeekend(m_year, m_month, day));
    cell.mainColor = Theme::kText;
    if (!plan) {
        cell.border = Theme::kBorder;
        cell.borderWidth = 0.7;
        return cell;
    }
    const QColor color = plan->dayOff ? Theme::kCoral : Theme::kSuccess;
    cell.border = color;
    cell.borderWidth = 1.1;
    cell.dot = color;
    if (!plan->dayOff)
        cell.main = HrTabDay::showHours(plan->hours);
    // Longer text gets a smaller font to fit the narrow column: "11" is drawn at 12 pixels, "7,5"
    // at 10.5.
    cell.pixelSize = cell.main.size() >= 3 ? 10.5 : 12;
    return cell;
}

// Two work days of 11 hours and one day off give 22; a person without a plan gives 0, which
// showHours renders as an empty total.
double HrTabPlanModel::rowHours(const HrEmployee &employee) const
{
    double total = 0;
    for (const HrTabPlanDay &day : m_plan.value(employee.id))
        if (!day.dayOff)
            total += day.hours;
    return total;
}

HrTabPlanDelegate::HrTabPlanDelegate(HrTabPlanModel *model, QAbstractItemView *view)
    : RowActionsDelegate(view), m_model(model)
{}

QRect HrTabPlanDelegate::clearButton(const QRect &cell)
{
    // In a name cell spanning x from 0 to 249 this button starts at 223 and the fill button at
    // 199, leaving 2 pixels between them.
    return QRect(cell.right() - kButton - 4, cell.center().y() - kButton / 2, kButton, kButton);
}

QRect HrTabPlanDelegate::fillButton(const QRect &cell)
{
    return clearButton(cell).translated(-kButton - 2, 0);
}

void HrTabPlanDelegate::paintCurrent(QPainter *painter, const QRect &cell) const
{
    paintHrTabCurrentCell(*painter, cell);
}

void HrTabPlanDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    QRect rect = option.rect;
    const bool person = index.row() > 0;
    if (index.column() == 0) {
        rect.setLeft(rect.left() + 6);
        // The name stops 4 pixels before the buttons, so a long one does not run beneath them.
        if (person)
            rect.setRight(fillButton(option.rect).left() - 4);
    }
    paintHrTabGridCell(*painter, rect, m_model->cell(index.row(), index.column()));
    if (index.column() != 0 || !person)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor color = Theme::kTextSecondary;
    // The faded colour matches rowActions, which offers nothing while busy.
    if (m_busy)
        color.setAlphaF(0.4);
    paintRepeat(*painter, fillButton(option.rect), color);
    paintBackspace(*painter, clearButton(option.rect), color);
    painter->restore();
}

QList<RowAction> HrTabPlanDelegate::rowActions(const QRect &cell, const QModelIndex &index) const
{
    if (index.row() == 0 || m_busy)
        return {};
    const int employee = index.row() - 1;
    // Emitting a signal needs a non-const object, while this override is const. The actions
    // capture the delegate and the indexes by value, so they do not depend on the arguments of
    // this call.
    auto *self = const_cast<HrTabPlanDelegate *>(this);
    if (const int day = m_model->dayOf(index.column()))
        return {{.rect = cell,
                 .run = [self, employee, day] { emit self->tapped(employee, day, false); },
                 .byOtherKeys = true,
                 .second = [self, employee, day] { emit self->tapped(employee, day, true); }}};
    if (index.column() != 0)
        return {};
    return {{fillButton(cell), [self, employee] { emit self->fillAsked(employee); }},
            {clearButton(cell), [self, employee] { emit self->clearAsked(employee); }}};
}

bool HrTabPlanDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                  const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // The tooltip is tied to the button or cell rectangle, so Qt hides it once the cursor leaves
    // that area and the next area can show its own text.
    if (index.row() > 0 && index.column() == 0) {
        const QRect fill = fillButton(option.rect);
        const QRect clear = clearButton(option.rect);
        if (fill.contains(event->pos()) || clear.contains(event->pos())) {
            const bool isFill = fill.contains(event->pos());
            QToolTip::showText(event->globalPos(), plainToolTip(isFill ? kFillTip : kClearTip), view,
                               isFill ? fill : clear);
            return true;
        }
        QToolTip::showText(event->globalPos(), plainToolTip(m_model->employees().at(index.row() - 1).fio),
                           view, option.rect);
        return true;
    }
    QToolTip::hideText();
    return true;
}
