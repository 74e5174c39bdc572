/*
 * Lays a month out as a table and decides what each cell shows. setMonth turns the employees into
 * a list of rows, and cell() sends a row and column to the builder for the header, a person or the
 * terminal. Rows hold only an index into m_month.employees, so m_rows and m_month must be replaced
 * together. Day columns match day numbers because column 0 is the name; the total and the plan
 * follow the last day. data() serves the same cells as plain texts.
 */
#include "hr/hr_tab_grid_model.h"

#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

using namespace Qt::StringLiterals;

namespace {

// The colour is taken by value, so the theme's own constant keeps its opacity.
QColor tint(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// Beside a figure: a second one in night blue when there were night hours.
void nightLine(HrTabGridCell &cell, double night)
{
    if (night > 0) {
        cell.second = HrTabDay::showHours(night);
        cell.secondColor = Theme::kSkyBlue;
    }
}

} // namespace

// A terminal row directly follows its person and shares the same employee index. With three people
// of whom only the second has terminal days, the rows are header, person 0, person 1, terminal 1,
// person 2.
QList<HrTabGridModel::Row> HrTabGridModel::rowsOf(const HrTabMonth &month) const
{
    QList<Row> rows{Row{}};
    // The upper bound: the header plus two rows for each person.
    rows.reserve(month.employees.size() * 2 + 1);
    for (qsizetype i = 0; i < month.employees.size(); ++i) {
        rows.append({RowKind::Person, int(i)});
        const auto skud = month.skud.constFind(month.employees[i].id);
        if (skud != month.skud.cend() && !skud->isEmpty())
            rows.append({RowKind::Terminal, int(i)});
    }
    return rows;
}

void HrTabGridModel::setMonth(const HrTabMonth &month, int year, int monthNumber)
{
    QList<Row> rows = rowsOf(month);
    const int days = daysInMonth(year, monthNumber);
    // Rows are compared by kind and index, not by who the person is, so other people in the same
    // arrangement also take this path. Nothing that sets the table's size has changed, so a
    // repaint of the whole range is enough.
    if (rows == m_rows && days == m_days && year == m_year && monthNumber == m_monthNumber) {
        m_month = month;
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    // The fields below depend on one another, so they change together inside the reset. Its end
    // emits modelReset, on which the grid view sets its column widths and header height.
    beginResetModel();
    m_month = month;
    m_year = year;
    m_monthNumber = monthNumber;
    m_days = days;
    m_rows = std::move(rows);
    m_ymds.clear();
    for (int day = 1; day <= days; ++day)
        m_ymds << ymdOf(year, monthNumber, day);
    endResetModel();
}

int HrTabGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int HrTabGridModel::columnCount(const QModelIndex &parent) const
{
    // The name, the days, the total and the plan: 31 days give 34 columns, with the total at 32
    // and the plan at 33. Until setMonth has run there are no rows, and so no columns either.
    return parent.isValid() || m_rows.isEmpty() ? 0 : m_days + 3;
}

int HrTabGridModel::columnWidth(int column) const
{
    if (column == 0)
        return kNameWidth;
    if (dayOf(column))
        return kDayWidth;
    return column == totalColumn() ? kTotalWidth : kPlanWidth;
}

QString HrTabGridModel::ymdAt(int column) const
{
    const int day = dayOf(column);
    // Day numbers start at 1 and the list at 0; a column outside the days gives an empty string.
    return day ? m_ymds.at(day - 1) : QString();
}

QVariant HrTabGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::ToolTipRole) {
        const int employee = employeeIndex(index.row());
        // A terminal row has an employee index as well, so the kind is checked to leave the
        // full-name tooltip to the person's row.
        if (index.column() == 0 && employee >= 0 && kind(index.row()) == RowKind::Person)
            return plainToolTip(m_month.employees.at(employee).fio);
        return {};
    }
    // Colours and fonts are not offered through roles, because the delegate takes the whole
    // HrTabGridCell from cell().
    if (role != Qt::DisplayRole && role != kSecondRole)
        return {};
    const HrTabGridCell c = cell(index.row(), index.column());
    return role == Qt::DisplayRole ? c.main : c.second;
}

