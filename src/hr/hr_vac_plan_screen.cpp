/*
 * Shows the vacation plan of one year as calendars or a list, and runs its reloads, changes,
 * printing and export. _load() puts the answer into m_plan, raises m_version and calls refresh(),
 * which sets the controls from the state; showContent() then refills a view only when its own
 * version lags behind. Adding and removing go through runAction() and, on success, end in a quiet
 * _load(). isBusy() holds back what must not overlap. The coroutines keep a QPointer to the screen
 * and test it after an await before touching a member, since the screen may be closed meanwhile.
 */
#include "hr/hr_vac_plan_screen.h"

#include "core/net/api_json.h"
#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
#include "core/ui/ask_question.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/first_show.h"
#include "core/ui/flow_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/read_failed_line.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_message.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "core/ui/under_way.h"
#include "hr/hr_api.h"
#include "hr/hr_icons.h"
#include "hr/hr_vac_calendars_view.h"
#include "hr/hr_vac_days.h"
#include "hr/hr_vac_export.h"
#include "hr/hr_vac_person_row.h"
#include "hr/hr_vac_texts.h"
#include "hr/hr_vac_year_dialog.h"
#include "shared/export_brand.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Why the plan did not show: a refusal for want of the right is said as such, any other failure as what
// became of the read (no answer, an error, an answer that did not read).
QString planFailedText(const Api::Failure &failure)
{
    if (failure.status == 403 || failure.code == u"forbidden" || failure.code == u"no_permission")
        return u"Нет доступа к плану отпусков."_s;
    return u"План отпусков не загрузился: "_s + failedListNote(failure.kind) + u'.';
}

QPushButton *barButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void highlight(QPushButton *button, bool on)
{
    button->setProperty("current", on);
    button->setStyleSheet(
        on ? u"QPushButton{color:%1;background:%2;border:1px solid %3;border-radius:6px;"
             u"padding:5px 14px;font-weight:bold;}"_s.arg(
                 Theme::css(Theme::kText), Theme::css(Theme::mix(Theme::kSurface, Theme::kAccent, 0.18)),
                 Theme::css(Theme::kAccent))
           : u"QPushButton{color:%1;background:transparent;border:1px solid %2;border-radius:6px;"
             u"padding:5px 14px;}"_s.arg(Theme::css(Theme::kTextSecondary), Theme::css(Theme::kBorder)));
}

// The removal of a segment, which holds the screen back while it is out, from this screen or one closed
// since.
const QStringList kVacRemoval{u"hr.vac.del"_s};

} // namespace

