/*
 * Shows a card for each supplier balance read from the server and, with the manage flag, zeroes
 * them all at once. Reads go through _load(), which asks the server, lets the read status judge
 * the answer and hands over to refresh(), where the page is brought in line with that status. The
 * first show, the retry button, realtime changes, a change made in an opened statement and a
 * successful zeroing all lead there. Because these can overlap, a read takes a ticket and an
 * outdated answer is dropped. The coroutines check after each await that the screen still exists.
 */
#include "procurement/supplier_pots_screen.h"

#include "core/net/load_generation.h"
#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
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
#include "procurement/icon_note.h"
#include "procurement/pot_detail.h"
#include "procurement/pot_figures.h"
#include "procurement/pot_statement_screen.h"
#include "procurement/task_column.h"
#include "shared/click_frame.h"
#include "shared/money.h"
#include "shared/task_icons.h"
#include "shared/task_list_icons.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace PotFigures;

struct SupplierPotsScreen::State
{
    ReadStatus read; // of the balances, which `pots` holds
    QList<SupplierPot> pots;
    // Tells the newest read from older ones still waiting for their answer.
    LoadGeneration loads;

    // Stays null without the manage flag, so refresh() tests it before use.
    QToolButton *zeroAll = nullptr;
    QWidget *offline = nullptr;
    LoadStatePage *body = nullptr;
    QScrollArea *scroll = nullptr;
};

