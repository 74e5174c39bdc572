/*
 * Shows the cash desk to one user: balance, totals, a feed that can be narrowed to a period, and
 * for those who may manage it a form for posting money in or out. load() reads the desk and then
 * the staff, stores both, fills the feed model and ends in render(), which redraws from stored
 * state and requests nothing. A posting goes from add() through the signature and the request to
 * posted(), with settlePosting() in between when the answer leaves its outcome open. Coroutines
 * that go on using the screen after a wait first test a QPointer, since the screen may have been
 * closed meanwhile.
 */
#include "finance/cash_screen.h"

#include "core/net/action.h"
#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
#include "core/ui/accent_frame.h"
#include "core/ui/divider_line.h"
#include "core/ui/flow_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/navigator.h"
#include "core/ui/read_failed_line.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "core/ui/under_way.h"
#include "core/ui/vertical_scroll.h"
#include "finance/cash_api.h"
#include "finance/cash_feed.h"
#include "finance/cash_form.h"
#include "finance/cash_month_dialog.h"
#include "finance/cash_period.h"
#include "finance/cash_salary.h"
#include "finance/cash_screen_frame.h"
#include "finance/cash_sheet_screen.h"
#include "finance/cash_sign_viewer.h"
#include "finance/cash_text.h"
#include "hr/hr_api.h"
#include "hr/hr_staff_api.h"
#include "shared/money.h"
#include "shared/q_date_picker.h"
#include "shared/signature_pad.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// These names go both into the keys under which actions start and into actions(), which busy()
// asks about. A new action that should shut the form has to be added there as well.
constexpr auto kPosting = "cash.add";
constexpr auto kSheetOpen = "cash.sheet.open";
constexpr int kFormWidth = 480;
// In a narrow window the form gives up width down to this, so that the feed keeps room for names and sums.
constexpr int kFormMinWidth = 340;
constexpr int kFeedMinWidth = 420;
// Taken off the window's width together with the feed's minimum when resizeEvent works out the
// form's width.
constexpr int kPageMargins = 40;

// The highest operation id in the state, or 0 when it has none. The order of the list does not
// matter.
qint64 newestOp(const CashState &state)
{
    qint64 newest = 0;
    for (const CashOp &op : state.ops)
        newest = std::max(newest, op.id);
    return newest;
}

QString figure(bool known, const Api::Read<double> &amount)
{
    // The dash stands for a desk that has not been read. In a desk that has, a single unread
    // amount is left to rubFull to show.
    return known ? rubFull(amount) : u"—"_s;
}

QPushButton *smallButton(const QString &text, QWidget *parent, const QString &name)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Midnight in local time, because the date picker takes date-times while the period is kept in
// whole days.
QDateTime dayStart(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

} // namespace

