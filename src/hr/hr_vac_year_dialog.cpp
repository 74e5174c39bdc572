/*
 * Shows one person's vacation year as clickable months and lets the user add a stretch of days or
 * remove a planned one. Clicks change a small shared state: the first and second chosen day, or a
 * picked segment. refresh() then rewrites the head, the bottom panel and the months from that
 * state, so a handler that changes it ends by calling refresh(). Adding and removing go through
 * functions given by the caller; after a success the row is fetched again, because the dialog
 * holds its own copy. One change at a time is let through, counting those started from other
 * dialogs for the same person.
 */
#include "hr/hr_vac_year_dialog.h"

#include "core/ui/cell_paint.h"
#include "core/ui/cell_text.h"
#include "core/ui/divider_line.h"
#include "core/ui/flow_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "core/ui/under_way.h"
#include "hr/hr_icons.h"
#include "hr/hr_vac_days.h"
#include "hr/hr_vac_month_grid.h"
#include "hr/hr_vac_paint.h"
#include "hr/hr_vac_texts.h"
#include "shared/window_inset.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kAdd = "hr.vac.add";
constexpr auto kDel = "hr.vac.del";

constexpr int kCellSize = 24;
constexpr int kMaxWidth = 1240;
constexpr int kWindowMargin = 24;
// Counted with both ends: 1 January to 31 December 2025 is 365 days and passes, one day more is
// 366 and is refused.
constexpr int kLongestRange = 365;

const auto kPastText = u"Прошедшие даты недоступны: отпуск планируется начиная с сегодняшнего дня."_s;

QPushButton *panelButton(const QString &text, const QColor &colour, const QString &name, QWidget *parent,
                         bool bold = false)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(u"QPushButton{color:%1;font-weight:%2;padding:4px 10px;}"_s.arg(
        Theme::css(colour), bold ? u"bold"_s : u"normal"_s));
    return button;
}

QLabel *legendSquare(const QColor &fill, const QColor &frame, QWidget *parent)
{
    auto *square = new QLabel(parent);
    square->setFixedSize(12, 12);
    square->setStyleSheet(
        u"background:%1;border:1px solid %2;border-radius:3px;"_s.arg(Theme::css(fill), Theme::css(frame)));
    return square;
}

// The colour is taken by value, so the shared theme colour passed in keeps its own alpha.
QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

} // namespace