// The row must exist: m_rows.at() does not accept an index out of range. The header returns first
// because its employee index is -1.
HrTabGridCell HrTabGridModel::cell(int row, int column) const
{
    const Row &r = m_rows.at(row);
    if (r.kind == RowKind::Header)
        return headerCell(column);
    const HrEmployee &employee = m_month.employees.at(r.employee);
    return r.kind == RowKind::Person ? personCell(employee, column) : terminalCell(employee, column);
}

HrTabGridCell HrTabGridModel::headerCell(int column) const
{
    if (const int day = dayOf(column))
        return hrTabDayHeader(m_year, m_monthNumber, day);
    HrTabGridCell cell;
    cell.mainColor = Theme::kTextSecondary;
    cell.pixelSize = 11;
    cell.bold = true;
    if (column == 0) {
        cell.lead = u"ТАБ. №"_s;
        cell.main = u"ФАМИЛИЯ, ИМЯ, ОТЧЕСТВО"_s;
        cell.align = Qt::AlignLeft;
    } else {
        cell.main = column == totalColumn() ? u"ИТОГО"_s : u"ПЛАН"_s;
        cell.align = Qt::AlignRight;
    }
    return cell;
}

HrTabGridCell HrTabGridModel::personCell(const HrEmployee &employee, int column) const
{
    if (dayOf(column))
        return gridCell(employee, ymdAt(column));
    if (column == planColumn())
        return planTotal(employee);
    // With the days and the plan handled above, what remains is the name block in column 0 or the
    // month total.
    HrTabGridCell cell;
    if (column == 0) {
        cell.lead = employee.tabNum.isEmpty() ? u"—"_s : employee.tabNum;
        cell.main = employee.fio;
        const QString schedule = employee.schedule.trimmed();
        cell.tail = schedule.isEmpty() ? u"?"_s : schedule;
        cell.align = Qt::AlignLeft;
        cell.pixelSize = 13;
        cell.struck = employee.isFired();
        cell.mainColor = employee.isFired() ? Theme::kTextSecondary : Theme::kText;
        return cell;
    }
    // The month total: days with a mark count in neither figure.
    cell.main = HrTabDay::showHours(m_month.hoursOf(employee.id));
    cell.mainColor = Theme::kText;
    cell.bold = true;
    cell.align = Qt::AlignRight;
    nightLine(cell, m_month.nightHoursOf(employee.id));
    return cell;
}

// Works without a day record too: the box is still drawn, with empty text and the plain fill, so
// that it can carry a plan dot.
HrTabGridCell HrTabGridModel::gridCell(const HrEmployee &employee, const QString &ymd) const
{
    const HrTabDay *day = m_month.dayAt(employee.id, ymd);
    HrTabGridCell cell;
    cell.boxed = true;
    cell.main = day ? day->cell() : QString();
    cell.mainColor = day && !day->mark.isEmpty() ? Theme::kRust : Theme::kText;
    const QString night = day ? day->nightCell() : QString();
    if (!night.isEmpty()) {
        cell.second = night;
        cell.secondColor = Theme::kSkyBlue;
    }
    // Three or more characters, such as "15,5", or a second line need the smaller size to fit the
    // 38 px column.
    cell.pixelSize = cell.main.size() >= 3 || !night.isEmpty() ? 10.5 : 12;
    // Work during leave takes precedence over the weekend fill. The legend square in the grid view
    // repeats this tint and border width, so change them together.
    if (day && day->inLeave) {
        cell.fill = tint(Theme::kRust, 0.16);
        cell.border = Theme::kRust;
        cell.borderWidth = 1.2;
    } else {
        // The date has the day after its first eight characters: "2024-05-07" gives "07", so 7.
        // Text that is no number gives 0 and falls back to the weekday fill.
        const int dayNumber = ymd.mid(8).toInt();
        cell.fill = hrTabDayFill(dayNumber >= 1 && hrTabWeekend(m_year, m_monthNumber, dayNumber));
        cell.border = Theme::kBorder;
        cell.borderWidth = 0.7;
    }
    cell.dot = planDot(employee, ymd);
    cell.comp = day && day->compLeave;
    return cell;
}