// Builds the lasting parts of the screen; the cards come later, from refresh(). No request goes
// out here, since the first read waits for the first show.
SupplierPotsScreen::SupplierPotsScreen(const QString &email, bool canManage, QWidget *parent)
    : QWidget(parent), email(email), canManage(canManage), d(std::make_unique<State>())
{
    setObjectName(u"supplierPotsScreen"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new ScreenTitleBar(u"Балансы поставщиков"_s, this);
    column->addWidget(bar);
    // A reload that failed keeps the balances and says so, as the other lists of the supply do.
    d->offline = iconNote(listPixmap(ListIcon::cloudOff, Theme::kTextSecondary, 14),
                          failedListNote(Api::FailureKind::NoAnswer));
    d->offline->setObjectName(u"staleNote"_s);
    bar->addControl(d->offline);
    if (canManage) {
        d->zeroAll = new QToolButton;
        d->zeroAll->setObjectName(u"zeroAll"_s);
        d->zeroAll->setToolTip(u"Обнулить все балансы"_s);
        d->zeroAll->setAutoRaise(true);
        d->zeroAll->setIcon(taskIcon(TaskIcon::balance, Theme::kAccent, 20));
        connect(d->zeroAll, &QToolButton::clicked, this, [this] { _zeroAll(); });
        bar->addControl(d->zeroAll);
    }

    d->scroll = new QScrollArea;
    d->scroll->setWidgetResizable(true);
    d->scroll->setFrameShape(QFrame::NoFrame);
    d->body = new LoadStatePage(d->scroll, {.failedName = u"offline"_s, .retryText = u"Повторить"_s});
    connect(d->body, &LoadStatePage::retryRequested, this, [this] { _load(); });
    column->addWidget(d->body, 1);

    auto *reload = new DelayedReload(this, [this] { return _load(); });
    // A change of either revision reads the balances again through _load(), whose ticket sorts out
    // reads that overlap.
    reload->watch(Realtime::deskRev);
    reload->watch(Realtime::supplyRev);
    onFirstShow(this, [this] { _load(); });
    // Gives the page its look before an answer is there. With no value read yet, refresh() returns
    // before it builds a list.
    refresh();
}

// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares that type.
SupplierPotsScreen::~SupplierPotsScreen() = default;

const QList<SupplierPot> &SupplierPotsScreen::pots() const
{
    return d->pots;
}

bool SupplierPotsScreen::reading() const
{
    return d->read.stage() == ReadStatus::Stage::Reading;
}

bool SupplierPotsScreen::isFailed() const
{
    return d->read.failed();
}

QCoro::Task<> SupplierPotsScreen::_load()
{
    // The guard and the ticket are taken before the await, as the screen can be destroyed or
    // another read started meanwhile. With reads 1 and 2 out, the answer to 1 is dropped even if
    // it arrives last.
    const QPointer self(this);
    const auto ticket = d->loads.take();
    auto pots = co_await ApiClient::supplierPots();
    if (!self || !d->loads.isLatest(ticket))
        co_return;
    // A failed reload keeps the balances shown, marked; only a first load that failed shows no list.
    if (d->read.noteRead(pots) == ReadStatus::Stage::Shown)
        d->pots = std::move(*pots);
    refresh();
}

// Derives the whole view from the read status and the balances, so it can be called again after
// any change of either.
void SupplierPotsScreen::refresh()
{
    const ReadStatus::Stage stage = d->read.stage();
    if (reading())
        d->body->showLoading();
    else if (stage == ReadStatus::Stage::FailedFirst)
        d->body->showFailed(failedListText(d->read.failure().kind));
    else
        d->body->showContent();
    d->offline->setVisible(stage == ReadStatus::Stage::FailedRefresh);
    // The words go into the last label found inside the note, so iconNote() has to keep a label
    // there: last() must not be called on an empty list.
    if (stage == ReadStatus::Stage::FailedRefresh)
        d->offline->findChildren<QLabel *>().last()->setText(failedListNote(d->read.failure().kind));
    // There is nothing to zero before the first successful read or in an empty list.
    if (d->zeroAll)
        d->zeroAll->setVisible(d->read.hasValue() && !d->pots.isEmpty());
    if (!d->read.hasValue())
        return;
    // setWidget() deletes the previous page with its cards, so the scroll position is read first
    // and put back on the new page. Pointers to old cards must not be kept across a refresh.
    const int scrolled = d->scroll->verticalScrollBar()->value();
    d->scroll->setWidget(_list());
    d->scroll->verticalScrollBar()->setValue(scrolled);
}

QWidget *SupplierPotsScreen::_list()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    if (d->pots.isEmpty()) {
        auto *empty =
            new QLabel(u"Балансов пока нет.\n\nОни появляются, когда задача уходит в план оплат с галочкой "
                       u"«Пополнение баланса поставщика»."_s);
        empty->setObjectName(u"empty"_s);
        empty->setWordWrap(true);
        empty->setAlignment(Qt::AlignCenter);
        setTextColor(empty, Theme::kTextSecondary);
        column->addStretch(1);
        column->addWidget(empty);
        column->addStretch(1);
        return page;
    }
    for (const SupplierPot &pot : std::as_const(d->pots))
        column->addWidget(card(pot));
    // The stretch takes the spare height, so a few cards stay together at the top.
    column->addStretch(1);
    return page;
}

