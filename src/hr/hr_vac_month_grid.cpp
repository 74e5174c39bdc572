/*
 * Draws one month of days and turns mouse and keyboard input into day signals. VacMonthLayout
 * holds the geometry: cellRect maps a day to its square, dayAt maps a point back, and paint draws
 * the titles and leaves each day to the given VacCellPainter. VacMonthGrid is the widget around it
 * and keeps two separate days, the keyboard's m_keyDay and the mouse's m_hovered. Both inputs end
 * in the same dayHovered and dayClicked signals.
 */
#include "hr/hr_vac_month_grid.h"

#include "core/ui/cell_paint.h"
#include "core/ui/keys/tap_keys.h"
#include "core/ui/theme.h"
#include "hr/hr_vac_texts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// Six are needed when a long month starts late: 6 blanks and 31 days make 37 cells, more than five
// weeks hold. All months reserve six, so their heights match.
constexpr int kWeeks = 6;
constexpr int kWeekDays = 7;

const QString kMonthNames[] = {u"Январь"_s,   u"Февраль"_s, u"Март"_s,   u"Апрель"_s,
                               u"Май"_s,      u"Июнь"_s,    u"Июль"_s,   u"Август"_s,
                               u"Сентябрь"_s, u"Октябрь"_s, u"Ноябрь"_s, u"Декабрь"_s};
const QString kWeekDayNames[] = {u"пн"_s, u"вт"_s, u"ср"_s, u"чт"_s, u"пт"_s, u"сб"_s, u"вс"_s};

int leadingBlanks(int year, int month)
{
    // Qt counts Monday as 1, so a month starting on Wednesday has 2 blanks.
    return QDate(year, month, 1).dayOfWeek() - 1;
}

} // namespace

qreal VacMonthLayout::titleHeight() const
{
    return compact() ? 16 : 19;
}

qreal VacMonthLayout::headerHeight() const
{
    return compact() ? 12 : 15;
}

qreal VacMonthLayout::daysTop() const
{
    // Outside compact mode this is 19 + 3 + 15 = 37, in compact mode 16 + 1 + 12 = 29. The gap is
    // repeated in paint; change both together.
    return titleHeight() + (compact() ? 1 : 3) + headerHeight();
}

QSize VacMonthLayout::size() const
{
    // Outside compact mode, cells of 24 give 168 by 37 + 144 = 181.
    return QSize(kWeekDays * cellSize, int(daysTop()) + kWeeks * cellSize);
}

QRectF VacMonthLayout::cellRect(const QDate &day) const
{
    // A day of another month gets an empty rectangle.
    if (day.year() != year || day.month() != month)
        return {};
    // With 2 blanks, day 6 has slot 7: column 0 of the second week.
    const int slot = leadingBlanks(year, month) + day.day() - 1;
    return QRectF((slot % kWeekDays) * cellSize, daysTop() + (slot / kWeekDays) * cellSize, cellSize,
                  cellSize);
}

QDate VacMonthLayout::dayAt(const QPointF &point) const
{
    // Also keeps both offsets from going negative, as int() rounds towards zero and would put a
    // point just outside into the first row or column.
    if (point.x() < 0 || point.x() >= kWeekDays * cellSize || point.y() < daysTop())
        return {};
    const int slot = int((point.y() - daysTop()) / cellSize) * kWeekDays + int(point.x() / cellSize);
    const int day = slot - leadingBlanks(year, month) + 1;
    // Turns away the blanks before the 1st and everything after the last day, including points
    // below the grid, so no check of the lower edge is needed.
    if (day < 1 || day > QDate(year, month, 1).daysInMonth())
        return {};
    return QDate(year, month, day);
}