std::optional<QColor> HrTabGridModel::planDot(const HrEmployee &employee, const QString &ymd) const
{
    const HrTabPlanDay *plan = m_month.planAt(employee.id, ymd);
    if (!plan)
        return std::nullopt;
    return plan->dayOff ? Theme::kCoral : Theme::kSuccess;
}

// Shows the planned hours with the difference from the worked ones below. With 160 planned, 168
// worked gives "+8", followed by " ×1,5" if byPlan() holds; 152 gives "−8", and an exact match has
// no second line.
HrTabGridCell HrTabGridModel::planTotal(const HrEmployee &employee) const
{
    HrTabGridCell cell;
    cell.align = Qt::AlignRight;
    const double planned = m_month.planNorm.value(employee.id, 0);
    // Written as a negated comparison, so a missing, zero or negative plan, and NaN as well, all
    // end in the pale dash.
    if (!(planned > 0)) {
        cell.main = u"—"_s;
        cell.mainColor = tint(Theme::kTextSecondary, 0.5);
        return cell;
    }
    cell.main = HrTabDay::showHours(planned);
    cell.mainColor = Theme::kTextSecondary;
    cell.bold = true;
    const double diff = m_month.hoursOf(employee.id) - planned;
    if (diff > 0) {
        cell.second =
            u"+"_s + HrTabDay::showHours(diff) + (m_month.byPlan(employee) ? u" ×1,5"_s : QString());
        cell.secondColor = Theme::kSuccess;
    } else if (diff < 0) {
        cell.second = u"\u2212"_s + HrTabDay::showHours(-diff);
        cell.secondColor = Theme::kRust;
    }
    return cell;
}

// Returns a pointer into m_month, valid only until the next setMonth; null when the person or the
// date has no terminal record.
const HrSkudDay *HrTabGridModel::skudDay(const HrEmployee &employee, const QString &ymd) const
{
    const auto days = m_month.skud.constFind(employee.id);
    if (days == m_month.skud.cend())
        return nullptr;
    const auto day = days->constFind(ymd);
    return day == days->cend() ? nullptr : &*day;
}

HrTabGridCell HrTabGridModel::skudCell(const HrSkudDay *day) const
{
    HrTabGridCell cell;
    if (!day)
        return cell;
    // A warning hides the day's figures behind a question mark, though terminalCell still adds
    // them to the month total.
    if (!day->warn.isEmpty()) {
        cell.main = u"?"_s;
        cell.mainColor = Theme::kAccent;
        cell.bold = true;
        return cell;
    }
    cell.main = HrTabDay::showHours(day->day);
    cell.mainColor = Theme::kTextSecondary;
    cell.pixelSize = 10.5;
    nightLine(cell, day->night);
    return cell;
}

HrTabGridCell HrTabGridModel::terminalCell(const HrEmployee &employee, int column) const
{
    if (dayOf(column))
        return skudCell(skudDay(employee, ymdAt(column)));
    HrTabGridCell cell;
    if (column == 0) {
        cell.clock = true;
        cell.main = u"по терминалу"_s;
        cell.mainColor = Theme::kTextSecondary;
        cell.pixelSize = 11;
        cell.align = Qt::AlignLeft;
        return cell;
    }
    // The plan belongs to the person's row, so this cell stays empty here.
    if (column == planColumn())
        return cell;
    // Days with a warning still count here: the row compares what the terminal saw.
    double day = 0;
    double night = 0;
    for (const HrSkudDay &d : m_month.skud.value(employee.id)) {
        day += d.day;
        night += d.night;
    }
    cell.main = HrTabDay::showHours(day);
    cell.mainColor = Theme::kTextSecondary;
    cell.align = Qt::AlignRight;
    nightLine(cell, night);
    return cell;
}
