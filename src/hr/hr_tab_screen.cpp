/*
 * Shows one department's timesheet for one month, as a single day or as a month grid, and sends
 * its steps and day edits to the server. boot() settles the department and month, load() reads
 * that month into m_sheet, and refresh() redraws the widgets from the fields without asking the
 * server. Sheet steps go through runStep() and single days through setDay() or fillDay(); each
 * claims a key in the shared flight register, so other screens see the action, and a reload
 * normally follows. Coroutines resume after the user may have closed the screen, hence the
 * QPointer checks after an await.
 */
#include "hr/hr_tab_screen.h"

#include "core/net/action.h"
#include "core/ui/ask_question.h"
#include "core/ui/dialog_text_button.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/flow_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_message.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "core/ui/under_way.h"
#include "hr/hr_api.h"
#include "hr/hr_icons.h"
#include "hr/hr_screen_kit.h"
#include "hr/hr_tab_api.h"
#include "hr/hr_tab_cell_dialog.h"
#include "hr/hr_tab_day_view.h"
#include "hr/hr_tab_export.h"
#include "hr/hr_tab_grid_model.h"
#include "hr/hr_tab_grid_view.h"
#include "hr/hr_tab_leave.h"
#include "hr/hr_tab_marks.h"
#include "hr/hr_tab_plan_dialog.h"
#include "hr/hr_tab_plan_missing.h"
#include "hr/hr_tab_skud_dialog.h"
#include "hr/hr_tab_write_queue.h"
#include "hr/reason_dialog.h"
#include "shared/export_brand.h"
#include "shared/q_date_picker.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Said in two places: by editCell() before its dialog opens, and by setDay() when the day was
// claimed by another write in the meantime.
const auto kCellUnderWay = u"Этот день ещё записывается. Дождитесь ответа сервера."_s;

// A day of a sheet as the key of its write: one write of a day is out at a time, whichever screen made it.
QString dayRecord(const QString &dept, qint64 empId, const QString &ymd)
{
    // Gives for example "Dept|17|2024-03-05". ofThisSheet() takes such a key apart by its
    // department prefix and by the date after the last bar, so the order of the parts must stay
    // the same in both.
    return u"%1|%2|%3"_s.arg(dept).arg(empId).arg(ymd);
}

constexpr int kMargin = 20;

// Marks in the department picker the departments found in m_myDepts. The circle is 8 pixels wide
// in a 10 pixel image, which leaves a pixel on each side for the smoothed edge.
QIcon redDot()
{
    QPixmap pixmap(10, 10);
    // A new QPixmap has undefined content, so it is cleared before anything is painted on it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::kAccent);
    p.drawEllipse(QRectF(1, 1, 8, 8));
    return QIcon(pixmap);
}

// textColor counts for an outlined button alone; a filled one is written in Theme::kText whatever
// is passed. Both styles give a disabled look of their own, because a style sheet replaces the
// native one.
QPushButton *actionButton(const QString &name, const QString &text, bool filled, const QColor &textColor,
                          QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        filled
            ? u"QPushButton { background: %1; color: %2; border: none; border-radius: 6px; padding: 6px "
              u"14px; "
              u"font-weight: bold; } QPushButton:disabled { background: %3; }"_s.arg(
                  Theme::css(Theme::kAccent), Theme::css(Theme::kText), Theme::css(Theme::kBorder))
            : u"QPushButton { background: transparent; color: %1; border: 1px solid %2; border-radius: 6px; "
              u"padding: 6px 14px; } QPushButton:disabled { color: %3; }"_s.arg(
                  Theme::css(textColor), Theme::css(Theme::kBorder), Theme::css(Theme::kTextSecondary)));
    return button;
}

// Wraps text for the rich-text norms label. The text is escaped here, so callers pass plain words
// and must not escape them first.
QString colored(const QString &text, const QColor &color, bool bold = false)
{
    return u"<span style=\"color:%1;%2\">%3</span>"_s.arg(
        Theme::css(color), bold ? u"font-weight:bold;"_s : QString(), text.toHtmlEscaped());
}

} // namespace

// The screen starts on today's month and day. A sheetId above zero asks for that very sheet, and
// boot() then replaces the month with the sheet's own; zero or less lets boot() choose a
// department.
HrTabScreen::HrTabScreen(const QString &email, qint64 sheetId, QWidget *parent)
    : QWidget(parent), email(email), sheetId(sheetId)
{
    const QDate today = QDate::currentDate();
    m_year = today.year();
    m_month = today.month();
    m_day = today.day();

    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ScreenTitleBar(u"Табель"_s, this));

    auto *page = new QWidget(this);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(kMargin, 12, kMargin, 0);
    pageLayout->addWidget(buildToolbar());

    m_banner = new QLabel(page);
    m_banner->setObjectName(u"banner"_s);
    // The banner carries a reason typed by a person, so it is shown as plain text and never read
    // as markup.
    m_banner->setTextFormat(Qt::PlainText);
    m_banner->setWordWrap(true);
    // Text and background are the same colour here, and just the alpha of 0.12 tells them apart.
    // It has to be written with HexArgb: a plain name() drops the alpha and the words would vanish
    // into the background.
    QColor faint = Theme::kRust;
    faint.setAlphaF(0.12);
    m_banner->setStyleSheet(
        u"QLabel { color: %1; background: %2; border-radius: 6px; padding: 8px 12px; }"_s.arg(
            Theme::css(Theme::kRust), faint.name(QColor::HexArgb)));
    pageLayout->addWidget(m_banner);

    // Holds four pages: progress, message, day view and month grid. refreshBody() alone decides
    // which of them is on top.
    m_body = new QStackedWidget(page);
    m_progress = new QWidget(m_body);
    auto *progressLayout = new QVBoxLayout(m_progress);
    progressLayout->addWidget(new Spinner(28, m_progress), 0, Qt::AlignCenter);
    auto *messagePage = new QWidget(m_body);
    auto *messageColumn = new QVBoxLayout(messagePage);
    messageColumn->addStretch(1);
    m_message = new QLabel(messagePage);
    m_message->setObjectName(u"bodyText"_s);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    messageColumn->addWidget(m_message);
    // A sheet or a department list that did not read is asked for again from here.
    m_retry = dialogTextButton(messagePage, u"Повторить"_s, Theme::kAccent, QFont::Bold);
    m_retry->setObjectName(u"retry"_s);
    connect(m_retry, &QPushButton::clicked, this, [this] { load(); });
    messageColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    messageColumn->addStretch(1);
    m_dayView = new HrTabDayView(m_body);
    connect(m_dayView, &HrTabDayView::dayChosen, this, &HrTabScreen::setDayNumber);
    connect(m_dayView, &HrTabDayView::datePickAsked, this, [this] { pickDay(); });
    // The date is worked out when the signal arrives, so it is the day shown at that moment and
    // not the one the screen was built with.
    connect(m_dayView, &HrTabDayView::fillAsked, this, [this] { fillDay(ymdOf(m_year, m_month, m_day)); });
    // The row the delegate hands over is an index into data().employees; editCell(), markChip()
    // and compChip() all look the person up by it.
    connect(m_dayView->delegate(), &HrTabDayDelegate::hoursClicked, this,
            [this](int row) { editCell(row, ymdOf(m_year, m_month, m_day)); });
    connect(m_dayView->delegate(), &HrTabDayDelegate::markClicked, this, &HrTabScreen::markChip);
    connect(m_dayView->delegate(), &HrTabDayDelegate::compClicked, this, &HrTabScreen::compChip);
    m_body->addWidget(m_progress);
    m_body->addWidget(messagePage);
    m_body->addWidget(m_dayView);
    m_gridView = new HrTabGridView(m_body);
    connect(m_gridView, &HrTabGridView::cellClicked, this,
            [this](int employee, const QString &ymd) { editCell(employee, ymd); });
    connect(m_gridView, &HrTabGridView::terminalClicked, this, &HrTabScreen::skudDayInfo);
    m_body->addWidget(m_gridView);
    // Made without a parent, so deleting the screen does not delete it along: the destructor lets
    // it go through release() instead, and fillDay() can go on writing through it.
    m_queue = new HrTabWriteQueue(email);
    pageLayout->addWidget(m_body, 1);
    layout->addWidget(page, 1);

    // An action about this sheet out from a screen closed since shows here until it is over.
    // The action may have been started by a screen left since, which reloads nothing when it ends: the news
    // held back meanwhile is read here then.
    followFlights(
        this, [this](const Api::ActionKey &key) { return ofThisSheet(key); },
        [this] {
            // m_pushHeld is cleared by load(), so when the action's own screen has already
            // reloaded, the check below finds nothing held and the month is not read twice.
            refresh();
            if (m_pushHeld && !isBusy())
                load();
        });
    refresh();
    // The start goes through boot() and not load(), because a month can be asked for only once a
    // department is known.
    hrLoadAndFollow(
        this,
        [this]() -> QCoro::Task<> {
            // Held back during an action: the action reloads itself when its answer is in.
            if (!isBusy())
                co_await load();
            else
                m_pushHeld = true;
        },
        [this] { boot(); });
}

