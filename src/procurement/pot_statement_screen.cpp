/*
 * Shows one supplier's statement and carries out the corrections made to it. The first show starts
 * a read, whose answer goes into the shared state, and the page is then rebuilt whole from that
 * state. Each correction prepares its look and action key, takes a flight, sends the request and
 * hands the answer to one common ending, which reports the outcome and, on success, notifies the
 * list and reads the statement again. The screen may be closed during any wait, so the coroutines
 * hold a guarded pointer and test it before touching members again.
 */
#include "procurement/pot_statement_screen.h"

#include "core/net/load_generation.h"
#include "core/ui/ask_question.h"
#include "core/ui/cell_text.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/first_show.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/navigator.h"
#include "core/ui/plain_text.h"
#include "core/ui/read_state.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_message.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "procurement/pot_adjust_dialog.h"
#include "procurement/pot_figures.h"
#include "shared/click_frame.h"
#include "shared/money.h"
#include "shared/task_icons.h"
#include "tasks/task_screen.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace PotFigures;

namespace {

// Set by hand before amounts that are formatted without their sign.
const auto kMinusSign = u"\u2212"_s;

QLabel *text(const QString &value, const QColor &color, int size, bool bold = false)
{
    return styledLabel(value, color, size, bold, nullptr);
}

// Makes a label that can shrink with its row. It is created empty because the text is fitted with
// the metrics of the label's own font, which are known only after styling.
QLabel *oneLine(const QString &value, int width)
{
    QLabel *label = text({}, Theme::kText, 13);
    label->setMinimumWidth(1);
    // With the size hint ignored, a long title or comment cannot force the row, and with it the
    // whole page, wider than the scroll area.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setText(isolatedCellText(label->fontMetrics(), value, width));
    return label;
}

} // namespace

// What the screen keeps between redraws. It is defined here so that the header needs none of these
// types.
struct PotStatementScreen::State
{
    std::function<void()> listChanged;
    // A failed refresh (after a change) keeps the statement shown.
    ReadState<PotDetail> detail;
    // Gives each read a ticket; an answer whose ticket is no longer the latest is dropped.
    LoadGeneration loads;
    // Lives as long as the screen. A redraw replaces only the page inside it, which is what allows
    // the scroll position to be carried over.
    QScrollArea *scroll = nullptr;
    LoadStatePage *body = nullptr;
};

PotStatementScreen::PotStatementScreen(QString key, QString email, bool canManage,
                                       std::function<void()> listChanged, QWidget *parent)
    : QWidget(parent), key(std::move(key)), email(std::move(email)), canManage(canManage),
      d(std::make_unique<State>())
{
    // In this body `key` and `email` name the constructor's parameters, already moved from, and
    // not the members. Code added here that needs the values must write this->key and this->email;
    // the lambdas below are unaffected, as they go through methods.
    setObjectName(u"potStatement"_s);
    d->listChanged = std::move(listChanged);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ScreenTitleBar(u"Балансы поставщиков"_s, this));
    d->scroll = new QScrollArea;
    d->scroll->setWidgetResizable(true);
    d->scroll->setFrameShape(QFrame::NoFrame);
    // Without a statement: the spinner while it is read, or why it could not be read and a way to try again.
    d->body = new LoadStatePage(d->scroll,
                                {.line = LoadStatePage::Line{.color = Theme::kTextSecondary, .px = 13},
                                 .failedHeading =
                                     [](QWidget *parent) {
                                         QLabel *failed =
                                             text(u"Не удалось загрузить выписку"_s, Theme::kText, 15, true);
                                         failed->setParent(parent);
                                         failed->setObjectName(u"failed"_s);
                                         return failed;
                                     },
                                 .failedName = u"reason"_s,
                                 .retryText = u"Повторить"_s},
                                this);
    connect(d->body, &LoadStatePage::retryRequested, this, [this] { _loadDetail(); });
    column->addWidget(d->body, 1);
    _detailView();
    // The read waits for the first show, so a screen that is built but not yet shown sends no
    // request.
    onFirstShow(this, [this] { _loadDetail(); });
}