// Builds the widgets first and only then calls refresh(), which writes to nearly all of them. The
// plan is not read until the screen is first shown.
HrVacPlanScreen::HrVacPlanScreen(const QString &actor, QWidget *parent)
    : QWidget(parent), actor(actor), m_yearNow(QDate::currentDate().year()), m_year(m_yearNow)
{
    setObjectName(u"hrVacPlanScreen"_s);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *title = new ScreenTitleBar(u"План отпусков"_s, this, ScreenTitleBar::Options{.bell = false});
    m_exportButton = new QPushButton(title);
    m_exportButton->setObjectName(u"export"_s);
    m_exportButton->setFlat(true);
    m_exportButton->setCursor(Qt::PointingHandCursor);
    connect(m_exportButton, &QPushButton::clicked, this, [this] { _export(); });
    title->addControl(m_exportButton);
    m_refreshButton = new QToolButton(title);
    m_refreshButton->setObjectName(u"refresh"_s);
    m_refreshButton->setIcon(hrIcon(HrIcon::Refresh, Theme::kTextSecondary, 20));
    m_refreshButton->setToolTip(u"Обновить"_s);
    m_refreshButton->setAutoRaise(true);
    connect(m_refreshButton, &QToolButton::clicked, this, [this] { _load(); });
    title->addControl(m_refreshButton);
    layout->addWidget(title);
    layout->addWidget(buildYearBar());

    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(3);
    layout->addWidget(m_progress);
    auto *messages = new QWidget(this);
    auto *column = new QVBoxLayout(messages);
    column->setContentsMargins(20, 6, 20, 6);
    m_failed = new ReadFailedLine(messages, u"error"_s);
    connect(m_failed, &ReadFailedLine::retryRequested, this, [this] { _load(); });
    m_hint =
        styledLabel(u"Здесь никого нет. В план попадают только работающие сейчас сотрудники с графиком 5/2 "
                    u"или 3/3: приходящим отпуск не начисляется."_s,
                    Theme::kTextSecondary, 14, false, messages, u"hint"_s);
    m_hint->setWordWrap(true);
    m_notice = new QFrame(messages);
    m_notice->setObjectName(u"notice"_s);
    m_notice->setStyleSheet(u"#notice{border:1px solid %1;border-radius:8px;background:%2;}"_s.arg(
        Theme::css(Theme::kAmber), Theme::css(Theme::mix(Theme::kBackground, Theme::kAmber, 0.08))));
    auto *noticeRow = new QVBoxLayout(m_notice);
    noticeRow->setContentsMargins(12, 8, 12, 8);
    auto *noticeText = styledLabel(
        u"Даты отпусков вам доступны только для просмотра. Чтобы проставлять их, нужны Настройки → Доступы → "
        u"нужный человек: галочка «Табель: ведение» И отмеченные у неё участки — кто ведёт табель участка, "
        u"тот "
        u"ставит и отпуска его людям. Право «План отпусков: весь завод (только просмотр)» правку не даёт."_s,
        Theme::kAmber, 13, false, m_notice, u"noticeText"_s);
    noticeText->setWordWrap(true);
    noticeRow->addWidget(noticeText);
    column->addWidget(m_failed);
    column->addWidget(m_hint);
    column->addWidget(m_notice);
    layout->addWidget(messages);

    m_content = new QStackedWidget(this);
    m_list = new QScrollArea(m_content);
    m_list->setObjectName(u"vacList"_s);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_content->addWidget(m_list);
    layout->addWidget(m_content, 1);

    m_reload = new DelayedReload(this, [this] { return _load(true); });
    // isBusy() also counts a removal begun by a screen closed since, so the controls are brought
    // up to date when one is heard of.
    followNamed(this, kVacRemoval, [this] { refresh(); });
    refresh();
    // The year is taken again here because the screen may be built before New Year and first shown
    // after it. Watching for changes starts here as well, so a screen that is never shown reads
    // nothing.
    onFirstShow(this, [this] {
        m_yearNow = QDate::currentDate().year();
        m_year = m_yearNow;
        m_reload->watch(Realtime::hrRev);
        _load();
    });
}

HrVacPlanScreen::~HrVacPlanScreen() = default;

// The year, mode and department choices at the left and the figures at the right end, on one line while the
// window is wide enough; in a narrow one the figures move under the choices, still at the right end.
QWidget *HrVacPlanScreen::buildYearBar()
{
    auto *bar = new QWidget(this);
    auto *flow = new FlowLayout(bar, 8);
    flow->setContentsMargins(20, 10, 20, 8);
    auto *choices = new QWidget(bar);
    auto *row = new QHBoxLayout(choices);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The button keeps the step and not the year, so it follows m_yearNow when that is set again
    // on first show; with 2026 now, the two give 2026 and 2027. refresh() writes the texts and
    // expects these two buttons in this order.
    for (int step = 0; step < 2; ++step) {
        auto *button = barButton({}, u"year%1"_s.arg(step), choices);
        connect(button, &QPushButton::clicked, this, [this, step] { setYear(m_yearNow + step); });
        row->addWidget(button);
        m_yearButtons << button;
    }
    row->addSpacing(12);
    m_calendarsButton = barButton(u"Календари"_s, u"modeCalendars"_s, choices);
    connect(m_calendarsButton, &QPushButton::clicked, this, [this] { setMode(Mode::Calendars); });
    m_listButton = barButton(u"Список"_s, u"modeList"_s, choices);
    connect(m_listButton, &QPushButton::clicked, this, [this] { setMode(Mode::List); });
    row->addWidget(m_calendarsButton);
    row->addWidget(m_listButton);
    row->addSpacing(12);
    m_dept = new QComboBox(choices);
    m_dept->setObjectName(u"dept"_s);
    m_dept->setMinimumWidth(200);
    // This signal comes only from the user's choice, so refilling the box in refresh() does not
    // set the filter. Entry 0 stands for all departments and becomes an empty filter.
    connect(m_dept, &QComboBox::activated, this,
            [this](int index) { setFilter(index <= 0 ? QString() : m_dept->itemText(index)); });
    row->addWidget(m_dept);
    flow->addWidget(choices);
    flow->setAlignment(choices, Qt::AlignVCenter);

    auto *figures = new QWidget(bar);
    auto *end = new QHBoxLayout(figures);
    end->setContentsMargins(0, 0, 0, 0);
    end->setSpacing(0);
    m_count = styledLabel({}, Theme::kTextSecondary, 13, false, figures, u"count"_s);
    end->addWidget(m_count);
    m_viewOnly = new QWidget(figures);
    m_viewOnly->setObjectName(u"viewOnly"_s);
    auto *viewOnly = new QHBoxLayout(m_viewOnly);
    viewOnly->setContentsMargins(12, 0, 0, 0);
    auto *eye = new QLabel(m_viewOnly);
    eye->setPixmap(hrIcon(HrIcon::Eye, Theme::kAmber, 16).pixmap(16, 16));
    viewOnly->addWidget(eye);
    viewOnly->addWidget(styledLabel(u"только просмотр"_s, Theme::kAmber, 13, false, m_viewOnly));
    end->addWidget(m_viewOnly);
    flow->addWidget(figures);
    flow->setAlignment(figures, Qt::AlignRight | Qt::AlignVCenter);
    return bar;
}