// Builds the whole page before the first render(), which touches the form, the feed, the chips and
// the filter buttons and so needs all of them to exist.
CashScreen::CashScreen(const QString &email, QWidget *parent)
    : QWidget(parent), email(email), m_model(new CashFeedModel(this))
{
    const CashScreenFrame frame = buildCashScreenFrame(this, u"Касса"_s);
    m_body = frame.body;
    // The page's own retry switches to the loading view first; the retry in the load line below
    // does not, so the figures already shown stay in view.
    connect(m_body, &LoadStatePage::retryRequested, this, [this] {
        m_body->showLoading();
        load();
    });
    QWidget *page = frame.page;
    QVBoxLayout *pageLayout = frame.pageLayout;
    pageLayout->addWidget(balanceBar());
    // What a refresh of the desk or a read of the people failed with, over what stays shown, with a retry.
    m_loadLine = new ReadFailedLine(page, u"loadErrorLine"_s, u"loadRetry"_s);
    connect(m_loadLine, &ReadFailedLine::retryRequested, this, [this] { load(); });
    pageLayout->addWidget(m_loadLine);
    pageLayout->addWidget(filterBar());

    auto *work = new QHBoxLayout;
    work->setSpacing(0);
    m_formColumn = new QWidget(page);
    m_formColumn->setObjectName(u"formColumn"_s);
    m_formColumn->setFixedWidth(kFormWidth);
    auto *formLayout = new QHBoxLayout(m_formColumn);
    formLayout->setContentsMargins(0, 0, 12, 0);
    // A window too low for the whole form scrolls it rather than squeezing its fields onto each other.
    QScrollArea *formScroll = verticalScroll(m_formColumn);
    // Made without a parent because the scroll area takes it over in setWidget.
    m_form = new CashForm;
    formScroll->setWidget(m_form);
    formLayout->addWidget(formScroll);
    formLayout->addWidget(verticalDividerLine(Theme::kBorder, m_formColumn));
    work->addWidget(m_formColumn);
    connect(m_form, &CashForm::submitted, this, [this] { add(); });

    m_feedPages = new QStackedWidget(page);
    m_feed = new QListView(m_feedPages);
    m_feed->setObjectName(u"feed"_s);
    m_feed->setModel(m_model);
    auto *delegate = new CashFeedDelegate(m_model, m_feed);
    m_feed->setItemDelegate(delegate);
    m_feed->setFrameShape(QFrame::NoFrame);
    m_feed->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_feed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_feed->setSelectionMode(QAbstractItemView::NoSelection);
    m_feed->setStyleSheet(u"QListView { background: transparent; }"_s);
    m_feed->viewport()->setAutoFillBackground(false);
    connect(delegate, &CashFeedDelegate::signClicked, this, [this](const CashOp &op) { showSign(op); });
    connect(delegate, &CashFeedDelegate::sheetClicked, this,
            [this](const CashSheet &sheet) { goSheet(sheet.id, sheet.isSalary()); });
    // The order of adding matters: render() picks page 0 for the feed and page 1 for the "nothing
    // yet" label.
    m_feedPages->addWidget(m_feed);
    auto *empty =
        styledLabel(u"Операций пока не было."_s, Theme::kTextSecondary, 14, false, m_feedPages, u"empty"_s);
    empty->setAlignment(Qt::AlignCenter);
    m_feedPages->addWidget(empty);
    auto *feedHolder = new QWidget(page);
    auto *feedLayout = new QVBoxLayout(feedHolder);
    feedLayout->setContentsMargins(12, 0, 0, 0);
    feedLayout->addWidget(m_feedPages);
    work->addWidget(feedHolder, 1);
    pageLayout->addLayout(work, 1);

    auto *reload = new DelayedReload(
        this, [this] { return load(); }, 0);
    // Ties the desk to the cash revision, so that changes made elsewhere bring a new load()
    // without a press here.
    reload->watch(Realtime::cashRev);
    // The form and the buttons are drawn from busy(), which depends on actions that may belong to
    // another screen, so following them by name is what keeps this one up to date.
    followNamed(this, actions(), [this] { render(); });
    // Draws the unread state first; load() only comes back with figures later.
    render();
    load();
}

// Hands the two labels back through the pointers so that render() can fill them. Both start empty,
// as the captions change with the period.
QWidget *CashScreen::chip(const QString &name, QLabel **caption, QLabel **value)
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(16, 6, 16, 6);
    layout->setSpacing(2);
    *caption = styledLabel(QString(), Theme::kTextSecondary, 12, false, box, name + u"Caption"_s);
    *value = styledLabel(QString(), Theme::kText, 17, true, box, name);
    layout->addWidget(*caption);
    layout->addWidget(*value);
    return box;
}

// One row while the window is wide enough; in a narrow one the chips and the button go under the balance, the
// button still at the right end, and no sum is cut.
QWidget *CashScreen::balanceBar()
{
    auto *bar = new QWidget(this);
    auto *balance = new QWidget(bar);
    auto *balanceRow = new QHBoxLayout(balance);
    balanceRow->setContentsMargins(0, 0, 16, 0);
    m_balance = addCashBigSum(balanceRow, u"В КАССЕ СЕЙЧАС"_s, u"balance"_s, balance);
    auto *chips = new QWidget(bar);
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->addWidget(chip(u"totalIn"_s, &m_inCaption, &m_in));
    chipRow->addWidget(chip(u"totalOut"_s, &m_outCaption, &m_out));
    chipRow->addWidget(chip(u"result"_s, &m_resultCaption, &m_result));
    auto *row = new FlowLayout(bar, chipRow->spacing());
    m_advances = smallButton(u"Выдача авансов"_s, bar, u"advances"_s);
    m_advances->setMinimumHeight(40);
    connect(m_advances, &QPushButton::clicked, this, [this] { openSheet(); });
    m_readOnly = styledLabel(u"Только просмотр"_s, Theme::kTextSecondary, 13, false, bar, u"readOnly"_s);
    const auto add = [row](QWidget *item, Qt::Alignment align) {
        row->addWidget(item);
        row->setAlignment(item, align | Qt::AlignVCenter);
    };
    // An empty alignment leaves only the vertical centring that the helper adds; the button and
    // the read-only mark ask for the right end. render() shows one of those two, by the right to
    // manage.
    add(balance, {});
    add(chips, {});
    add(m_advances, Qt::AlignRight);
    add(m_readOnly, Qt::AlignRight);
    return bar;
}

void CashScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The form takes what the margins and the feed's minimum leave over. At 900 wide that is 900 -
    // 40 - 420 = 440; from 940 up it stays at 480, and from 800 down at 340, where the feed begins
    // to give way.
    m_formColumn->setFixedWidth(
        std::clamp(width() - kPageMargins - kFeedMinWidth, kFormMinWidth, kFormWidth));
}

// One row while the window is wide enough; in a narrow one the bounds and the count go under the quick
// buttons rather than squeeze their texts.
QWidget *CashScreen::filterBar()
{
    auto *bar = new QWidget(this);
    auto *row = new FlowLayout(bar, 6);
    const auto add = [row](QWidget *item) {
        row->addWidget(item);
        row->setAlignment(item, Qt::AlignVCenter);
    };
    add(styledLabel(u"Период:"_s, Theme::kTextSecondary, 13, false, bar));
    for (const CashQuick quick : kCashQuicks) {
        auto *button = smallButton(cashQuickTitle(quick), bar, u"quick"_s);
        connect(button, &QPushButton::clicked, this, [this, quick] {
            // The date is taken at the press, not when the button is built, so a screen left open
            // past midnight still counts from the current day.
            const CashPeriod period = cashQuickPeriod(quick, QDate::currentDate());
            setPeriod(period.from, period.to);
        });
        m_quick << button;
        add(button);
    }
    m_fromBox = smallButton(QString(), bar, u"fromBox"_s);
    m_toBox = smallButton(QString(), bar, u"toBox"_s);
    // Both boxes share one picker; the flag tells which bound it replaces.
    connect(m_fromBox, &QPushButton::clicked, this, [this] { pickBound(true); });
    connect(m_toBox, &QPushButton::clicked, this, [this] { pickBound(false); });
    add(m_fromBox);
    add(m_toBox);
    m_shown = styledLabel(QString(), Theme::kTextSecondary, 13, false, bar, u"shownCount"_s);
    add(m_shown);
    return bar;
}

bool CashScreen::periodOn() const
{
    // One bound is enough: a period may be open at either end.
    return !m_from.isEmpty() || !m_to.isEmpty();
}

// Gives a reference in every case, falling back to a shared empty state before the first good
// read. The reference points into m_read, so take it afresh after a wait instead of keeping it
// across one.
const CashState &CashScreen::state() const
{
    static const CashState none;
    return m_read.hasValue() ? m_read.value() : none;
}

void CashScreen::render()
{
    // A desk that never read draws nothing (no figure, no read-only mark): its failure stands alone, with
    // «Повторить».
    m_body->showRead(m_read);
    // True once there is a value to show, even if the latest read failed; the failure is then said
    // in the load line over the old figures.
    const bool known = m_read.hasValue();
    const CashState &desk = state();
    const bool period = periodOn();
    m_balance->setText(figure(known, desk.balance));
    m_inCaption->setText(period ? u"Приход за период"_s : u"Приход всего"_s);
    m_outCaption->setText(period ? u"Расход за период"_s : u"Расход всего"_s);
    m_resultCaption->setText(period ? u"Итого за период"_s : u"Итого"_s);
    m_in->setText(figure(known, desk.totalIn));
    setTextColor(m_in, Theme::kSuccess);
    m_out->setText(figure(known, desk.totalOut));
    setTextColor(m_out, Theme::kAccent);
    // The result of two totals is known only when both are.
    const Api::Read<double> result =
        desk.totalIn && desk.totalOut ? Api::Read<double>(CashText::kopeckDiff(*desk.totalIn, *desk.totalOut))
                                      : Api::Read<double>();
    // The difference is taken through kopeckDiff instead of subtracting the doubles here. If
    // either total is unread, the result is unread too, not a sum with zero in its place.
    m_result->setText(figure(known, result));
    setTextColor(m_result, result && *result < 0 ? Theme::kAccent : Theme::kText);
    m_advances->setVisible(desk.canManage);
    showUnderWay(m_advances, busy());
    m_readOnly->setVisible(!desk.canManage);
    // The desk's failure first: the people only matter to a desk that read.
    if (m_read.failed())
        m_loadLine->say(m_read.failure().words);
    else if (m_staff.failed())
        m_loadLine->say(HrApi::staffFailure(m_staff.failure()));
    else
        m_loadLine->hide();
    for (auto *button : m_quick)
        button->setEnabled(!busy());
    // A bound that is not set shows a dash and no accent frame, so an active limit stands out.
    const auto box = [this](QPushButton *button, const QString &prefix, const QString &bound) {
        button->setText(prefix + u' ' + (bound.isEmpty() ? u"—"_s : CashText::human(bound)));
        button->setEnabled(!busy());
        setAccentFrame(button, !bound.isEmpty());
    };
    box(m_fromBox, u"с"_s, m_from);
    box(m_toBox, u"по"_s, m_to);
    m_shown->setVisible(period && known);
    // Sheets are entries of the feed beside the operations, so both are counted: 12 operations and
    // 2 sheets give 14.
    m_shown->setText(u"Показано операций: "_s + QString::number(desk.ops.size() + desk.sheets.size()));
    m_formColumn->setVisible(desk.canManage);
    m_form->setBusy(busy());
    // Goes by the model's rows, so load() has to fill the model before it calls render().
    m_feedPages->setCurrentIndex(m_model->rowCount() > 0 ? 0 : 1);
    // A desk that did not load has no feed to speak of: no "nothing yet" under its load error.
    m_feedPages->setVisible(known || m_model->rowCount() > 0);
}