void VacMonthLayout::paint(QPainter &painter, const QPointF &topLeft, const VacCellPainter &cell) const
{
    const qreal width = kWeekDays * cellSize;
    // Undone by restore at the end, so the caller's painter keeps its origin, font and pen.
    painter.save();
    painter.translate(topLeft);
    // The month must be 1 to 12, as it indexes the names directly.
    const QString name = kMonthNames[month - 1];
    painter.setFont(Theme::bodyFont(compact() ? 11 : 12.5, QFont::Bold));
    const QRectF title(0, 0, width, titleHeight());
    if (showYear) {
        painter.setPen(Theme::kTextSecondary);
        drawCellText(painter, title, Qt::AlignLeft | Qt::AlignVCenter, name + u' ' + QString::number(year));
    } else {
        painter.setPen(Theme::kText);
        drawCellText(painter, title, Qt::AlignLeft | Qt::AlignVCenter, name);
    }
    painter.setFont(Theme::bodyFont(compact() ? 8 : 9.5));
    painter.setPen(VacColors::dim());
    const qreal headerTop = titleHeight() + (compact() ? 1 : 3);
    for (int column = 0; column < kWeekDays; ++column) {
        const QString label = compact() ? kWeekDayNames[column].left(1) : kWeekDayNames[column];
        drawCellText(painter, QRectF(column * cellSize, headerTop, cellSize, headerHeight()), Qt::AlignCenter,
                     label);
    }
    const int days = QDate(year, month, 1).daysInMonth();
    for (int day = 1; day <= days; ++day) {
        const QDate date(year, month, day);
        // The painter is not saved between days, so what a cell painter sets stays for the next
        // day. Rectangles are relative to the month's corner, not the widget's or view's.
        cell(painter, cellRect(date), date);
    }
    painter.restore();
}

VacMonthGrid::VacMonthGrid(int year, int month, int cellSize, VacCellPainter cell, bool showYear,
                           QWidget *parent)
    : QWidget(parent), m_layout{year, month, cellSize, showYear}, m_cell(std::move(cell))
{
    setObjectName(u"month_%1_%2"_s.arg(year).arg(month));
    setFixedSize(m_layout.size());
    // Without tracking, Qt sends moves only while a button is held, and hovering would report
    // nothing.
    setMouseTracking(true);
    // A stop of Tab: the arrows walk the days, Enter or Space taps the current one as a click does.
    tapKeys(this, [this] {
        // No day is current until the first focus sets one.
        if (m_keyDay.isValid())
            emit dayClicked(m_keyDay);
    });
    setProperty(kArrowsWalkProperty, true);
}

void VacMonthGrid::focusInEvent(QFocusEvent *event)
{
    // The first focus starts on the 1st; later ones return to the day where the walk stopped.
    if (!m_keyDay.isValid())
        m_keyDay = QDate(m_layout.year, m_layout.month, 1);
    // Reported as a hover, so whoever listens treats the keyboard's day like the mouse's.
    emit dayHovered(m_keyDay);
    update();
    QWidget::focusInEvent(event);
}

void VacMonthGrid::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

void VacMonthGrid::keyPressEvent(QKeyEvent *event)
{
    // Up and down move a whole week, 7 days, which is one row of the grid.
    const int step = event->key() == Qt::Key_Left    ? -1
                     : event->key() == Qt::Key_Right ? 1
                     : event->key() == Qt::Key_Up    ? -7
                     : event->key() == Qt::Key_Down  ? 7
                                                     : 0;
    if (step == 0 || !m_keyDay.isValid()) {
        // Other keys go to the base class, which lets them pass on to the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    // Within the month: its first and last days stop the walk.
    const QDate next = m_keyDay.addDays(step);
    // An arrow that would leave the month is used up without a move: Down on the 28th of a 30-day
    // month does nothing.
    if (next.month() == m_layout.month && next.year() == m_layout.year) {
        m_keyDay = next;
        emit dayHovered(next);
        update();
    }
}

void VacMonthGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_layout.paint(painter, QPointF(0, 0), m_cell);
    // Drawn after the days so that they cannot cover it. The inset of 1 keeps the 2-wide line
    // inside the cell.
    if (hasFocus() && m_keyDay.isValid()) {
        painter.setPen(QPen(Theme::kAccent, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(m_layout.cellRect(m_keyDay).adjusted(1, 1, -1, -1), 4, 4);
    }
}

void VacMonthGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QDate day = m_layout.dayAt(event->position());
    // The day under the pointer at release counts; blanks and titles give no day and no signal.
    if (event->button() == Qt::LeftButton && day.isValid())
        emit dayClicked(day);
}

void VacMonthGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QDate day = m_layout.dayAt(event->position());
    setCursor(day.isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The mouse moves many times within one cell; the signal goes out only when the day differs
    // from the last one reported here.
    if (day.isValid() && day != m_hovered) {
        m_hovered = day;
        emit dayHovered(day);
    }
}