HrTabScreen::~HrTabScreen()
{
    // Writes already made still reach the server; the queue goes once they are answered.
    m_queue->release();
}

// The first row stays one line while the window is wide enough; in a narrow one the export button and the
// view switch move under it, still at the right end, and nothing is cut or overlaps.
QWidget *HrTabScreen::buildToolbar()
{
    auto *bar = new QWidget(this);
    auto *rows = new QVBoxLayout(bar);
    rows->setContentsMargins(0, 0, 0, 8);
    // Gets no parent because bar already has rows as its layout, and a widget can have just one;
    // addLayout() below takes it over.
    auto *first = new FlowLayout(nullptr, 10);

    m_deptPicker = new QComboBox(bar);
    m_deptPicker->setObjectName(u"dept"_s);
    m_deptPicker->setPlaceholderText(u"Участок"_s);
    m_deptPicker->setMinimumWidth(220);
    // activated comes from the user's choice alone. refreshDepts() empties and refills the picker
    // at each refresh(), and with currentIndexChanged that refill would itself start a load.
    connect(m_deptPicker, &QComboBox::activated, this,
            [this](int index) { chooseDept(m_deptPicker->itemData(index).toString()); });
    first->addWidget(m_deptPicker);
    first->setAlignment(m_deptPicker, Qt::AlignVCenter);

    // Arrows and label share one widget, so refresh() can hide them together through the label's
    // parent when the month is not known.
    auto *monthPicker = new QWidget(bar);
    auto *months = new QHBoxLayout(monthPicker);
    months->setContentsMargins(0, 0, 0, 0);
    months->setSpacing(10);
    m_prevMonth = new QToolButton(monthPicker);
    m_prevMonth->setObjectName(u"prevMonth"_s);
    m_prevMonth->setArrowType(Qt::LeftArrow);
    connect(m_prevMonth, &QToolButton::clicked, this, [this] { shiftMonth(-1); });
    m_monthLabel = new QLabel(monthPicker);
    m_monthLabel->setObjectName(u"monthLabel"_s);
    m_monthLabel->setMinimumWidth(130);
    m_monthLabel->setAlignment(Qt::AlignCenter);
    m_monthLabel->setFont(Theme::bodyFont(15, QFont::Bold));
    m_nextMonth = new QToolButton(monthPicker);
    m_nextMonth->setObjectName(u"nextMonth"_s);
    m_nextMonth->setArrowType(Qt::RightArrow);
    connect(m_nextMonth, &QToolButton::clicked, this, [this] { shiftMonth(1); });
    months->addWidget(m_prevMonth);
    months->addWidget(m_monthLabel);
    months->addWidget(m_nextMonth);
    first->addWidget(monthPicker);
    first->setAlignment(monthPicker, Qt::AlignVCenter);

    // A tool button used as a label, for its icon beside the text: it takes neither focus nor
    // clicks, which pass through to what lies under it.
    m_chip = new QToolButton(bar);
    m_chip->setObjectName(u"chip"_s);
    m_chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_chip->setFocusPolicy(Qt::NoFocus);
    m_chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    first->addWidget(m_chip);
    first->setAlignment(m_chip, Qt::AlignVCenter);

    auto *end = new QWidget(bar);
    auto *endRow = new QHBoxLayout(end);
    endRow->setContentsMargins(0, 0, 0, 0);
    endRow->setSpacing(10);
    m_exportButton = new QPushButton(hrIcon(HrIcon::Download, Theme::kText, 16), u"Выгрузить"_s, end);
    m_exportButton->setObjectName(u"export"_s);
    m_exportButton->setCursor(Qt::PointingHandCursor);
    connect(m_exportButton, &QPushButton::clicked, this, [this] { exportMonth(); });
    endRow->addWidget(m_exportButton);
    // The view switch stays usable while busy: it only changes what is shown.
    m_dayTab = new QPushButton(u"День"_s, end);
    m_dayTab->setObjectName(u"dayTab"_s);
    m_monthTab = new QPushButton(u"Месяц"_s, end);
    m_monthTab->setObjectName(u"monthTab"_s);
    for (QPushButton *tab : {m_dayTab, m_monthTab}) {
        tab->setCursor(Qt::PointingHandCursor);
        endRow->addWidget(tab);
    }
    connect(m_dayTab, &QPushButton::clicked, this, [this] { setGrid(false); });
    connect(m_monthTab, &QPushButton::clicked, this, [this] { setGrid(true); });
    first->addWidget(end);
    first->setAlignment(end, Qt::AlignRight | Qt::AlignVCenter);
    rows->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setSpacing(8);
    m_norms = new QLabel(bar);
    m_norms->setObjectName(u"norms"_s);
    // refreshNorms() fills this label with the coloured spans made by colored().
    m_norms->setTextFormat(Qt::RichText);
    m_norms->setWordWrap(true);
    m_norms->setFont(Theme::bodyFont(12));
    second->addWidget(m_norms, 1);

    // The six buttons are all created here and stay in the row; refresh() shows or hides each by
    // what the month read allows, so a click handler does not ask again whether the step is
    // permitted.
    m_readyButton = actionButton(u"ready"_s, u"Табель готов"_s, true, Theme::kText, bar);
    connect(m_readyButton, &QPushButton::clicked, this, [this] { ready(); });
    m_rejectButton = actionButton(u"reject"_s, u"Отклонить"_s, false, Theme::kRust, bar);
    connect(m_rejectButton, &QPushButton::clicked, this, [this] { reject(); });
    m_signButton = actionButton(u"sign"_s, u"Подписать"_s, true, Theme::kText, bar);
    connect(m_signButton, &QPushButton::clicked, this, [this] { sign(); });
    m_reopenButton = actionButton(u"reopen"_s, u"Открыть снова"_s, false, Theme::kRust, bar);
    connect(m_reopenButton, &QPushButton::clicked, this, [this] { reopen(); });
    m_planButton = actionButton(u"openPlan"_s, u"Запланировать выходы"_s, false, Theme::kText, bar);
    m_planButton->setIcon(hrIcon(HrIcon::Calendar, Theme::kText, 16));
    connect(m_planButton, &QPushButton::clicked, this, [this] { openPlan(); });
    m_fillPlanButton = actionButton(u"fillFromPlan"_s, u"Заполнить по плану"_s, false, Theme::kText, bar);
    connect(m_fillPlanButton, &QPushButton::clicked, this, [this] { fillFromPlan(); });
    for (QPushButton *button :
         {m_planButton, m_fillPlanButton, m_readyButton, m_rejectButton, m_signButton, m_reopenButton})
        second->addWidget(button);
    rows->addLayout(second);
    return bar;
}