// A posting or a sheet opened from a screen closed since keeps this one's form shut until it is over.
bool CashScreen::busy() const
{
    return namedUnderWay(actions());
}

QStringList CashScreen::actions()
{
    return {QString::fromLatin1(kPosting), QString::fromLatin1(kSheetOpen)};
}

// Any number of loads may overlap, but only the latest one is let through. If a second period is
// picked while the first is being read, the first answer is dropped when it arrives, even if it
// comes last.
QCoro::Task<> CashScreen::load()
{
    QPointer self(this);
    const auto ticket = m_loads.take();
    const Api::Result<CashState> state = co_await CashApi::state(email, m_from, m_to);
    // The pointer is tested before the ticket because m_loads is a member of the screen.
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    // The desk's answer waits for the staff read, and nothing is stored until both are in, so one
    // render() shows the two together.
    const Api::Result<HrStaff> staff = co_await HrApi::employees(email);
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    m_read.take(state);
    // A failed staff read keeps the people of the last good one in the picker.
    if (m_staff.noteRead(staff) == ReadStatus::Stage::Shown) {
        m_employees = staff->items;
        m_form->setEmployees(m_employees);
    }
    // A posting on its way keeps its own line.
    if (state && !busy())
        m_form->setMessage(QString());
    // A failed read keeps the figures last read on screen (none before the first one), its failure said in
    // the load line: neither an outage nor a refusal is a desk with nothing in it.
    if (state) {
        // A reload of the same period keeps the place in the feed; another period is another feed, read
        // from its newest entry.
        const int scroll = std::exchange(m_periodChanged, false) ? 0 : m_feed->verticalScrollBar()->value();
        // The place in the feed was noted above, before the model is refilled, and is put back
        // after it. The period flag is cleared only by a good read, so after a failed one the next
        // success still starts from the top.
        m_model->setState(*state);
        m_feed->verticalScrollBar()->setValue(scroll);
    }
    render();
}

// Every change of period goes through here. The flag is set before load() so that the new feed
// opens at its newest entry, and the new bounds are drawn at once without waiting for the answer.
void CashScreen::setPeriod(const QString &from, const QString &to)
{
    m_from = from;
    m_to = to;
    m_periodChanged = true;
    render();
    load();
}

QCoro::Task<> CashScreen::pickBound(bool from)
{
    QPointer self(this);
    const QDate today = QDate::currentDate();
    const QString bound = from ? m_from : m_to;
    // An unset bound is an empty string, which gives no valid date, so the picker opens on today.
    QDate initial = QDate::fromString(bound, u"yyyy-MM-dd"_s);
    if (!initial.isValid())
        initial = today;
    // The picker covers whole years around today: in 2025 it runs from 1 January 2022 to 31
    // December 2026.
    const QDateTime first = dayStart(QDate(today.year() - 3, 1, 1));
    const QDateTime last = dayStart(QDate(today.year() + 1, 12, 31));
    const QDateTime start = dayStart(initial);
    const QString title = from ? u"Начало периода"_s : u"Конец периода"_s;
    const auto chosen = co_await pickDateDoubleClick(this, first, start, last, title);
    if (!self || !chosen)
        co_return;
    // The other bound is read only now, after the wait, and is passed on unchanged.
    const QString day = CashText::ymd(chosen->date());
    if (from)
        setPeriod(day, m_to);
    else
        setPeriod(m_from, day);
}