// Defined here because the unique_ptr can delete State only where that type is complete.
PotStatementScreen::~PotStatementScreen() = default;

// The pointer leads into the state, so do not hold it across an await: a newer answer may replace
// the statement meanwhile.
const PotDetail *PotStatementScreen::detail() const
{
    return d->detail.hasValue() ? &d->detail.value() : nullptr;
}

bool PotStatementScreen::reading() const
{
    return d->detail.underWay();
}

QCoro::Task<> PotStatementScreen::_loadDetail()
{
    const QPointer self(this);
    const auto ticket = d->loads.take();
    // Marked before the redraw, because without a statement the view asks reading() whether to
    // show the spinner or the failure.
    d->detail.asked();
    _detailView();
    auto result = co_await ApiClient::potDetail(key);
    // Only the latest read is shown: an older answer arriving late never replaces a newer one.
    if (!self || !d->loads.isLatest(ticket))
        co_return;
    // A failed refresh needs a message of its own, since the redraw below shows the old statement
    // again and would look like success. When there is no statement to keep, the reason goes onto
    // the page instead.
    if (d->detail.take(std::move(result)) == ReadStatus::Stage::FailedRefresh)
        showRefreshFailed(this, d->detail.failure().kind);
    _detailView();
}

void PotStatementScreen::changed()
{
    if (d->listChanged)
        d->listChanged();
    // The read is started and not awaited; it redraws the screen itself when its answer comes.
    _loadDetail();
}

// Builds the page afresh from the state. A statement in hand wins over everything else, so a
// refresh under way or failed leaves the figures in view; the spinner and the failure page appear
// only without one.
void PotStatementScreen::_detailView()
{
    if (!d->detail.hasValue()) {
        if (reading()) {
            d->body->showLoading();
            return;
        }
        const QString words = d->detail.failure().words;
        d->body->showFailed(words.isEmpty() ? u"Причина неизвестна."_s : words);
        return;
    }
    // Taken before the new page goes in, so that a reload after a correction leaves the reader at
    // the same place.
    const int scrolled = d->scroll->verticalScrollBar()->value();
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    const PotDetail &detail = d->detail.value();
    QLabel *name = text(detail.supplier, Theme::kText, 20, true);
    name->setObjectName(u"supplier"_s);
    column->addWidget(name);

    auto *box = new QFrame;
    box->setObjectName(u"figures"_s);
    // Only a balance that was read and is below 0 gets the salmon border; the first half of the
    // test also guards the dereference.
    box->setStyleSheet(u"#figures{border:1px solid %1;border-radius:10px;}"_s.arg(
        Theme::css(detail.balance && *detail.balance < 0 ? Theme::kSalmon : Theme::kBorder)));
    auto *figures = new QHBoxLayout(box);
    figures->setContentsMargins(14, 10, 14, 10);
    figures->addWidget(_num(u"Пополнено"_s, rubFull(detail.toppedUp), Theme::kText), 1);
    figures->addWidget(_num(u"Отработано"_s, rubFull(detail.spent), Theme::kAccent), 1);
    figures->addWidget(_num(u"В работе"_s, inWorkText(detail.inWork), Theme::kText), 1);
    figures->addWidget(_num(u"Остаток"_s, rubFull(detail.balance), balanceColor(detail.balance)), 1);
    column->addWidget(box);

    // Without the manage flag the buttons are not created at all, so the layout keeps no gap for
    // them.
    if (canManage) {
        auto *actions = new QHBoxLayout;
        auto *adjust = new QPushButton(u"Корректировка"_s);
        adjust->setObjectName(u"adjust"_s);
        adjust->setStyleSheet(u"QPushButton{background:%1;color:white;border:none;border-radius:8px;"
                              u"padding:8px 16px;font-weight:bold;}"_s.arg(Theme::css(Theme::kAccent)));
        connect(adjust, &QPushButton::clicked, this, [this] { _adjustBalance(); });
        actions->addWidget(adjust);
        auto *zero = new QPushButton(u"Обнулить"_s);
        zero->setObjectName(u"zero"_s);
        zero->setStyleSheet(u"QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:8px;"
                            u"padding:8px 16px;}"_s.arg(Theme::css(Theme::kSurfaceHover),
                                                        Theme::css(Theme::kText),
                                                        Theme::css(Theme::kBorder)));
        connect(zero, &QPushButton::clicked, this, [this] { _zeroOne(); });
        actions->addWidget(zero);
        actions->addStretch(1);
        column->addLayout(actions);
    }

    // With no adjustments the section is left out, heading included, unlike the two groups below,
    // which stay and say they are empty.
    if (!detail.adjusts.isEmpty()) {
        column->addWidget(
            text(u"КОРРЕКТИРОВКИ  (%1)"_s.arg(detail.adjusts.size()), Theme::kTextSecondary, 12, true));
        for (const PotAdjust &adjust : detail.adjusts)
            column->addWidget(adjustRow(adjust));
    }
    column->addWidget(_group(u"ПОПОЛНЕНИЯ"_s, detail.inflows, true));
    column->addWidget(_group(u"РАБОТЫ В СЧЁТ БАЛАНСА"_s, detail.outflows, false));
    column->addStretch(1);
    // The scroll area deletes the page it held, with all its rows and buttons. Pointers to widgets
    // of the old page must not be kept past this line.
    d->scroll->setWidget(page);
    d->scroll->verticalScrollBar()->setValue(scrolled);
    d->body->showContent();
}