// Finds what to show, then loads it. It reads the departments and the user's own ones, and with a
// sheetId also the place of that sheet. Without a sheetId the first of the user's own departments
// wins, or else the first of the list: own departments empty and a list of A and B opens A. The
// result is kept in m_place, which load() checks before each read.
QCoro::Task<> HrTabScreen::boot()
{
    QPointer self(this);
    // Makes reading() true, so the body shows the progress page until one of the noteRead() calls
    // below settles the place.
    m_place.asked();
    refresh();
    const Api::Result<QList<HrDept>> depts = co_await HrApi::depts(email, true);
    if (!self)
        co_return;
    const Api::Result<QStringList> mine = co_await HrApi::tabRights(email);
    if (!self)
        co_return;
    // Without either list a sheet not asked for by id would open on a department picked blindly, or say
    // there is nobody to keep one for: the failure is said instead. A sheet asked for by id opens all the
    // same.
    if (sheetId <= 0 && (!depts || !mine)) {
        // When both lists failed, the failure of the department list is the one kept and shown.
        !depts ? m_place.noteRead(depts) : m_place.noteRead(mine);
        refresh();
        co_return;
    }
    // Collected in locals and put into the fields together once the reads are over, so a redraw
    // during an await never meets a new department with an old month.
    QString dept;
    int year = m_year;
    int month = m_month;
    if (sheetId > 0) {
        const Api::Result<HrTabPlace> found = co_await TabApi::byId(email, sheetId);
        if (!self)
            co_return;
        // Never another department in its place: an approver opened from a notification would sign the
        // wrong sheet.
        if (m_place.noteRead(found) == ReadStatus::Stage::Shown) {
            dept = found->dept;
            // A year or month of zero in the answer counts as not given, and the current one
            // stays.
            year = found->year > 0 ? found->year : year;
            month = found->month > 0 ? found->month : month;
        }
    } else {
        // Both lists are known to have read here, since a missing one has already returned above
        // for a screen without a sheetId; that is why they are used without a check.
        m_place.noteRead(mine);
        if (!mine->isEmpty())
            dept = mine->first();
        else if (!depts->isEmpty())
            dept = depts->first().name;
    }
    // Reached with a list missing only for a sheet asked for by id (above): its department is the one shown,
    // and the picker offers no other until the lists read.
    m_depts = depts ? *depts : QList<HrDept>();
    m_myDepts = mine ? *mine : QStringList();
    m_dept = dept;
    m_year = year;
    m_month = month;
    // m_day still holds today's number, which the sheet's month may not have: opened on the 31st,
    // a sheet of April shows the 30th.
    m_day = std::clamp(m_day, 1, daysInMonth(m_year, m_month));
    // A sheet asked for that did not open leaves nothing to read: its failure is said until a retry.
    if (m_place.failed()) {
        refresh();
        co_return;
    }
    co_await load();
}

// Reads the month of m_dept and redraws. The ticket lets just the newest read land: after two
// quick changes of department the first answer is dropped, even when it comes last. silent leaves
// out the "asked" state and the redraw before the request, so the screen changes once, when the
// answer is in.
QCoro::Task<> HrTabScreen::load(bool silent)
{
    // Cleared before the request and not after it, so news held back while this read is out still
    // counts afterwards.
    m_pushHeld = false;
    // Without the departments, or the place of the sheet asked for, there is no sheet to ask for: a load (a
    // month arrow, the server's event, «Повторить») reads them again first.
    if (m_place.failed()) {
        co_await boot();
        co_return;
    }
    if (m_dept.isEmpty()) {
        // A read still out for a department chosen earlier must not land on a screen that has
        // none.
        m_loads.invalidate();
        refresh();
        co_return;
    }
    QPointer self(this);
    const auto ticket = m_loads.take();
    if (!silent) {
        m_sheet.asked();
        refresh();
    }
    const Api::Result<HrTabMonth> month = co_await TabApi::month(email, m_dept, m_year, m_month);
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    // After a failed refresh the old month stays on screen, so the failure needs a message of its
    // own. A first read that fails is told by refreshBody() on the message page instead.
    if (m_sheet.take(month) == ReadStatus::Stage::FailedRefresh)
        showRefreshFailed(this, m_sheet.failure().kind);
    refresh();
}

// A sheet counts as being read only while a department is set; without one there is no request
// that could end the wait.
bool HrTabScreen::reading() const
{
    return m_place.underWay() || (!m_dept.isEmpty() && m_sheet.underWay());
}