// Checks the entry, has it signed, takes the flight and only then sends. The checks come first so
// that nobody signs for an entry that would be turned back here.
QCoro::Task<> CashScreen::add()
{
    QPointer self(this);
    if (m_form->empId() <= 0) {
        m_form->setMessage(u"Выберите сотрудника."_s);
        co_return;
    }
    const QString reason = m_form->reason().trimmed();
    // Counted after trimming, so spaces do not make up the three characters.
    if (reason.size() < 3) {
        m_form->setMessage(u"Напишите, за что."_s);
        co_return;
    }
    const QString amount = m_form->amountText();
    // The parsed sum goes on the signature sheet and into the record key, while the request
    // carries the text as typed.
    const auto kopecks = typedSum(amount);
    if (!kopecks) {
        m_form->setMessage(u"Сумма набрана непонятно. Можно с пробелами и копейками: 1 500 или 1500,50"_s);
        co_return;
    }
    // Kind, person, reason and sum are copied before the signature is asked for, so the request
    // carries the values that were signed.
    const QString kind = m_form->kind();
    const bool out = kind == u"out";
    const qint64 empId = m_form->empId();
    QStringList lines;
    if (const QString fio = m_form->employeeFio(); !fio.isEmpty())
        lines << u"Сотрудник: "_s + fio;
    lines << u"За что: "_s + reason << CashText::padSum(*kopecks);
    const QString title =
        out ? u"Расход из кассы — подпись получателя"_s : u"Приход в кассу — подпись сдающего"_s;
    const auto png = co_await askSignature(this, lines, title);
    // No picture means the signature was not given; the entry stays in the form and nothing is
    // sent.
    if (!self || !png)
        co_return;
    // A posting is told apart by what was signed for: the same posting is not out twice from any screen.
    const QString record = u"%1|%2|%3|%4"_s.arg(kind).arg(empId).arg(*kopecks).arg(reason);
    // For an expense of 1500,50 to person 17 the record reads "out|17|150050|reason". Since it
    // holds the parsed sum, "1 500,50" and "1500,50" make the same key.
    const Api::ActionKey key{QString::fromLatin1(kPosting), record};
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self)
        co_return;
    // Without a flight nothing may be sent. The form explains it only when this same posting is
    // already on its way.
    if (!flight) {
        if (Api::Flights::instance().underWay(key))
            m_form->setMessage(QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    // With the flight held busy() is true, so this redraw shuts the form before the request
    // leaves.
    render();
    m_form->setMessage(QString());
    // Records what is being sent and the newest operation known beforehand, which settlePosting()
    // needs to look for the posting in the desk.
    const CashPosting sent{kind, m_form->employeeFio(), reason, *kopecks, email, newestOp(state())};
    const Api::Result<CashAdded> reply =
        co_await CashApi::add(*flight, email, amount, empId, kind, reason, *png);
    if (!self)
        co_return;
    // A refusal is a definite no and is handled below. Any other failure leaves open whether the
    // money was booked, so the flight moves on to settlePosting() instead of being released here.
    if (!reply && !reply.error().refused()) {
        co_await settlePosting(std::move(*flight), sent, reply.error());
        co_return;
    }
    // Released before the redraw, or render() would still find the posting under way and leave the
    // form shut.
    flight.reset();
    render();
    if (!reply) {
        m_form->setMessage(reply.error().words);
        co_return;
    }
    posted(out, reply->signFailed);
}

// The form stays shut while the desk is read again: a posting the server booked without answering is found
// there and shown as posted; only one missing from the desk is offered again.
QCoro::Task<> CashScreen::settlePosting(Api::Flight flight, CashPosting sent, Api::Failure failure)
{
    QPointer self(this);
    const ActionTold told = [this](const QString &words) { m_form->setMessage(words); };
    const Api::DoneLook look = CashApi::postedLook(sent);
    // The failure that brought us here is handed on as the answer to settle, together with the
    // look that can find the posting in the desk.
    const Api::Result<> answer = Api::fail(failure);
    const Api::Result<> ran = co_await settleAction(this, flight, answer, look, told);
    if (!self || (!ran && !saysSomething(ran)))
        co_return;
    render();
    if (ran) {
        posted(sent.kind == u"out", false);
        co_return;
    }
    // The fields are not cleared on this path, so the cashier can send the same entry again
    // without retyping it.
    m_form->setMessage(ran.error().words);
}

// The common end of a booked posting, whether it was answered or found later. The entry is cleared
// even when the signature was not saved: the money is booked, and a filled form would invite a
// second posting. The load() at the end brings the new operation and balance.
void CashScreen::posted(bool out, bool signFailed)
{
    m_form->clearEntry();
    m_form->setMessage(QString());
    if (signFailed)
        QToast::err(
            this,
            u"Операция проведена, но ПОДПИСЬ НЕ СОХРАНИЛАСЬ. Сообщите об этом — в журнале сервера есть запись."_s);
    else
        QToast::ok(this, out ? u"Расход проведён"_s : u"Приход проведён"_s);
    load();
}

QCoro::Task<> CashScreen::openSheet()
{
    QPointer self(this);
    const QDate today = QDate::currentDate();
    // No month means the question was dismissed, and nothing is opened.
    const auto month = co_await askAdvanceMonth(this, today.year(), today.month());
    if (!self || !month)
        co_return;
    const QString actor = email;
    const int year = month->year;
    const int monthNumber = month->month;
    // The key is the month, such as "2025-3", so two tries at opening the same month's sheet count
    // as one action.
    const Api::ActionKey key{QString::fromLatin1(kSheetOpen), u"%1-%2"_s.arg(year).arg(monthNumber)};
    // Filled by the send below through a reference. That holds because this coroutine's frame
    // lives on while it waits for runAction.
    std::optional<qint64> sheetId;
    const ActionSend send = [this, actor, year, monthNumber,
                             &sheetId](Api::Flight &flight) -> QCoro::Task<Api::Result<>> {
        render(); // the sheet's opening is out from here on
        const Api::Result<qint64> opened = co_await CashApi::sheetOpen(flight, actor, year, monthNumber);
        if (opened)
            sheetId = *opened;
        // runAction wants a result without a value, so the id is kept aside and only success or
        // failure is passed on.
        co_return opened.map([](qint64) {});
    };
    // A second way to the id: the look can report here a sheet that was opened although its answer
    // was lost. It is shared because the look holds it too, and 0 means none was found.
    const auto found = std::make_shared<qint64>(0);
    const Api::DoneLook look = CashApi::sheetOpenedLook(actor, year, monthNumber, found);
    const ActionTold told = [self](const QString &words) {
        if (self)
            QToast::ok(self, words);
    };
    const Api::Result<> opened = co_await runAction(this, key, send, look, told);
    if (!self)
        co_return;
    // The id from the direct answer comes first; the looked-up one only fills its absence.
    if (!sheetId && *found >= 1)
        sheetId = *found;
    // Going on takes both a success and an id. A failure with no words ends quietly, without an
    // empty toast.
    if (!opened || !sheetId) {
        if (!opened && !opened.error().words.isEmpty())
            QToast::err(this, opened.error().words);
        co_return;
    }
    // This button opens advance sheets only, so the salary screen is not asked for.
    goSheet(*sheetId, false);
}

QCoro::Task<> CashScreen::goSheet(qint64 sheetId, bool salary)
{
    QPointer self(this);
    auto *navigator = Navigator::of(this);
    // Looked up before a screen is built, so that none is created with nobody to take it.
    if (!navigator)
        co_return;
    // The two screens are different classes, and the cast gives both branches the common type
    // QWidget. Neither gets a parent here; the navigator receives the screen.
    QWidget *screen = salary ? static_cast<QWidget *>(new CashSalaryScreen(email, sheetId))
                             : new CashSheetScreen(email, sheetId);
    co_await navigator->pushForResult(screen);
    // Read again on the way back, since payouts made on the sheet can change the balance and the
    // feed.
    if (self)
        load();
}

// The operation is taken by value: a reload may refill the feed model while the signature is on
// show, and a reference into it would not outlast that.
QCoro::Task<> CashScreen::showSign(CashOp op)
{
    const QString title =
        (op.isOut() ? u"Расход"_s : u"Приход"_s) + u" · "_s + op.empFio + u" · "_s + rubFull(op.amount);
    co_await showCashSignature(this, title, email, op.id);
}