// The row is copied, so later changes of the plan reach this dialog only through takeResult().
// Today's date is read once here and stays the same while the dialog is open, unless setToday()
// replaces it.
VacYearDialog::VacYearDialog(const VacRow &row, int year, const QString &actor, AddFn apiAdd, DelFn apiDel,
                             RowOfFn rowOf, PrintFn printOne, QWidget *parent)
    : CardDialog(parent), m_row(row), m_year(year), m_actor(actor), m_add(std::move(apiAdd)),
      m_delete(std::move(apiDel)), m_rowOf(std::move(rowOf)), m_print(std::move(printOne)),
      m_today(QDate::currentDate())
{
    setObjectName(u"vacYearDialog"_s);
    setModal(true);
    setWindowTitle(u"Отпуск"_s);
    resize(insetInWindow(parent, kWindowMargin, {kMaxWidth, 860}, kMaxWidth));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    auto *head = new QWidget(this);
    buildHead(head);
    layout->addWidget(head);

    auto *legend = new QWidget(this);
    auto *legendRow = new FlowLayout(legend, 8);
    legendRow->setContentsMargins(0, 0, 0, 0);
    const auto legendText = [legend](const QString &text) {
        return styledLabel(text, Theme::kTextSecondary, 12, false, legend);
    };
    // The squares repeat the tints of paintCell(): 0.28 green for planned days and 0.45 accent for
    // chosen ones. A change of either there has to be made here too, or the legend stops matching
    // the months.
    legendRow->addWidget(legendSquare(withAlpha(VacColors::green(), 0.28), VacColors::green(), legend));
    legendRow->addWidget(legendText(u"намечено"_s));
    legendRow->addWidget(legendSquare(withAlpha(Theme::kAccent, 0.45), Theme::kAccent, legend));
    legendRow->addWidget(legendText(u"выбрано сейчас"_s));
    legendRow->addWidget(legendSquare(Qt::transparent, Theme::kTextSecondary, legend));
    legendRow->addWidget(legendText(u"сегодня"_s));
    legendRow->addWidget(legendText(u"серые числа — суббота и воскресенье"_s));
    layout->addWidget(legend);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"calendar"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *months = new QWidget(scroll);
    auto *flow = new FlowLayout(months, 22);
    flow->setContentsMargins(0, 0, 0, 0);
    // The grids keep no colours of their own for the plan: they call back here for a day's cell,
    // so the current selection is read at paint time and an update() of the grid is enough to show
    // a change.
    const auto cell = [this](QPainter &painter, const QRectF &rect, const QDate &day) {
        paintCell(painter, rect, day);
    };
    // Twelve turns give the months of the plan's year; the thirteenth, m = 12, gives January of
    // the next one. With it a vacation starting on 28 December can be ended on 8 January.
    for (int m = 0; m < 13; ++m) {
        const bool next = m == 12;
        auto *grid =
            new VacMonthGrid(next ? year + 1 : year, next ? 1 : m + 1, kCellSize, cell, next, months);
        connect(grid, &VacMonthGrid::dayClicked, this, [this](const QDate &day) { _tap(day); });
        connect(grid, &VacMonthGrid::dayHovered, this, [this](const QDate &day) { hover(day); });
        flow->addWidget(grid);
        m_grids.append(grid);
    }
    scroll->setWidget(months);
    // The months sit on the dialog's own panel colour.
    scroll->viewport()->setAutoFillBackground(false);
    months->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);

    layout->addWidget(dividerLine(Theme::kBorder, this, 1));
    auto *bottom = new QWidget(this);
    buildBottom(bottom);
    layout->addWidget(bottom);
    // A change of this person's plan started from a dialog closed since keeps this one waiting until it is
    // over.
    followFlights(
        this, [this](const Api::ActionKey &key) { return ofThisPerson(key); }, [this] { refresh(); });
    // This has to come last, since it writes into widgets that buildHead() and buildBottom()
    // create.
    refresh();
}