void HrTabScreen::err(const QString &text)
{
    showMessage(this, text, {.time = MessageTime::kLong});
}

void HrTabScreen::okMsg(const QString &text)
{
    showMessage(this, text);
}

QCoro::Task<> HrTabScreen::exportMonth()
{
    QPointer self(this);
    const std::optional<QString> format = co_await askExportFormat(this, u"Как выгрузить табель?"_s);
    if (!self || !format)
        co_return;
    // While this is set isBusy() is true: the month arrows, the picker and the export button are
    // off, and server news is held back instead of reloading the month during the export.
    setExporting(true);
    std::optional<QString> text;
    if (*format == QLatin1StringView(kExportExcel))
        text = saveTabExcel(this, data(), m_dept, m_month, email, m_year);
    else
        text = co_await printTabMonth(data(), m_dept, m_month, email, m_year);
    // The save dialog runs its own event loop, and the opener is waited for: the screen may have been closed
    // meanwhile.
    if (!self)
        co_return;
    setExporting(false);
    // No text means there is nothing to tell, so no message appears.
    if (text)
        okMsg(*text);
}

// Before the first read, and after forget(), this is an empty month, so callers can use it without
// checking. The reference points into m_sheet, which the next read may replace: code that needs
// the values after an await copies them first, as fillDay() does.
const HrTabMonth &HrTabScreen::data() const
{
    static const HrTabMonth none;
    return m_sheet.hasValue() ? m_sheet.value() : none;
}

void HrTabScreen::chooseDept(const QString &dept)
{
    // The old sheet is dropped so that its people are not shown under the new department's name.
    // Choosing the same department again keeps the sheet on screen and reads it anew.
    if (dept != m_dept)
        m_sheet.forget();
    m_dept = dept;
    // The department chosen by hand is the place a sheet asked for by id could not tell.
    if (m_place.failed())
        m_place.noteRead(Api::Result<QString>(dept));
    // With m_place no longer failed, load() asks for the month directly. Otherwise it would run
    // boot(), which sets m_dept itself and would undo the choice.
    load();
}

void HrTabScreen::shiftMonth(int step)
{
    // The wrap sets the month to 12 or 1 and moves the year by one, which is right for single
    // steps: January 2024 with -1 gives 0, hence December 2023.
    int month = m_month + step;
    int year = m_year;
    if (month < 1) {
        month = 12;
        --year;
    } else if (month > 12) {
        month = 1;
        ++year;
    }
    m_year = year;
    m_month = month;
    // From 31 March a step forward gives 30 April. The earlier number is not remembered, so the
    // next step opens 30 May.
    m_day = std::clamp(m_day, 1, daysInMonth(m_year, m_month));
    // Without this the previous month would stay in the body under the new month's label until the
    // answer came; now the progress page shows.
    m_sheet.forget();
    load();
}

void HrTabScreen::setExporting(bool exporting)
{
    m_exporting = exporting;
    refresh();
}

// True during an export as well as during an action on this sheet. The export is not in the flight
// register, so it needs a flag of its own.
bool HrTabScreen::isBusy() const
{
    return m_exporting || actionOut();
}

// Asks the register shared by all screens, so an action started from another screen on the same
// sheet counts too.
bool HrTabScreen::actionOut() const
{
    return Api::Flights::instance().anyUnderWay(
        [this](const Api::ActionKey &key) { return ofThisSheet(key); });
}

// Tells whether a running action concerns what is shown. The four steps are keyed by sheet id and
// match only once a sheet is read. A day's key must begin with the department and its bar, so that
// "A" does not match "AB|...", and its date must begin with the month shown: for March 2024 the
// first eight characters are "2024-03-".
bool HrTabScreen::ofThisSheet(const Api::ActionKey &key) const
{
    static const QStringList steps{u"hr.tab.ready"_s, u"hr.tab.sign"_s, u"hr.tab.reject"_s,
                                   u"hr.tab.reopen"_s};
    if (steps.contains(key.action))
        return m_sheet.hasValue() && key.record == QString::number(data().sheet.id);
    // Must be built just as fillFromPlan() builds it, with no leading zero in the month:
    // "Dept|2024-3".
    if (key.action == u"hr.tab.plan-fill")
        return key.record == u"%1|%2-%3"_s.arg(m_dept).arg(m_year).arg(m_month);
    // A day of the month shown: "department|employee|yyyy-MM-dd".
    return key.action == u"hr.tab.day" && key.record.startsWith(m_dept + u'|') &&
           key.record.section(u'|', -1).startsWith(ymdOf(m_year, m_month, 1).left(8));
}

// The common path of the sheet's steps: runAction() sends request and settles the outcome, then
// one of three successes is told and the month is read again. onSuccess runs only when the
// server's answer came and named no missing plan, and only while the screen still exists, so a
// report may use the screen without a check.
QCoro::Task<> HrTabScreen::runStep(Api::ActionKey key, Request request, Api::DoneLook look, Report onSuccess)
{
    QPointer self(this);
    // runAction() passes on just success or failure, so the content of the answer is put aside
    // here. It stays empty when no answer came, and a success with an empty step is told in
    // general words below.
    std::optional<HrTabStep> step;
    const ActionSend send = [self, request, &step](Api::Flight &flight) -> QCoro::Task<Api::Result<>> {
        // Taken: the sheet shows it out at once, not only once the register's news is in.
        if (self)
            self->refresh();
        const Api::Result<HrTabStep> answer = co_await request(flight);
        if (answer)
            step = *answer;
        co_return answer.map([](const HrTabStep &) {});
    };
    const ActionTold told = [self](const QString &words) {
        if (self)
            self->okMsg(words);
    };
    const Api::Result<> answer = co_await runAction(this, key, send, look, told);
    if (!self)
        co_return;
    // An error without words is passed over in silence, but the month is still reloaded below.
    if (!answer) {
        if (!answer.error().words.isEmpty())
            err(answer.error().words);
    } else if (!step) {
        // No answer came, and the sheet read since shows the step made.
        okMsg(QString::fromUtf8(Api::kActionDone));
    } else if (step->planMissing) {
        // The step was not made because people lack a plan. The dialog names them, and true means
        // the user wants to plan now.
        const bool plan = co_await showPlanMissing(this, *step->planMissing);
        if (!self)
            co_return;
        if (plan) {
            // planDialog() does not reload by itself; the load() at the end of this method brings
            // in both the new plan and the sheet.
            co_await planDialog();
            if (!self)
                co_return;
        }
    } else {
        onSuccess(*step);
    }
    // Reached after a failure as well as a success: the sheet may have changed on the server in
    // either case.
    co_await load();
}