// The rows the filter lets through, shared by the list, the calendars, the figures and the export.
// An empty filter means everyone, which is also the only way to see a person whose department is
// blank, as the box offers no blank entry.
QList<VacRow> HrVacPlanScreen::_visible() const
{
    if (!m_plan.hasValue())
        return {};
    if (m_filter.isEmpty())
        return m_plan->items;
    QList<VacRow> rows;
    for (const VacRow &row : m_plan->items)
        if (row.dept.trimmed() == m_filter)
            rows.append(row);
    return rows;
}

// Distinct departments after trimming, sorted without regard to case. Two names that differ in
// case alone are both kept, and the stable sort leaves them in the order of the plan.
QStringList HrVacPlanScreen::_deptsInList() const
{
    if (!m_plan.hasValue())
        return {};
    QStringList depts;
    for (const VacRow &row : m_plan->items) {
        const QString dept = row.dept.trimmed();
        if (!dept.isEmpty() && !depts.contains(dept))
            depts.append(dept);
    }
    std::stable_sort(depts.begin(), depts.end(),
                     [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
    return depts;
}

QCoro::Task<> HrVacPlanScreen::_load(bool quiet)
{
    QPointer self(this);
    const auto ticket = m_loads.take();
    // A quiet reload (after a change) leaves the screen as it stands.
    if (!quiet) {
        m_plan.asked();
        refresh();
    }
    // Copies, because the members may change or be gone by the time the answer comes; the year is
    // compared with m_year afterwards.
    const QString who = actor;
    const int year = m_year;
    const Api::Result<VacPlan> plan = co_await VacApi::load(who, year);
    if (!self)
        co_return;
    // Any newer load, not only a year switch, makes this answer stale: an earlier quiet reload landing late
    // would bring back a segment removed since. The newer one answers for the read under way.
    if (!m_loads.isLatest(ticket) || m_year != year)
        co_return;
    // A failed refresh keeps the plan shown and says so; only with no plan shown is the failure all there is.
    if (m_plan.take(plan) == ReadStatus::Stage::FailedRefresh)
        showRefreshFailed(this, m_plan.failure().kind);
    // Raised for a failed read as well, so the current view is filled again from whatever m_plan
    // then holds.
    ++m_version;
    refresh();
}

namespace {

// The year a segment's date falls in; the shown year for one that does not read.
int vacYearOf(const QString &date, int shown)
{
    const std::optional<QDate> day = vacDate(date);
    return day ? day->year() : shown;
}

} // namespace

// True while a load that is not quiet, a print, an export or a removal is under way. Adding is not
// counted, nor is the quiet reload that follows a change, so those leave the buttons as they are.
bool HrVacPlanScreen::isBusy() const
{
    return m_plan.underWay() || m_printing || namedUnderWay(kVacRemoval);
}

// Adds a segment and, on success, waits for a quiet reload before answering, so that by then
// _rowOf() answers from the new plan, unless that reload failed or was overtaken by a newer one.
// The parameters are taken by value because a coroutine can outlive the call that starts it.
QCoro::Task<Api::Result<>> HrVacPlanScreen::_apiAdd(VacRow row, QString from, QString to, QString note)
{
    QPointer self(this);
    const QString who = actor;
    const qint64 empId = row.empId;
    // The look is given the year the segment starts in, which need not be the shown one: a start
    // in January 2027 with 2026 on screen gives 2027.
    const int year = vacYearOf(from, m_year);
    // Built outside the coroutine: GCC 12 destroys temporaries of an awaited call's arguments twice.
    const Api::ActionKey key{u"hr.vac.add"_s, u"%1|%2|%3"_s.arg(empId).arg(from, to)};
    // Only copies are captured, so the send does not need the screen to stay open.
    const ActionSend send = [who, empId, from, to, note](Api::Flight &flight) {
        return VacApi::add(flight, who, empId, from, to, note);
    };
    const Api::DoneLook look = VacApi::holdsLook(who, year, empId, from, to);
    const ActionTold told = [self](const QString &words) {
        if (self)
            self->_say(words);
    };
    const Api::Result<> answer = co_await runAction(this, key, send, look, told);
    if (self && answer)
        co_await _load(true);
    co_return answer;
}

// Removes a segment in the same way as _apiAdd() adds one, with a quiet reload after a success.
// The row is not needed for it: the id alone names the segment.
QCoro::Task<Api::Result<>> HrVacPlanScreen::_apiDel(VacRow row, VacSeg segment)
{
    Q_UNUSED(row);
    QPointer self(this);
    const QString who = actor;
    const qint64 id = segment.id;
    const int year = vacYearOf(segment.from, m_year);
    // The name has to stay the one in kVacRemoval, by which isBusy() knows that a removal is out.
    const Api::ActionKey key{u"hr.vac.del"_s, QString::number(id)};
    const ActionSend send = [who, id](Api::Flight &flight) { return VacApi::del(flight, who, id); };
    const Api::DoneLook look = VacApi::goneLook(who, year, id);
    const ActionTold told = [self](const QString &words) {
        if (self)
            self->_say(words);
    };
    const Api::Result<> answer = co_await runAction(this, key, send, look, told);
    if (self && answer)
        co_await _load(true);
    co_return answer;
}

// Looks through the whole plan, not just the filtered rows, and gives a copy; nothing when there
// is no plan or the person is no longer in it.
std::optional<VacRow> HrVacPlanScreen::_rowOf(qint64 empId) const
{
    if (!m_plan.hasValue())
        return std::nullopt;
    for (const VacRow &row : m_plan->items)
        if (row.empId == empId)
            return row;
    return std::nullopt;
}

// Prints one person's vacation, holding the screen busy meanwhile. It does not test isBusy()
// itself: the calendars are given an empty action while busy, and the list and the year dialog
// have it tested before the call.
QCoro::Task<> HrVacPlanScreen::_printOne(VacRow row)
{
    QPointer self(this);
    m_printing = true;
    refresh();
    const std::optional<QString> text = co_await printVacPerson(row, actor, m_year);
    if (!self)
        co_return;
    m_printing = false;
    refresh();
    if (text)
        _say(*text);
}

QCoro::Task<> HrVacPlanScreen::_export()
{
    const QList<VacRow> rows = _visible();
    if (rows.isEmpty()) {
        _say(u"На экране пусто — выгружать нечего."_s);
        co_return;
    }
    QPointer self(this);
    const QString title = u"Как выгрузить план отпусков?"_s;
    const std::optional<QString> format = co_await askExportFormat(this, title);
    if (!self || !format)
        co_return;
    // Set only once a format is chosen, so a cancelled question leaves no flag to clear.
    m_printing = true;
    refresh();
    const QString who = actor;
    const QString dept = m_filter;
    const int year = m_year;
    std::optional<QString> text;
    if (*format == QLatin1String(kExportExcel))
        text = saveVacExcel(this, rows, who, dept, year);
    else
        text = co_await printVacPlan(rows, who, dept, year);
    if (!self)
        co_return;
    m_printing = false;
    refresh();
    if (text)
        _say(*text);
}

// Asks, removes and reports a failure; a success shows by the reload in _apiDel(). Row and segment
// are copies because that reload replaces the list row whose cross was clicked.
QCoro::Task<> HrVacPlanScreen::removeSegment(VacRow row, VacSeg segment)
{
    QPointer self(this);
    const QString text = row.fio + u'\n' + vacHuman(segment.from) + u" — "_s + vacHuman(segment.to) +
                         u", "_s + VacText::_days(segment.days);
    const bool sure = co_await askBeforeWiping(this, u"Убрать отрезок?"_s, text, u"Убрать"_s);
    if (!self || !sure)
        co_return;
    const Api::Result<> answer = co_await _apiDel(row, segment);
    if (!self)
        co_return;
    if (!answer)
        _say(answer.error().words);
}

void HrVacPlanScreen::_openYear(const VacRow &row)
{
    QPointer self(this);
    auto *dialog = new VacYearDialog(
        row, m_year, actor,
        [self](VacRow r, QString from, QString to, QString note) {
            return self->_apiAdd(std::move(r), std::move(from), std::move(to), std::move(note));
        },
        [self](VacRow r, VacSeg s) { return self->_apiDel(std::move(r), std::move(s)); },
        [self](qint64 empId) { return self ? self->_rowOf(empId) : std::nullopt; },
        [self](VacRow r) {
            if (self && !self->isBusy())
                self->_printOne(std::move(r));
        },
        this);
    // open() returns at once, so the dialog lives on after this method and deletes itself when
    // closed; as a child of the screen it also goes with it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void HrVacPlanScreen::setYear(int year)
{
    // Refused while busy, so the year does not change under a load, a print or a removal.
    if (year == m_year || isBusy())
        return;
    m_year = year;
    // The plan shown is another year's: nothing of it stays while this one reads.
    m_plan.forget();
    // The version rises only when the new year's answer arrives; until then there is no plan, and
    // showContent() leaves the hidden views alone.
    _load();
}

void HrVacPlanScreen::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    refresh();
}

void HrVacPlanScreen::setFilter(const QString &dept)
{
    m_filter = dept.trimmed();
    // The plan is the same but the visible rows are not, so both views have to count as out of
    // date.
    ++m_version;
    refresh();
}

void HrVacPlanScreen::_say(const QString &text)
{
    // Actions can end while the screen is hidden, and then their words are dropped.
    if (isVisible())
        showMessage(this, text);
}

// Sets the controls from the current state and keeps nothing of its own, so it can be called after
// any change and more than once. Whoever changes which rows are visible has to raise m_version
// first, or showContent() keeps the old ones.
void HrVacPlanScreen::refresh()
{
    const bool busy = isBusy();
    m_exportButton->setText(busy ? u"Готовлю…"_s : u"Выгрузить"_s);
    m_exportButton->setIcon(hrIcon(busy ? HrIcon::Hourglass : HrIcon::Download, Theme::kTextSecondary, 18));
    m_exportButton->setEnabled(!busy);
    m_refreshButton->setEnabled(!busy);
    for (int step = 0; step < 2; ++step) {
        QPushButton *button = m_yearButtons.at(step);
        button->setText(QString::number(m_yearNow + step));
        highlight(button, m_yearNow + step == m_year);
    }
    highlight(m_calendarsButton, m_mode == Mode::Calendars);
    highlight(m_listButton, m_mode == Mode::List);

    const QStringList depts = _deptsInList();
    m_dept->setVisible(depts.size() >= 2);
    m_dept->setEnabled(!busy);
    m_dept->blockSignals(true);
    m_dept->clear();
    m_dept->addItem(u"Все участки"_s);
    m_dept->addItems(depts);
    // A filter that no longer names a listed department still shows as chosen.
    if (!m_filter.isEmpty() && !depts.contains(m_filter))
        m_dept->addItem(m_filter);
    // With departments A and B listed and a filter of C, the entries are all, A, B, C and the
    // index is 3.
    m_dept->setCurrentIndex(m_filter.isEmpty() ? 0 : m_dept->findText(m_filter));
    m_dept->blockSignals(false);

    const QList<VacRow> visible = _visible();
    // Adds up the visible rows, not the whole plan: people with 14, 28 and 0 planned days give 42.
    int planned = 0;
    for (const VacRow &row : visible)
        planned += row.plannedDays;
    m_count->setText(QString::number(visible.size()) + u" чел. · намечено "_s + VacText::_days(planned));
    m_count->setVisible(m_plan.hasValue());
    m_viewOnly->setVisible(m_plan.hasValue() && !m_plan->canEdit);

    m_progress->setVisible(busy);
    // Only a failure with no plan behind it takes this line; a failed refresh was already told by
    // _load() and leaves the plan in place.
    const bool failed = m_plan.stage() == ReadStatus::Stage::FailedFirst;
    if (failed)
        m_failed->say(planFailedText(m_plan.failure()));
    else
        m_failed->hide();
    // Also shown when the filter leaves nobody, but not while busy, when rows may still arrive.
    m_hint->setVisible(m_plan.hasValue() && visible.isEmpty() && !busy);
    m_notice->setVisible(m_plan.hasValue() && !visible.isEmpty() && !m_plan->canEdit);
    m_content->setVisible(m_plan.hasValue() && !visible.isEmpty());
    showContent();
}

void HrVacPlanScreen::showContent()
{
    if (!m_plan.hasValue() || _visible().isEmpty())
        return;
    const bool busy = isBusy();
    QPointer self(this);
    // While busy the calendars are handed empty functions; the list keeps its actions and has its
    // buttons disabled below.
    const VacCalendarsView::RowAction open =
        busy ? VacCalendarsView::RowAction() : [self](const VacRow &row) {
            if (self)
                self->_openYear(row);
        };
    const VacCalendarsView::RowAction print =
        busy ? VacCalendarsView::RowAction() : [self](const VacRow &row) {
            if (self)
                self->_printOne(row);
        };
    if (m_mode == Mode::Calendars) {
        if (!m_calendars) {
            m_calendars = new VacCalendarsView(m_year, _visible(), open, print, m_content);
            m_content->addWidget(m_calendars);
        } else {
            if (m_calendarsVersion != m_version)
                m_calendars->setRows(m_year, _visible());
            // Set every time, since busy can change without the version: starting a print swaps
            // the actions and leaves the rows alone.
            m_calendars->setActions(open, print);
        }
        m_calendarsVersion = m_version;
        m_content->setCurrentWidget(m_calendars);
        return;
    }
    if (m_calendars) {
        // The calendars are built anew on the way back, with the overview unfolded.
        m_calendars->deleteLater();
        m_calendars = nullptr;
    }
    // A print changes busy and not the version, so the list is not rebuilt under the row whose
    // button started it.
    if (m_listVersion != m_version)
        rebuildList();
    // Runs after a rebuild too, as new rows start with their buttons enabled.
    for (VacPersonRow *row : std::as_const(m_rows))
        row->setBusy(busy);
    m_content->setCurrentWidget(m_list);
}

void HrVacPlanScreen::rebuildList()
{
    // Read before the swap, because setWidget() deletes the old column with its rows; setValue()
    // below bounds the position to the range of the bar.
    const int scroll = m_list->verticalScrollBar()->value();
    auto *column = new QWidget(m_list);
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(16, 8, 16, 16);
    rows->setSpacing(10);
    m_rows.clear();
    QPointer self(this);
    // Each function tests isBusy() itself, since _printOne(), _openYear() and removeSegment() do
    // not.
    const VacPersonRow::Actions actions{[self](const VacRow &row) {
                                            if (self && !self->isBusy())
                                                self->_printOne(row);
                                        },
                                        [self](const VacRow &row) {
                                            if (self && !self->isBusy())
                                                self->_openYear(row);
                                        },
                                        [self](const VacRow &row, const VacSeg &seg) {
                                            if (self && !self->isBusy())
                                                self->removeSegment(row, seg);
                                        }};
    for (const VacRow &row : _visible()) {
        auto *person = new VacPersonRow(row, actions, column);
        rows->addWidget(person);
        m_rows << person;
    }
    rows->addStretch(1);
    m_list->setWidget(column);
    m_list->verticalScrollBar()->setValue(scroll);
    m_listVersion = m_version;
}