QWidget *PotStatementScreen::adjustRow(const PotAdjust &adjust)
{
    auto *frame = new QFrame;
    frame->setObjectName(u"adjustRow"_s);
    frame->setStyleSheet(
        u"#adjustRow{border:1px solid %1;border-radius:8px;}"_s.arg(Theme::css(Theme::kBorder)));
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(10, 6, 10, 6);
    row->addWidget(oneLine(adjust.comment.isEmpty() ? u"Без комментария"_s : adjust.comment, 400), 1);
    row->addWidget(text(adjust.authorName, Theme::kTextSecondary, 12));
    // The sign is taken off the sum and put back as a character: -5000 is formatted as 5000 behind
    // the minus, in the accent colour, while 0 gets a plus. An unread sum counts as plus only to
    // give the flag a value, as its label uses neither sign nor flag.
    const bool plus = !adjust.summa || *adjust.summa >= 0;
    QLabel *amount = adjust.summa ? text((plus ? u"+"_s : kMinusSign) + moneyFull(std::abs(*adjust.summa)),
                                         plus ? Theme::kGreen : Theme::kAccent, 13, true)
                                  : text(moneyFull(adjust.summa), Theme::kTextSecondary, 13, true);
    amount->setObjectName(u"amount"_s);
    row->addWidget(amount);
    if (canManage) {
        auto *remove = new QToolButton;
        remove->setObjectName(u"removeAdjust"_s);
        remove->setAutoRaise(true);
        remove->setToolTip(u"Убрать корректировку"_s);
        remove->setIcon(taskIcon(TaskIcon::close, Theme::kTextSecondary, 14));
        // Copied, because `adjust` refers into the statement, which a later read may replace
        // before the click.
        const qint64 id = adjust.id;
        // Queued, so the removal starts once the button has finished handling its click; the
        // redraw that follows a removal deletes this very button.
        connect(
            remove, &QToolButton::clicked, this, [this, id] { _removeAdjust(id); }, Qt::QueuedConnection);
        row->addWidget(remove);
    }
    return frame;
}