// Takes the status the sheet has now, so it must be called before the request is sent. Built
// later, it could start from the status already moved and would have no change to find.
Api::DoneLook HrTabScreen::statusMoved() const
{
    return TabApi::statusMovedLook(email, m_dept, m_year, m_month, data().sheet.status);
}

// Asks before sending, because whoever hands the sheet in cannot take it back alone; refusing
// leaves everything as it is.
QCoro::Task<> HrTabScreen::ready()
{
    QPointer self(this);
    const QString title = u"Сдать табель на проверку?"_s;
    const QString text =
        u"После сдачи месяц закроется для правок и уйдёт на техническую проверку. Вернуть его "
        u"сможет только проверяющий."_s;
    const QString yes = u"Сдать табель"_s;
    const bool sure = co_await askQuestion(this, title, text, yes);
    if (!self || !sure)
        co_return;
    const qint64 id = data().sheet.id;
    // The request gets copies of the id and the email and holds no pointer to the screen, so it
    // does not depend on the screen staying open.
    const QString actor = email;
    const Api::ActionKey key{u"hr.tab.ready"_s, QString::number(id)};
    const Request request = [actor, id](Api::Flight &flight) { return TabApi::ready(flight, actor, id); };
    const Api::DoneLook look = statusMoved();
    const Report report = [this](const HrTabStep &) {
        okMsg(u"Табель сдан. Уведомление ушло на техническую проверку."_s);
    };
    co_await runStep(key, request, look, report);
}

// Sends at once, without a question. The answer's status tells the two outcomes apart: "closed"
// after the last signature, anything else when the sheet goes on to the next stage.
QCoro::Task<> HrTabScreen::sign()
{
    const qint64 id = data().sheet.id;
    const QString actor = email;
    const Api::ActionKey key{u"hr.tab.sign"_s, QString::number(id)};
    const Request request = [actor, id](Api::Flight &flight) { return TabApi::sign(flight, actor, id); };
    const Api::DoneLook look = statusMoved();
    const Report report = [this](const HrTabStep &answer) {
        okMsg(answer.status == u"closed" ? u"Табель закрыт."_s
                                         : u"Подписано. Табель ушёл дальше по маршруту."_s);
    };
    co_await runStep(key, request, look, report);
}

QCoro::Task<> HrTabScreen::reject()
{
    const QString hint = u"Что исправить"_s;
    const QString text =
        u"Табель вернётся начальнику участка, а все подписи, которые уже стояли, будут сброшены — "
        u"они относились к другим цифрам."_s;
    const QString title = u"Отклонить табель"_s;
    co_await sendBack(hint, text, title, u"hr.tab.reject"_s, &TabApi::reject);
}

QCoro::Task<> HrTabScreen::reopen()
{
    const QString hint = u"Причина, по которой табель открывают снова"_s;
    const QString text =
        u"Закрытый месяц — это уже посчитанные деньги. Действие останется в журнале, а все три "
        u"подписи придётся собрать заново."_s;
    const QString title = u"Открыть табель снова"_s;
    co_await sendBack(hint, text, title, u"hr.tab.reopen"_s, &TabApi::reopen);
}

// Shared by reject() and reopen(), which differ in their words, their key and the call passed as
// action. A dismissed reason dialog sends nothing. name must be one of the steps listed in
// ofThisSheet(), or the sheet would not show the action as under way.
QCoro::Task<> HrTabScreen::sendBack(QString hint, QString text, QString title, QString name,
                                    ReasonedAction action)
{
    QPointer self(this);
    ReasonDialog::Options options{.title = title, .text = text, .hint = hint};
    const auto reason = co_await ReasonDialog::ask(this, std::move(options));
    if (!self || !reason)
        co_return;
    const qint64 id = data().sheet.id;
    const QString why = *reason;
    // No message on success: the reload shows the new stage (and a rejection's banner).
    const QString actor = email;
    const Api::ActionKey key{name, QString::number(id)};
    const Request request = [actor, id, why, action](Api::Flight &flight) {
        return action(flight, actor, id, why);
    };
    const Api::DoneLook look = statusMoved();
    const Report report = [](const HrTabStep &) {};
    co_await runStep(key, request, look, report);
}

QCoro::Task<> HrTabScreen::fillFromPlan()
{
    QPointer self(this);
    const QString title = u"Заполнить факт по плану?"_s;
    const QString text =
        u"В пустые дни встанут запланированные часы. Уже проставленные часы, буквы и выходы из "
        u"больничного НЕ изменятся — кнопка заполняет только пустое.\n\nЗапланированные выходные "
        u"останутся пустыми клетками."_s;
    const QString yes = u"Заполнить"_s;
    const bool sure = co_await askQuestion(this, title, text, yes);
    if (!self || !sure)
        co_return;
    // The key and the request are both made from these copies, so they name the same department
    // and month whatever the screen shows later.
    const QString dept = m_dept;
    const int year = m_year;
    const int month = m_month;
    const QString actor = email;
    // Filling touches only empty days, and no read tells a fill made from one with nothing to fill.
    const Api::ActionKey key{u"hr.tab.plan-fill"_s, u"%1|%2-%3"_s.arg(dept).arg(year).arg(month)};
    const Request request = [actor, dept, year, month](Api::Flight &flight) {
        return TabApi::planFill(flight, actor, dept, year, month);
    };
    const Api::DoneLook none;
    const Report report = [this](const HrTabStep &answer) {
        // Zero is a success too: the server found no empty day with a plan, and the message says
        // so instead of reporting a fill.
        const qint64 filled = answer.filled;
        okMsg(filled == 0 ? u"Пустых дней с планом не нашлось — менять было нечего."_s
                          : u"Заполнено дней: "_s + QString::number(filled) + u"."_s);
    };
    co_await runStep(key, request, none, report);
}