void VacYearDialog::buildHead(QWidget *box)
{
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    m_title = styledLabel({}, Theme::kText, 17, true, box, u"title"_s);
    // An explicit minimum replaces the one a label takes from its text, so a long name can't hold
    // the dialog wide. refresh() shortens the title to no less than the same 100.
    m_title->setMinimumWidth(100);
    m_sub = styledLabel({}, Theme::kTextSecondary, 13, false, box, u"sub"_s);
    m_figures = new QLabel(box);
    m_figures->setObjectName(u"figures"_s);
    m_figures->setTextFormat(Qt::RichText);
    column->addWidget(m_title);
    column->addWidget(m_sub);
    column->addWidget(m_figures);
    row->addLayout(column, 1);
    m_printButton = new QToolButton(box);
    m_printButton->setObjectName(u"print"_s);
    m_printButton->setIcon(hrIcon(HrIcon::Printer, Theme::kTextSecondary, 20));
    m_printButton->setToolTip(u"Распечатать отпуск сотрудника"_s);
    m_printButton->setAutoRaise(true);
    // The row is read at the click, so a printout asked for after a change gets the refreshed row.
    // Without a print function the click does nothing.
    connect(m_printButton, &QToolButton::clicked, this, [this] {
        if (m_print)
            m_print(m_row);
    });
    m_closeButton = new QToolButton(box);
    m_closeButton->setObjectName(u"close"_s);
    m_closeButton->setIcon(hrIcon(HrIcon::Cross, Theme::kTextSecondary, 20));
    m_closeButton->setToolTip(u"Закрыть"_s);
    m_closeButton->setAutoRaise(true);
    connect(m_closeButton, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(m_printButton, 0, Qt::AlignTop);
    row->addWidget(m_closeButton, 0, Qt::AlignTop);
}

// Builds the alternative panels of the bottom side by side: the picked segment, the first day, the
// hint and the chosen range, with the error line below them. Their texts are mostly left empty and
// none is hidden here; refresh() fills them and decides which one is seen.
void VacYearDialog::buildBottom(QWidget *box)
{
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    m_pickedBox = new QWidget(box);
    auto *picked = new QHBoxLayout(m_pickedBox);
    picked->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel(m_pickedBox);
    icon->setPixmap(hrIcon(HrIcon::Umbrella, VacColors::green(), 20).pixmap(20, 20));
    m_pickedText = styledLabel({}, Theme::kText, 14, false, m_pickedBox, u"pickedText"_s);
    m_pickedText->setWordWrap(true);
    m_removeSeg = panelButton(u"Убрать отрезок"_s, VacColors::red(), u"removeSegment"_s, m_pickedBox);
    m_unpick = panelButton(u"Отменить выбор"_s, Theme::kTextSecondary, u"unpick"_s, m_pickedBox);
    m_yesRemove = panelButton(u"Да, убрать"_s, VacColors::red(), u"yesRemove"_s, m_pickedBox, true);
    m_noRemove = panelButton(u"Нет"_s, Theme::kTextSecondary, u"noRemove"_s, m_pickedBox);
    picked->addWidget(icon);
    picked->addWidget(m_pickedText, 1);
    for (QPushButton *button : {m_removeSeg, m_unpick, m_yesRemove, m_noRemove})
        picked->addWidget(button);
    // The first button only asks: it swaps the two usual buttons for yes and no. Nothing is sent
    // until "Да, убрать" calls _del().
    connect(m_removeSeg, &QPushButton::clicked, this, [this] {
        m_confirming = true;
        refresh();
    });
    connect(m_unpick, &QPushButton::clicked, this, [this] { _reset(); });
    connect(m_yesRemove, &QPushButton::clicked, this, [this] { _del(); });
    connect(m_noRemove, &QPushButton::clicked, this, [this] {
        m_confirming = false;
        refresh();
    });
    column->addWidget(m_pickedBox);

    m_firstBox = new QWidget(box);
    auto *firstRow = new QHBoxLayout(m_firstBox);
    firstRow->setContentsMargins(0, 0, 0, 0);
    m_firstText = styledLabel({}, Theme::kText, 14, false, m_firstBox, u"firstText"_s);
    auto *firstReset = panelButton(u"Сбросить"_s, Theme::kTextSecondary, u"firstReset"_s, m_firstBox);
    connect(firstReset, &QPushButton::clicked, this, [this] { _reset(); });
    firstRow->addWidget(m_firstText, 1);
    firstRow->addWidget(firstReset);
    column->addWidget(m_firstBox);

    m_hint =
        styledLabel(u"Кликните первый день отпуска, затем последний. Выходные входят в отпуск: 28 дней — "
                    u"календарные. Клик по зелёному отрезку — убрать его. Прошедшие дни недоступны."_s,
                    Theme::kTextSecondary, 13, false, box, u"hint"_s);
    m_hint->setWordWrap(true);
    column->addWidget(m_hint);

    m_rangeBox = new QWidget(box);
    auto *range = new QVBoxLayout(m_rangeBox);
    range->setContentsMargins(0, 0, 0, 0);
    range->setSpacing(6);
    m_rangeText = new QLabel(m_rangeBox);
    m_rangeText->setObjectName(u"rangeText"_s);
    m_rangeText->setTextFormat(Qt::RichText);
    m_problemText = styledLabel({}, VacColors::red(), 13, false, m_rangeBox, u"problem"_s);
    m_problemText->setWordWrap(true);
    range->addWidget(m_rangeText);
    range->addWidget(m_problemText);
    auto *noteRow = new QHBoxLayout;
    m_note = new QLineEdit(m_rangeBox);
    m_note->setObjectName(u"note"_s);
    m_note->setPlaceholderText(u"Примечание (необязательно)"_s);
    m_rangeReset = panelButton(u"Сбросить"_s, Theme::kTextSecondary, u"rangeReset"_s, m_rangeBox);
    connect(m_rangeReset, &QPushButton::clicked, this, [this] { _reset(); });
    m_addButton = new QPushButton(m_rangeBox);
    m_addButton->setObjectName(u"add"_s);
    // Enter in the note adds the chosen days; while no days are chosen the box, and so its action, is hidden.
    m_addButton->setDefault(true);
    m_addButton->setCursor(Qt::PointingHandCursor);
    connect(m_addButton, &QPushButton::clicked, this, [this] { _save(); });
    noteRow->addWidget(m_note, 1);
    noteRow->addWidget(m_rangeReset);
    noteRow->addWidget(m_addButton);
    range->addLayout(noteRow);
    column->addWidget(m_rangeBox);

    m_errorText = styledLabel({}, VacColors::red(), 13, false, box, u"error"_s);
    m_errorText->setWordWrap(true);
    column->addWidget(m_errorText);
}

// Moves the border between past and open days. The refresh repaints the months and judges an
// already chosen range again, so a range may gain or lose its "past" problem here.
void VacYearDialog::setToday(const QDate &today)
{
    m_today = today;
    refresh();
}

// The days may be clicked in either order: 14 then 10 still gives a range from 10 to 14. Until
// both are chosen there is no range, and _from() and _to() are empty together, which is why
// callers test only the first before reading the second.
std::optional<QDate> VacYearDialog::_from() const
{
    if (!m_first || !m_second)
        return std::nullopt;
    return std::min(*m_first, *m_second);
}

std::optional<QDate> VacYearDialog::_to() const
{
    if (!m_first || !m_second)
        return std::nullopt;
    return std::max(*m_first, *m_second);
}

// Both ends count: 10 to 12 March is 2 days apart, so 3 days long, and the same day clicked twice
// makes 1. Zero means that no range is chosen.
int VacYearDialog::rangeLength() const
{
    const auto from = _from();
    return from ? int(from->daysTo(*_to())) + 1 : 0;
}

// Both ends belong to the segment. One whose dates can't be read is passed over, so it is neither
// painted nor clickable; if two cover the same day, the earlier in the list wins.
std::optional<VacSeg> VacYearDialog::_segAt(const QDate &day) const
{
    for (const VacSeg &seg : m_row.segments) {
        const auto from = vacDate(seg.from);
        const auto to = vacDate(seg.to);
        if (from && to && *from <= day && day <= *to)
            return seg;
    }
    return std::nullopt;
}

bool VacYearDialog::_inSelection(const QDate &day) const
{
    if (!m_first)
        return false;
    // Before the second click the day under the mouse stands in for the end. With 10 chosen,
    // hovering over 14 marks 10 to 14 and hovering over 7 marks 7 to 10; after the second click
    // the mouse no longer matters.
    const std::optional<QDate> end = m_second ? m_second : m_hover;
    if (!end)
        return day == *m_first;
    return std::min(*m_first, *end) <= day && day <= std::max(*m_first, *end);
}

// Gives the first reason why the chosen range can't be added, or an empty text when there is none
// or nothing is chosen. Both the add button and _save() go by it, so a new rule put here holds for
// both.
QString VacYearDialog::_problem() const
{
    const auto from = _from();
    if (!from)
        return {};
    const auto to = *_to();
    const QString year = QString::number(m_year);
    if (*from < m_today)
        return kPastText;
    // Only the start is tied to the plan's year. A range from 28 December to 8 January passes,
    // while one lying wholly in the next January is refused.
    if (from->year() != m_year)
        return u"Отпуск в плане "_s + year + u" года должен начинаться в "_s + year + u" году."_s;
    if (rangeLength() > kLongestRange)
        return u"Отпуск длиннее года — так не бывает."_s;
    for (const VacSeg &seg : m_row.segments) {
        const auto segFrom = vacDate(seg.from);
        const auto segTo = vacDate(seg.to);
        // Two ranges overlap unless one ends before the other starts, and a shared day counts.
        // Against a planned 10 to 20, a choice of 20 to 25 is refused and 21 to 25 passes.
        if (segFrom && segTo && !(to < *segFrom) && !(*segTo < *from))
            return u"Пересекается с уже намеченным отпуском "_s + VacText::_humanD(*segFrom) + u" — "_s +
                   VacText::_humanD(*segTo) + u". Уберите тот отрезок или выберите другие даты."_s;
    }
    return {};
}

bool VacYearDialog::ofThisPerson(const Api::ActionKey &key) const
{
    // The bar after the number ends the match: without it employee 12 would also answer to records
    // of employee 123.
    if (key.action == QLatin1String(kAdd))
        return key.record.startsWith(u"%1|"_s.arg(m_row.empId));
    if (key.action != QLatin1String(kDel))
        return false;
    // A removal is matched by the segment's id alone, with no employee in it, so it is recognised
    // through the segments this row holds now.
    return std::any_of(m_row.segments.cbegin(), m_row.segments.cend(),
                       [&key](const VacSeg &segment) { return key.record == QString::number(segment.id); });
}

// The dialog's own flag covers the time from the click until the answer has been taken in; the
// shared register of flights adds changes of this person's plan started elsewhere. While either
// holds, clicks on days, adding and removing are turned away.
bool VacYearDialog::saving() const
{
    return m_waiting || Api::Flights::instance().anyUnderWay(
                            [this](const Api::ActionKey &key) { return ofThisPerson(key); });
}

// One click means different things by state: with only a first day chosen it sets the end,
// otherwise it picks a planned segment or starts a new choice. Any accepted click also drops the
// last error and an open question about removal.
void VacYearDialog::_tap(const QDate &day)
{
    if (saving())
        return;
    m_error.clear();
    m_confirming = false;
    const bool past = day < m_today;
    // The end is taken before segments are looked at, so clicking a planned day here closes the
    // range instead of picking that segment, and _problem() then reports the overlap. A past day
    // leaves the first one chosen and only shows the error.
    if (m_first && !m_second) {
        if (past) {
            m_error = kPastText;
        } else {
            m_second = day;
            m_hover.reset();
            // The coroutine runs at once up to its request and then goes on by itself, so the
            // panel already says that the balance is being counted when this returns.
            _loadLeft();
        }
        refresh();
        return;
    }
    // Segments are tested before the past, so a planned vacation that has already begun or ended
    // can still be picked. Picking gives up the chosen days, because the panel shows one or the
    // other.
    if (const auto seg = _segAt(day)) {
        m_picked = seg;
        m_first.reset();
        m_second.reset();
        m_left.reset();
        refresh();
        return;
    }
    m_picked.reset();
    if (past) {
        m_first.reset();
        m_second.reset();
        m_error = kPastText;
    } else if (day.year() == m_year) {
        m_first = day;
        m_second.reset();
        m_hover.reset();
        m_left.reset();
    } else {
        m_first.reset();
        m_second.reset();
        m_error = u"Первый день отпуска должен быть в "_s + QString::number(m_year) +
                  u" году: январь следующего года здесь только для конца отпуска."_s;
    }
    refresh();
}

void VacYearDialog::hover(const QDate &day)
{
    // The mouse matters only between the first and second click. The same day is skipped, and only
    // the months are repainted, since no text of the panel depends on the hovered day.
    if (saving() || !m_first || m_second || m_hover == day)
        return;
    m_hover = day;
    for (VacMonthGrid *grid : std::as_const(m_grids))
        grid->update();
}

// Returns to the opening state of the panel but leaves the typed note as it is.
void VacYearDialog::_reset()
{
    m_first.reset();
    m_second.reset();
    m_hover.reset();
    m_picked.reset();
    m_confirming = false;
    m_error.clear();
    m_left.reset();
    m_leftBusy = false;
    // The new number makes an answer still on its way stale. Such an answer returns without
    // touching the busy flag, which is why the flag is cleared by hand above.
    ++m_lookups;
    refresh();
}

// Asks what balance will have built up by the first day of the range. The answer only advises: if
// the request fails the balance is left out, and the range can still be added.
QCoro::Task<> VacYearDialog::_loadLeft()
{
    const auto from = _from();
    if (!from)
        co_return;
    const int lookup = ++m_lookups;
    m_leftBusy = true;
    m_left.reset();
    refresh();
    // The dialog may be closed while the request is out. The arguments are copied into locals so
    // they last through the wait, and the pointer tells afterwards whether the members still
    // exist.
    QPointer self(this);
    const QString actor = m_actor;
    const qint64 empId = m_row.empId;
    const QString date = VacText::_ymd(*from);
    const Api::Result<double> left = co_await VacApi::leftOn(actor, empId, date);
    // The pointer is tested first, since reading the counter needs a living dialog. If a second
    // range is chosen while lookup 1 is out, the counter becomes 2 and the answer to 1 is dropped.
    if (!self || m_lookups != lookup)
        co_return;
    m_left = left ? std::optional(*left) : std::nullopt;
    m_leftBusy = false;
    refresh();
}

QCoro::Task<> VacYearDialog::_save()
{
    // The button is already disabled in these cases; the test is repeated so that no other path
    // can send an unfit range or a second request.
    if (!_from() || saving() || !_problem().isEmpty())
        co_return;
    // The flag goes up before the refresh, which reads it to disable the buttons, and before the
    // wait, during which clicks still arrive.
    m_waiting = true;
    m_error.clear();
    refresh();
    QPointer self(this);
    const VacRow row = m_row;
    const QString from = VacText::_ymd(*_from());
    const QString to = VacText::_ymd(*_to());
    const QString note = m_note->text().trimmed();
    const Api::Result<> answer = co_await m_add(row, from, to, note);
    if (!self)
        co_return;
    // The choice and the note are cleared only on success; after a failure both stay, so the user
    // can try again without entering them anew.
    if (takeResult(answer,
                   u"Отпуск записан, но список не обновился — закройте окно и нажмите «Обновить»."_s)) {
        m_first.reset();
        m_second.reset();
        m_hover.reset();
        m_left.reset();
        m_note->clear();
    }
    refresh();
}

QCoro::Task<> VacYearDialog::_del()
{
    if (saving() || !m_picked)
        co_return;
    m_waiting = true;
    m_error.clear();
    refresh();
    QPointer self(this);
    const VacRow row = m_row;
    const VacSeg segment = *m_picked;
    const Api::Result<> answer = co_await m_delete(row, segment);
    if (!self)
        co_return;
    // The question is closed whatever the answer. After a failure the segment stays picked and the
    // error is shown, so another try starts from "Убрать отрезок"; after a success the segment is
    // let go.
    m_confirming = false;
    if (takeResult(answer, u"Отрезок убран, но список не обновился — закройте окно и нажмите «Обновить»."_s))
        m_picked.reset();
    refresh();
}

// Ends the wait and takes in the outcome, so callers run it after checking that the dialog still
// exists and before refresh(). True means the change was made, even if the fresh row couldn't be
// found: then the old row stays and the error line shows the caller's text about it.
bool VacYearDialog::takeResult(const Api::Result<> &answer, const QString &notRefreshed)
{
    m_waiting = false;
    if (!answer) {
        m_error = answer.error().words;
        return false;
    }
    if (const std::optional<VacRow> fresh = m_rowOf(m_row.empId))
        m_row = *fresh;
    else
        m_error = notRefreshed;
    return true;
}

void VacYearDialog::paintCell(QPainter &painter, const QRectF &cell, const QDate &day) const
{
    const std::optional<VacSeg> seg = _segAt(day);
    const bool selected = _inSelection(day);
    QColor number = day.dayOfWeek() >= 6 ? Theme::kTextSecondary : Theme::kText;
    // A past day inside a planned segment keeps its usual number colour; other past days are
    // dimmed, weekends included.
    if (day < m_today && !seg)
        number = VacColors::dim();
    // The selection is painted over a plan's tint, not beside it: a chosen day that is already
    // planned turns red, which shows the overlap before _problem() puts it into words.
    if (selected) {
        if (seg)
            paintVacTint(painter, cell, VacColors::red(), 0.70, 0);
        else
            paintVacTint(painter, cell, Theme::kAccent, 0.45, 0);
        number = Theme::kText;
    } else if (seg) {
        // The picked segment is a copy, so it is recognised by its id. Its days get the stronger
        // green, 0.60 against 0.28.
        const bool isPicked = m_picked && m_picked->id == seg->id;
        paintVacTint(painter, cell, VacColors::green(), isPicked ? 0.60 : 0.28, 0);
    }
    const QRectF box = cell.adjusted(1, 1, -1, -1);
    // If the first chosen day is also today, the accent frame wins and the grey one is not drawn.
    if (m_first && day == *m_first) {
        painter.setPen(QPen(Theme::kAccent, 1.5));
        painter.drawRoundedRect(box, 4, 4);
    } else if (day == m_today) {
        painter.setPen(QPen(Theme::kTextSecondary, 1));
        painter.drawRoundedRect(box, 4, 4);
    }
    painter.setFont(Theme::bodyFont(12, seg || selected ? QFont::Bold : QFont::Normal));
    painter.setPen(number);
    drawCellText(painter, cell, Qt::AlignCenter, QString::number(day.day()));
}

// Rewrites what the dialog shows from its current state and changes none of that state, so it may
// be called after any change and more than once.
void VacYearDialog::refresh()
{
    using namespace VacText;
    // The head.
    m_title->setText(cellText(QFontMetricsF(m_title->fontMetrics()),
                              u"Отпуск · "_s + isolated(m_row.fio) + u" · "_s + QString::number(m_year),
                              std::max(100, width() - 140)));
    QStringList parts;
    for (const QString &part : {m_row.dept, m_row.position})
        if (!part.trimmed().isEmpty())
            parts << part;
    if (!m_row.schedule.isEmpty())
        parts << u"график "_s + m_row.schedule;
    m_sub->setText(parts.join(u" · "_s));
    m_sub->setVisible(!parts.isEmpty());
    QStringList pills{_pill(u"сегодня"_s, _days2(m_row.vacationLeft),
                            m_row.vacationLeft < 0 ? VacColors::red() : Theme::kText)};
    // The balance at the start of the first vacation is compared with the whole plan: 20 days
    // against 28 planned shows red, while exactly 28 shows green. With no such figure the pill is
    // left out.
    if (m_row.vacationOnStart)
        pills << _pill(u"к "_s + vacHuman(m_row.firstFrom), _days2(*m_row.vacationOnStart),
                       *m_row.vacationOnStart < m_row.plannedDays ? VacColors::red() : VacColors::green());
    if (m_row.plannedDays > 0)
        pills << _pill(u"намечено"_s, _days(m_row.plannedDays), Theme::kTextSecondary);
    // Rich text folds ordinary spaces into one, so the gap between pills is made of non-breaking
    // ones.
    m_figures->setText(pills.join(u"&nbsp;&nbsp;&nbsp;&nbsp;"_s));
    // A change of another dialog keeps the days and buttons here, not the way out.
    const bool busy = saving();
    m_printButton->setEnabled(!m_waiting);
    m_closeButton->setEnabled(!m_waiting);

    // The bottom panel: exactly one of its states.
    const auto from = _from();
    m_pickedBox->setVisible(bool(m_picked));
    m_firstBox->setVisible(!m_picked && m_first && !m_second);
    m_hint->setVisible(!m_picked && !m_first);
    m_rangeBox->setVisible(!m_picked && from.has_value());
    if (m_picked) {
        const auto segFrom = vacDate(m_picked->from);
        const auto segTo = vacDate(m_picked->to);
        // If either date can't be read, the segment's own texts are shown as they came, so it can
        // still be told apart and removed.
        const QString range = segFrom && segTo ? _humanD(*segFrom) + u" — "_s + _humanD(*segTo)
                                               : m_picked->from + u" — "_s + m_picked->to;
        QString text = m_confirming ? u"Убрать отпуск "_s + range + u" из плана?"_s
                                    : u"Отпуск "_s + range + u" · "_s + _days(m_picked->days);
        if (!m_confirming && !m_picked->note.isEmpty())
            text += u" · "_s + m_picked->note;
        m_pickedText->setText(text);
        m_removeSeg->setVisible(!m_confirming);
        m_unpick->setVisible(!m_confirming);
        m_yesRemove->setVisible(m_confirming);
        m_noRemove->setVisible(m_confirming);
        m_yesRemove->setText(busy ? u"Убираю…"_s : u"Да, убрать"_s);
        for (QPushButton *button : {m_removeSeg, m_unpick, m_yesRemove, m_noRemove})
            button->setEnabled(!busy);
    }
    if (m_first && !m_second)
        m_firstText->setText(u"Первый день: "_s + _humanD(*m_first) +
                             u". Теперь кликните последний день отпуска."_s);
    if (from) {
        const int length = rangeLength();
        QString line = u"<b style=\"color:%1\">%2</b>&nbsp;&nbsp;<span style=\"color:%3\">%4</span>"_s.arg(
            Theme::css(Theme::kText), (_humanD(*from) + u" — "_s + _humanD(*_to())).toHtmlEscaped(),
            Theme::css(Theme::kTextSecondary), _days(length));
        // While the lookup runs its notice takes the place of the balance; after a failed one
        // neither is shown.
        if (m_leftBusy)
            line += u"&nbsp;&nbsp;<span style=\"color:%1\">считаю остаток…</span>"_s.arg(
                Theme::css(Theme::kTextSecondary));
        else if (m_left)
            line += u"&nbsp;&nbsp;"_s + _pill(u"к "_s + _humanD(*from) + u" накопится"_s, _days2(*m_left),
                                              *m_left >= length ? VacColors::green() : VacColors::red());
        m_rangeText->setText(line);
        const QString problem = _problem();
        if (!problem.isEmpty())
            m_problemText->setText(problem);
        else if (m_left && *m_left < length)
            m_problemText->setText(u"Этот отпуск длиннее, чем накопится к его началу. Допустимо — отпуск "
                                   u"авансом, — но проверьте."_s);
        else
            m_problemText->clear();
        m_problemText->setVisible(!m_problemText->text().isEmpty());
        m_note->setEnabled(!busy);
        m_rangeReset->setEnabled(!busy);
        m_addButton->setText(busy ? u"Сохраняю…"_s : u"Добавить отпуск"_s);
        m_addButton->setIcon(hrIcon(busy ? HrIcon::Hourglass : HrIcon::Plus,
                                    problem.isEmpty() ? Theme::kAccent : Theme::kTextSecondary));
        m_addButton->setEnabled(problem.isEmpty() && !busy);
        m_addButton->setStyleSheet(u"QPushButton{color:%1;font-weight:bold;padding:5px 12px;}"_s.arg(
            Theme::css(problem.isEmpty() && !busy ? Theme::kAccent : Theme::kTextSecondary)));
    }
    m_errorText->setText(m_error);
    m_errorText->setVisible(!m_error.isEmpty());
    // The cells read the dialog's state only when painted, so without this the months would go on
    // showing the former choice and plan.
    for (VacMonthGrid *grid : std::as_const(m_grids))
        grid->update();
}