QWidget *PotStatementScreen::_group(const QString &caption, const QList<PotEntry> &entries, bool inflow)
{
    auto *group = new QWidget;
    group->setObjectName(inflow ? u"inflows"_s : u"outflows"_s);
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(4);
    // Here arg() fills only the suffix, not the caption joined before it.
    column->addWidget(text(caption + u"  (%1)"_s.arg(entries.size()), Theme::kTextSecondary, 12, true));
    if (entries.isEmpty())
        column->addWidget(text(u"Пусто."_s, Theme::kTextSecondary, 13));
    for (const PotEntry &entry : entries) {
        // Stays empty for an entry without a task, and the row is then given nothing to run.
        std::function<void()> open;
        if (entry.taskId > 0)
            open = [self = QPointer(this), taskId = entry.taskId] {
                // The click does nothing if the screen is gone or no navigator is found for it.
                if (Navigator *navigator = self ? Navigator::of(self) : nullptr)
                    navigator->push(
                        new TaskScreen(taskId, self->email, {.readOnly = true, .allowToPlan = true}));
            };
        auto *row = new ClickFrame(open);
        row->setObjectName(u"entry"_s);
        row->setProperty("taskId", entry.taskId);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(6, 4, 6, 4);
        line->addWidget(text(entry.quilmoNum < 1 ? u"—"_s : u"№ "_s + QString::number(entry.quilmoNum),
                             Theme::kTextSecondary, 12));
        line->addWidget(oneLine(entry.title.isEmpty() ? u"—"_s : entry.title, 500), 1);
        // The order of the tests matters: an unread sum is sorted out first because the later
        // branches dereference it. A top-up gets a plus whatever its sum. A work of 1200 shows a
        // minus and the amount, while one of 0 shows the words about awaited documents.
        QLabel *amount = !entry.summa ? text(moneyFull(entry.summa), Theme::kTextSecondary, 13, true)
                         : inflow     ? text(u"+"_s + moneyFull(*entry.summa), Theme::kGreen, 13, true)
                         : *entry.summa > 0
                             ? text(kMinusSign + moneyFull(*entry.summa), Theme::kAccent, 13, true)
                             : text(u"ждём документы"_s, Theme::kTextSecondary, 12);
        amount->setObjectName(u"amount"_s);
        line->addWidget(amount);
        column->addWidget(row);
    }
    return group;
}