// Draws the screen from the fields and the flight register and asks the server for nothing, so it
// can be called after any change of state: a read begun or ended, an action taken or over, an
// export.
void HrTabScreen::refresh()
{
    refreshDepts();
    m_monthLabel->setText(hrMonthName(m_month) + u" "_s + QString::number(m_year));
    // The month of a sheet asked for that did not open is not known: today's would pass for it.
    m_monthLabel->parentWidget()->setVisible(!(sheetId > 0 && m_place.failed()));
    m_prevMonth->setEnabled(!isBusy());
    m_nextMonth->setEnabled(!isBusy());
    refreshChip();
    refreshNorms();
    // The fill button needs more than the right to plan: at least one employee must have a planned
    // day, or there would be nothing to fill from.
    const bool planned =
        data().canPlan && std::any_of(data().plan.cbegin(), data().plan.cend(),
                                      [](const HrTabPlanDays &days) { return !days.isEmpty(); });
    m_planButton->setVisible(data().canPlan);
    m_fillPlanButton->setVisible(planned);
    m_readyButton->setVisible(data().canReady);
    m_rejectButton->setVisible(data().canReject);
    m_signButton->setVisible(data().canSign);
    m_reopenButton->setVisible(data().canReopen);
    // One running action on the sheet is shown on all six buttons, not just on the one pressed,
    // since they all work on the same sheet.
    const bool out = actionOut();
    for (QPushButton *button :
         {m_planButton, m_fillPlanButton, m_readyButton, m_rejectButton, m_signButton, m_reopenButton})
        showUnderWay(button, out, !m_exporting);
    // A month that did not read gives nothing to export.
    m_exportButton->setEnabled(!isBusy() && m_sheet.hasValue());
    refreshSwitch();
    const HrTabSheet &sheet = data().sheet;
    m_banner->setVisible(sheet.wasRejected());
    m_banner->setText(u"↶  Табель возвращён на исправление: "_s + sheet.rejectReason +
                      (sheet.rejectBy.isEmpty() ? QString() : u"   ·   "_s + sheet.rejectBy));
    refreshBody();
}

void HrTabScreen::refreshDepts()
{
    m_deptPicker->clear();
    const QIcon dot = redDot();
    bool listed = false;
    for (const HrDept &dept : m_depts) {
        m_deptPicker->addItem(m_myDepts.contains(dept.name) ? dot : QIcon(), dept.name, dept.name);
        listed = listed || dept.name == m_dept;
    }
    // A sheet opened by id may belong to a department that has no people now: it is still the one shown.
    if (!listed && !m_dept.isEmpty())
        m_deptPicker->addItem(m_myDepts.contains(m_dept) ? dot : QIcon(), m_dept, m_dept);
    // findData() gives -1 when no department is set, and the picker then shows its placeholder.
    m_deptPicker->setCurrentIndex(m_deptPicker->findData(m_dept));
    m_deptPicker->setEnabled(!isBusy());
}

// A closed sheet gets a lock in the secondary colour, a draft a clock in rust, and a sheet on
// review a clock in the accent colour with its stage and step, such as step 2 of 3.
void HrTabScreen::refreshChip()
{
    // No status is guessed for a sheet that was not read.
    m_chip->setVisible(m_sheet.hasValue());
    const HrTabSheet &sheet = data().sheet;
    QColor color = Theme::kAccent;
    QString text;
    if (sheet.isClosed()) {
        color = Theme::kTextSecondary;
        text = u"Закрыт"_s;
    } else if (sheet.isDraft()) {
        color = Theme::kRust;
        text = u"Заполняется"_s;
    } else {
        text = sheet.stageName() + u"  ·  шаг "_s + QString::number(sheet.step()) + u" из 3"_s;
    }
    m_chip->setText(text);
    m_chip->setIcon(hrIcon(sheet.isClosed() ? HrIcon::Lock : HrIcon::Clock, color, 16));
    m_chip->setStyleSheet(
        u"QToolButton { color: %1; border: 1px solid %1; border-radius: 12px; padding: 3px 10px; }"_s.arg(
            Theme::css(color)));
}

// Builds one line from up to three parts: the month's hours, a warning about an unfilled calendar
// and a warning about missing plans. Hours of zero or less are shown as not set.
void HrTabScreen::refreshNorms()
{
    m_norms->setVisible(m_sheet.hasValue());
    if (!m_sheet.hasValue())
        return;
    QString html =
        colored(u"Норма часов месяца (оклад): "_s +
                    (data().normHours > 0 ? HrTabDay::showHours(data().normHours) : u"не задана"_s),
                Theme::kTextSecondary);
    if (!data().missingNorms().isEmpty())
        html += u" "_s + colored(u"· календарь не заполнен — Справочники → Производственный календарь"_s,
                                 Theme::kRust);
    // missingPlan() and the field planMissing are two different lists. When a plan is required and
    // planMissing has people in it, the bold warning built from that field wins; otherwise the
    // milder one counts missingPlan(). The two never appear together.
    const int missingPlan = int(data().missingPlan().size());
    if (data().planRequired && !data().planMissing.isEmpty())
        html += u" "_s + colored(u"· БЕЗ ПЛАНА ТАБЕЛЬ НЕ ПРИМУТ: не запланированы "_s +
                                     QString::number(data().planMissing.size()) + u" чел."_s,
                                 Theme::kRust, true);
    else if (missingPlan > 0)
        html += u" "_s + colored(u"· выходы не запланированы: "_s + QString::number(missingPlan) + u" чел."_s,
                                 Theme::kRust);
    m_norms->setText(html);
    m_norms->setProperty("plainText", m_norms->text());
}

// Picks the page of the body, and the order of the checks matters: a month at hand comes before
// failures, so a failed refresh does not hide it, and a failed place comes before an empty
// department list, which would otherwise be taken for having no staff.
void HrTabScreen::refreshBody()
{
    // A month shown stays through its refresh; only a month not shown yet waits behind the progress.
    if (reading() && !m_sheet.hasValue()) {
        m_body->setCurrentWidget(m_progress);
        return;
    }
    QString text;
    QColor color = Theme::kTextSecondary;
    // Hidden first, so a retry button left from an earlier failure does not stay under a message
    // that has nothing to retry; the failing branches show it again.
    m_retry->hide();
    if (!m_dept.isEmpty() && m_sheet.hasValue()) {
        if (!data().employees.isEmpty()) {
            if (m_grid) {
                // Just the view on top gets the month. The other one may hold an older state until
                // setGrid() switches to it, which comes through here again.
                m_gridView->showMonth(data(), m_year, m_month);
                m_body->setCurrentWidget(m_gridView);
            } else {
                m_dayView->showMonth(data(), m_year, m_month, m_day, isBusy());
                m_body->setCurrentWidget(m_dayView);
            }
            return;
        }
        text = u"За этим участком не числится ни одного сотрудника.\n\nУчасток проставляется в карточке "
               u"человека: "
               u"Кадры → Сотрудники."_s;
    } else if (!m_dept.isEmpty()) {
        // The fixed words cover a sheet that is neither read nor failed, for which there is no
        // failure to quote.
        text = m_sheet.failed() ? m_sheet.failure().words : u"Табель не загрузился."_s;
        color = Theme::kAccent;
        m_retry->show();
    } else if (m_place.failed() && sheetId <= 0) {
        text = u"Список участков не загрузился. "_s + m_place.failure().words;
        color = Theme::kAccent;
        m_retry->show();
    } else if (m_place.failed()) {
        text = u"Табель не открылся: "_s + m_place.failure().words +
               u"\n\nУчасток не выбран. Выберите его вверху слева."_s;
        color = Theme::kAccent;
        m_retry->show();
    } else if (m_depts.isEmpty() && m_place.hasValue()) {
        // Reached only when the place was read, so an empty list here really means that no
        // department has people.
        text =
            u"Табель вести не на кого.\n\nНи за одним участком не числится ни одного работающего сотрудника. "
            u"Заведите людей: Кадры → Сотрудники, либо через «Приём и увольнение сотрудников».\n\n"
            u"Производственный календарь при этом трогать не нужно — норма часов подтянется сама, как только "
            u"появятся люди."_s;
    } else {
        text = u"Участок не выбран. Выберите его вверху слева."_s;
    }
    m_message->setText(text);
    setTextColor(m_message, color);
    m_body->setCurrentWidget(m_message->parentWidget());
}