QWidget *SupplierPotsScreen::card(const SupplierPot &pot)
{
    // The key is copied into the handler, since a reload replaces the list that `pot` refers to.
    auto *frame = new ClickFrame([self = QPointer(this), key = pot.key] {
        if (self)
            self->_open(key);
    });
    frame->setObjectName(u"potCard"_s);
    frame->setProperty("potKey", pot.key);
    // An unknown balance and a balance of exactly zero are both not a minus; only a known value
    // below zero gets the salmon border and the note.
    const bool minus = pot.balance && *pot.balance < 0;
    // The selector names the frame, which keeps the border and background off the labels inside
    // it.
    frame->setStyleSheet(u"#potCard{border:1px solid %1;border-radius:10px;background:%2;}"_s.arg(
        Theme::css(minus ? Theme::kSalmon : Theme::kBorder), Theme::css(Theme::kSurface)));
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(8);
    auto *head = new QHBoxLayout;
    auto *name = new QLabel;
    name->setTextFormat(Qt::PlainText);
    name->setFont(Theme::bodyFont(15, QFont::Bold));
    // With this minimum and the Ignored policy the layout disregards the length of the name, so a
    // long one cannot push the balance out of the card.
    name->setMinimumWidth(1);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name->setText(isolatedCellText(name->fontMetrics(), pot.supplier, 700));
    head->addWidget(name, 1);
    auto *balance = new QLabel(rubFull(pot.balance));
    balance->setObjectName(u"balance"_s);
    balance->setFont(Theme::bodyFont(16, QFont::Bold));
    setTextColor(balance, balanceColor(pot.balance));
    head->addWidget(balance);
    column->addLayout(head);
    auto *figures = new QHBoxLayout;
    figures->addWidget(_num(u"Пополнено"_s, rubFull(pot.toppedUp), Theme::kTextSecondary), 1);
    figures->addWidget(_num(u"Отработано"_s, rubFull(pot.spent), Theme::kAccent), 1);
    figures->addWidget(_num(u"В работе"_s, inWorkText(pot.inWork), Theme::kTextSecondary), 1);
    column->addLayout(figures);
    if (minus) {
        auto *note = new QLabel(u"Минус. Погасится следующим пополнением — это нормально, а не ошибка."_s);
        note->setObjectName(u"minusNote"_s);
        note->setWordWrap(true);
        setTextColor(note, Theme::kSalmon);
        column->addWidget(note);
    }
    return frame;
}

void SupplierPotsScreen::_open(const QString &key)
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The statement calls back to have the balances read again. It may do so after this screen is
    // gone, hence the guarded pointer.
    navigator->push(new PotStatementScreen(key, email, canManage, [self = QPointer(this)] {
        if (self)
            self->_load();
    }));
}

// Asks for consent, takes the flight for the action, sends it and settles the result before
// reporting it. Each step ends the coroutine if the screen was closed meanwhile.
QCoro::Task<> SupplierPotsScreen::_zeroAll()
{
    const QPointer self(this);
    const bool yes = co_await askBeforeWiping(
        this, u"Обнулить все балансы?"_s,
        u"Баланс каждого поставщика начнёт считаться заново, с этого момента. Всё, что было раньше, в расчёт "
        u"больше не пойдёт — а будущие пополнения зачтутся полностью.\n\nЗадачи, документы и история "
        u"останутся на месте."_s,
        u"ДА"_s);
    if (!yes || !self)
        co_return;
    // Built outside the coroutine's awaits.
    const Api::DoneLook look = ApiClient::potsZeroedLook();
    // The checking line gives way to what the zeroing came to.
    const MessageLook replacing{.arrival = MessageLook::Arrival::ReplaceAll};
    const ActionTold checking = [self, replacing](const QString &words) {
        if (self)
            showMessage(self, words, replacing);
    };
    // One fixed record for all balances, so that a zeroing counts as the same action wherever it
    // was started.
    const Api::ActionKey key{u"pot.zero-all"_s, u"pots"_s};
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self)
        co_return;
    // Without a flight nothing is sent. The user is told why only if the same action is already
    // under way.
    if (!flight) {
        if (Api::Flights::instance().underWay(key))
            showMessage(this, QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    const Api::Result<> sent = co_await ApiClient::potZeroAll(*flight, email);
    if (!self)
        co_return;
    // Turns the sent result into the final one. `look` is there to find out whether the zeroing
    // took place when the answer leaves that open, and `checking` shows words while that goes on.
    const Api::Result<> change = co_await settleAction(this, *flight, sent, look, checking);
    if (!self)
        co_return;
    flight.reset();
    // True when the server itself accepted or refused. Otherwise a checking line may still be on
    // screen, and the closing message replaces it instead of joining it.
    const bool answered = sent || sent.error().refused();
    if (!change) {
        if (saysSomething(change))
            showMessage(this, change.error().words, answered ? MessageLook{} : replacing);
        co_return;
    }
    // The new balances are awaited first, so the success message appears over figures already read
    // again.
    co_await _load();
    if (self)
        showMessage(this, u"Балансы обнулены."_s, answered ? MessageLook{} : replacing);
}