QCoro::Task<> PotStatementScreen::_zeroOne()
{
    if (!d->detail.hasValue())
        co_return;
    const QPointer self(this);
    // Copied before the question opens, so that the wording does not depend on the statement
    // staying the same.
    const QString supplier = d->detail->supplier;
    const bool yes = co_await askBeforeWiping(
        this, u"Обнулить баланс?"_s,
        u"Поставщик: "_s + supplier +
            u".\n\nБаланс начнёт считаться заново, с этого момента. Задачи и документы остаются на месте."_s,
        u"ДА"_s);
    if (!yes || !self)
        co_return;
    // Built outside the coroutine's awaits.
    const Api::DoneLook look = ApiClient::potZeroedLook(key);
    // The key names the supplier, so zeroing one balance does not count as the same action as
    // zeroing another.
    const Api::ActionKey action{u"pot.zero"_s, u"pot "_s + key};
    std::optional<Api::Flight> flight = co_await takeFlight(this, action);
    if (!self)
        co_return;
    // No flight means nothing is sent. The user is told so only when this same action is already
    // under way; otherwise the method ends without a word.
    if (!flight) {
        if (Api::Flights::instance().underWay(action))
            showMessage(this, QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    const Api::Result<> sent = co_await ApiClient::potZero(*flight, key, email);
    if (!self)
        co_return;
    // Must be awaited, not just started: the flight lives in this coroutine's frame and is passed
    // on by reference.
    co_await tellChange(*flight, sent, look);
}

QCoro::Task<> PotStatementScreen::_adjustBalance()
{
    if (!d->detail.hasValue())
        co_return;
    const QPointer self(this);
    const auto input = co_await _adjust(this, d->detail->supplier);
    if (!input || !self)
        co_return;
    // Turns the typed amount into the text that is sent. An empty result ends the correction here,
    // before any flight is taken.
    const auto summa = potAdjustSumma(input->summa);
    if (!summa) {
        showMessage(this, u"Сумма должна быть не нулевой."_s);
        co_return;
    }
    // Built outside the coroutine's awaits: an adjustment is told apart by its balance, sum and comment.
    QList<qint64> known;
    // Gathered before sending, so an older adjustment with the same sum and comment is not
    // mistaken for the new one. If 7 and 9 are known, only another id can prove the change.
    // as_const keeps the loop from detaching the list.
    for (const PotAdjust &adjust : std::as_const(d->detail->adjusts))
        known << adjust.id;
    const Api::DoneLook look = ApiClient::potAdjustedLook(key, known, *summa, input->comment);
    // Supplier, sum and comment together make the key, so repeating the same correction meets the
    // flight under way, while a different sum is an action of its own. The three values are filled
    // in at one go, so a "%2" typed in the comment stays as typed.
    const Api::ActionKey action{u"pot.adjust"_s, u"pot %1|%2|%3"_s.arg(key, *summa, input->comment)};
    std::optional<Api::Flight> flight = co_await takeFlight(this, action);
    if (!self)
        co_return;
    if (!flight) {
        if (Api::Flights::instance().underWay(action))
            showMessage(this, QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    const Api::Result<> sent = co_await ApiClient::potAdjust(*flight, key, *summa, input->comment, email);
    if (!self)
        co_return;
    co_await tellChange(*flight, sent, look);
}

QCoro::Task<> PotStatementScreen::_removeAdjust(qint64 id)
{
    // Removing asks nothing: a removed adjustment is typed again in a moment, like a removed arrival record.
    const QPointer self(this);
    // Built outside the coroutine's awaits.
    const Api::DoneLook look = ApiClient::potAdjustRemovedLook(key, id);
    // The adjustment's id alone identifies the action, though the request also carries the
    // balance's key.
    const Api::ActionKey action{u"pot.adjust-delete"_s, u"pot adjust %1"_s.arg(id)};
    std::optional<Api::Flight> flight = co_await takeFlight(this, action);
    if (!self)
        co_return;
    if (!flight) {
        if (Api::Flights::instance().underWay(action))
            showMessage(this, QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    const Api::Result<> sent = co_await ApiClient::potAdjustDelete(*flight, id, key, email);
    if (!self)
        co_return;
    co_await tellChange(*flight, sent, look);
}

// The common ending of the three corrections. The caller's flight must outlive it, as it is held
// by reference across the await.
QCoro::Task<> PotStatementScreen::tellChange(Api::Flight &flight, Api::Result<> sent, Api::DoneLook look)
{
    const QPointer self(this);
    // The checking line gives way to what the correction came to.
    const MessageLook replacing{.arrival = MessageLook::Arrival::ReplaceAll};
    // Guarded separately, since it may be called while the wait below is still on and the screen
    // already closed.
    const ActionTold checking = [self, replacing](const QString &words) {
        if (self)
            showMessage(self, words, replacing);
    };
    // Worked out before `sent` is moved away below. It is true for a success or a refusal, where
    // the outcome is known; any other failure leaves open whether the change was made.
    const bool answered = sent || sent.error().refused();
    const Api::Result<> change =
        co_await settleAction(this, flight, std::move(sent), std::move(look), checking);
    if (!self)
        co_return;
    // On failure the statement is not read again and the list is not notified. The words replace
    // the checking line only when the outcome had been in doubt.
    if (!change) {
        if (saysSomething(change))
            showMessage(this, change.error().words, answered ? MessageLook{} : replacing);
        co_return;
    }
    // A success that was answered at once gets no message, as the reloaded statement shows it. One
    // established only by looking is confirmed in words, in place of the checking line.
    if (!answered)
        showMessage(this, QString::fromUtf8(Api::kActionDone), replacing);
    changed();
}