// The whole month is already in m_sheet, so another day needs a redraw of the body and no request.
void HrTabScreen::setDayNumber(int day)
{
    m_day = std::clamp(day, 1, daysInMonth(m_year, m_month));
    refreshBody();
}

QCoro::Task<> HrTabScreen::pickDay()
{
    QPointer self(this);
    const QDateTime first(QDate(m_year, m_month, 1), QTime());
    const QDateTime initial(QDate(m_year, m_month, m_day), QTime());
    const QDateTime last(QDate(m_year, m_month, daysInMonth(m_year, m_month)), QTime());
    const QString title = u"День табеля"_s;
    const auto chosen = co_await pickDateDoubleClick(this, first, initial, last, title);
    // The month may have changed while the picker was open. A day of another month is dropped,
    // since its number alone would pick the wrong date: 15 March must not become 15 April.
    if (self && chosen && chosen->date().year() == m_year && chosen->date().month() == m_month)
        setDayNumber(chosen->date().day());
}

// Edits a day through the dialog, then the leave question, then setDay(); giving up at either of
// the first two writes nothing. ymd is taken by value because the callers pass a temporary or a
// signal's argument, which is gone once the coroutine waits.
QCoro::Task<> HrTabScreen::editCell(int row, QString ymd)
{
    if (row < 0 || row >= data().employees.size())
        co_return;
    // Refused before the dialog opens, so nobody fills it in for nothing. setDay() claims the same
    // key again, because another write can begin while the dialog is open.
    if (Api::Flights::instance().underWay(
            {u"hr.tab.day"_s, dayRecord(m_dept, data().employees.at(row).id, ymd)})) {
        err(kCellUnderWay);
        co_return;
    }
    QPointer self(this);
    // A copy, since a reload during the dialog may replace the list it comes from.
    const HrEmployee employee = data().employees.at(row);
    const HrTabDay *record = data().dayAt(employee.id, ymd);
    auto *dialog = new HrTabCellDialog(employee.fio, ymd, record, employee.isCasual(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    // With WA_DeleteOnClose the dialog may be gone when the coroutine resumes, so its result is
    // read through a guarded pointer. A dialog closed without a result ends the edit.
    QPointer<HrTabCellDialog> watched(dialog);
    co_await DialogClosed(dialog);
    if (!self || !watched || !watched->result())
        co_return;
    const HrTabCellResult result = *watched->result();
    const auto action = co_await askLeave(employee, ymd, result.mark, result.hours, result.night);
    if (!self || !action)
        co_return;
    const HrTabDayEdit edit{employee.id, ymd, result.hours, result.night, result.mark, *action, result.comp};
    co_await setDay(edit);
}

// Turns the user's answers into the leave action sent with the day. No value means the edit is
// given up, while an empty string means it is written with no leave action. For YesNo, yes gives
// "open" and no gives the edit up; for Erase, yes gives "close" and no the empty string; for the
// remaining kinds, yes gives "close" and no gives "keep" after a notice.
QCoro::Task<std::optional<QString>> HrTabScreen::askLeave(HrEmployee employee, QString ymd, QString mark,
                                                          double hours, double night)
{
    using Kind = HrLeaveQuestion::Kind;
    QPointer self(this);
    const HrLeaveQuestion q =
        hrLeaveQuestion(data().openLeave(employee.id), employee.fio, ymd, mark, hours, night);
    if (q.kind == Kind::None)
        co_return q.action;
    const bool yes = co_await askQuestion(this, q.title, q.text, q.yes, q.no);
    if (!self)
        co_return std::nullopt;
    if (yes)
        co_return q.kind == Kind::YesNo ? u"open"_s : u"close"_s;
    if (q.kind == Kind::YesNo)
        co_return std::nullopt;
    if (q.kind == Kind::Erase)
        co_return QString();
    const QString title = u"День пойдёт по повышенной ставке"_s;
    const QString understood = u"Понятно"_s;
    // Shown before "keep" is returned, so the user has read what refusing means for the day's pay
    // before it is written.
    co_await tellNotice(this, title, q.notice, understood, Theme::kRust);
    if (!self)
        co_return std::nullopt;
    co_return u"keep"_s;
}

// Writes one day: claims its key, sends it through m_queue, settles an unclear outcome and reads
// the month again. The edit is taken by value, because markChip() and compChip() start this
// without waiting for it.
QCoro::Task<> HrTabScreen::setDay(HrTabDayEdit edit)
{
    QPointer self(this);
    const QString dept = m_dept;
    // Built outside the coroutine's awaited call: GCC 12 destroys braced temporaries there twice.
    const Api::ActionKey key{u"hr.tab.day"_s, dayRecord(dept, edit.empId, edit.ymd)};
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self)
        co_return;
    if (!flight) {
        // takeFlight() can also come back empty when no write of this day is out; the message
        // would be untrue then, so it is not shown.
        if (Api::Flights::instance().underWay(key))
            err(kCellUnderWay);
        co_return;
    }
    // The flight is held from here on, so isBusy() is now true and the redraw shows it before the
    // answer comes.
    refresh();
    const Api::Result<> answer = co_await m_queue->write(*flight, dept, edit);
    if (!self)
        co_return;
    // The server may have written the day all the same: the sheet is read again before the day is offered
    // again, so a value it holds stays on screen.
    const ActionTold told = [this](const QString &words) { okMsg(words); };
    const Api::DoneLook look = TabApi::dayWrittenLook(email, dept, edit);
    const Api::Result<> ran = co_await settleAction(this, *flight, answer, look, told);
    if (!self || (!ran && !saysSomething(ran)))
        co_return;
    // Given up before the reload: while it is held isBusy() stays true, and the redraw at the end
    // of load() would still show the sheet as busy.
    flight.reset();
    if (!ran)
        err(ran.error().words);
    // Silent, so the month shown changes once, when the new values are in.
    co_await load(true);
}

// Sets a mark on the day shown, or clears it when the same mark is chosen already. Hours go as
// zero either way, because a mark takes their place, and the leave action is empty, as no leave
// question is asked here. row must be a valid index into data().employees.
void HrTabScreen::markChip(int row, const QString &mark)
{
    const HrEmployee &employee = data().employees.at(row);
    const QString ymd = ymdOf(m_year, m_month, m_day);
    const HrTabDay *record = data().dayAt(employee.id, ymd);
    const bool chosen = record && record->mark == mark;
    // A compensatory flag set earlier survives a change of mark, except for "О", which drops it.
    const bool kept = record && record->compLeave && mark != u"О";
    // Not awaited: a QCoro task starts at once and goes on by itself after this method returns.
    setDay(HrTabDayEdit{employee.id, ymd, 0, 0, chosen ? QString() : mark, QString(), kept});
}

void HrTabScreen::compChip(int row)
{
    const HrEmployee &employee = data().employees.at(row);
    const QString ymd = ymdOf(m_year, m_month, m_day);
    const HrTabDay *record = data().dayAt(employee.id, ymd);
    // Flips the flag and sends the other values back as they were, since the edit carries the
    // whole day and zeros would wipe the hours. A day without a record gets one that holds nothing
    // but the flag.
    setDay(record ? HrTabDayEdit{employee.id, ymd, record->hours, record->nightHours, record->mark, QString(),
                                 !record->compLeave}
                  : HrTabDayEdit{employee.id, ymd, 0, 0, QString(), QString(), true});
}

// Gives eight hours on one day to each employee whose day is still free, one write after another,
// and passes over the dismissed and those on an open leave. Once it is through, a single message
// sums up the filled and the skipped, and the month is reloaded.
QCoro::Task<> HrTabScreen::fillDay(QString ymd)
{
    QPointer self(this);
    // Taken now: the fill goes on to the end even when the screen closes meanwhile.
    const HrTabMonth month = data();
    QPointer<HrTabWriteQueue> queue = m_queue;
    const QString dept = m_dept;
    const auto fireDay = [](const HrEmployee &e) { return HrEmployee::parseDate(e.fireDate); };
    const QDate day = HrEmployee::parseDate(ymd).value_or(QDate());
    int filled = 0;
    int skipped = 0;
    for (const HrEmployee &employee : month.employees) {
        const HrTabDay *record = month.dayAt(employee.id, ymd);
        // A day is free when it has no record, or when its record is blank but for the
        // compensatory flag. Whatever else is recorded there is left alone.
        if (record && !(record->isBlank() && record->compLeave))
            continue;
        // No pay for days after a dismissal.
        if (employee.isFired()) {
            // The day of dismissal itself is still filled: for someone dismissed on the 10th, the
            // 10th gets hours and the 11th does not. A dismissal whose date cannot be read is
            // passed over.
            const auto fired = fireDay(employee);
            if (!fired || day > *fired)
                continue;
        }
        const HrLeaveOpen *open = month.openLeave(employee.id);
        // Dates written year first compare as text in calendar order when they are equally long.
        // With a leave open from 2024-03-10, the 9th is filled and the 10th is skipped. A start of
        // another length cannot be compared, so it counts as covering the day.
        if (open && !(open->startYmd.size() == ymd.size() && ymd < open->startYmd)) {
            ++skipped;
            continue;
        }
        // A record that gets this far is always the blank one with the compensatory flag, so
        // "record exists" is the same as "keep the flag".
        const HrTabDayEdit edit{employee.id, ymd, 8, 0, QString(), QString(), record != nullptr};
        // The queue may be gone after an await, once the screen has released it, so it is checked
        // before each use.
        if (!queue)
            co_return;
        // Built outside the coroutine's awaited call: GCC 12 destroys braced temporaries there twice.
        const Api::ActionKey key{u"hr.tab.day"_s, dayRecord(dept, employee.id, ymd)};
        std::optional<Api::Flight> flight = co_await takeFlight(this, key);
        if (!queue)
            co_return;
        if (!flight) {
            ++skipped;
            continue;
        }
        const Api::Result<> answer = co_await queue->write(*flight, dept, edit);
        // The first failure ends the run. Days written before it stay written, and the reload
        // shows how far it got.
        if (!answer) {
            if (!self)
                co_return;
            err(answer.error().words);
            co_await load();
            co_return;
        }
        ++filled;
    }
    if (!self)
        co_return;
    QString text = filled > 0 ? u"Проставлено восемь часов: "_s + QString::number(filled) + u" чел."_s
                              : u"Все дни уже заполнены — ничего не изменилось."_s;
    if (skipped > 0)
        text += u" Пропущено на больничном или в отпуске: "_s + QString::number(skipped) +
                u" чел. — им проставьте руками, программа спросит про закрытие."_s;
    okMsg(text);
    co_await load();
}

// Both views draw the same month from m_sheet, so switching asks the server for nothing and works
// during an action as well.
void HrTabScreen::setGrid(bool grid)
{
    m_grid = grid;
    refreshSwitch();
    refreshBody();
}

void HrTabScreen::refreshSwitch()
{
    for (QPushButton *tab : {m_dayTab, m_monthTab}) {
        // True for the day tab when m_grid is false (false == false) and for the month tab when it
        // is true, so exactly one tab is highlighted.
        const bool chosen = (tab == m_monthTab) == m_grid;
        tab->setStyleSheet(
            chosen
                ? u"QPushButton { background: %1; color: %2; border: none; border-radius: 6px; padding: 6px "
                  u"14px; font-weight: bold; }"_s.arg(Theme::css(Theme::kAccent), Theme::css(Theme::kText))
                : u"QPushButton { background: transparent; color: %1; border: 1px solid %2; border-radius: "
                  u"6px; padding: 6px 14px; }"_s.arg(Theme::css(Theme::kTextSecondary),
                                                     Theme::css(Theme::kBorder)));
    }
}

void HrTabScreen::skudDayInfo(int employee, const QString &ymd)
{
    if (employee < 0 || employee >= data().employees.size())
        return;
    const HrEmployee &person = data().employees.at(employee);
    // The entry is looked up through the grid's model; when it has none for that person and day,
    // the click does nothing.
    if (const HrSkudDay *day = m_gridView->model()->skudDay(person, ymd))
        openSkudDayInfo(this, person.fio, *day);
}

// Reloads however the dialog was closed, since its result is not asked for.
QCoro::Task<> HrTabScreen::openPlan()
{
    QPointer self(this);
    co_await planDialog();
    if (self)
        co_await load();
}

// Opens the plan and waits until it closes, leaving the reload to the caller: openPlan() does it
// at once, runStep() as its last step.
QCoro::Task<> HrTabScreen::planDialog()
{
    auto *dialog = new HrTabPlanDialog(email, m_dept, m_year, m_month, data().employees, data().plan, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    co_await DialogClosed(dialog);
}
