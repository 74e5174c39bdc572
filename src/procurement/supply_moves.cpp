/*
 * Carries out the payment moves chosen in a grid: setting the order, sending to approval,
 * approving, marking paid and the three returns. They share one path: stop if a request for these
 * tasks is still out, ask the user, claim a flight over their records, send, and let outcome
 * settle a result that the answer left open. The closing message replaces the waiting line, and
 * some moves then reload the list. The object may be deleted during a wait, so self is checked
 * before members are used again.
 */
#include "procurement/supply_moves.h"

#include "core/net/action.h"
#include "core/ui/ask_question.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_message.h"
#include "core/ui/theme.h"
#include "procurement/supply_api.h"
#include "procurement/supply_move_dialogs.h"
#include "procurement/supply_moves_api.h"

#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const auto kOwnPrefix = u"quilmo_"_s;
const auto kUnderWay = u"Отправлено. Ждём ответа сервера…"_s;
const auto kStillOut = u"По этим счетам ещё ждём ответа сервера. Повторить можно после него."_s;
// The under-way line stays until the outcome replaces it: at most the longest time a move waits.
constexpr auto kUnderWayTime = std::chrono::minutes(5);

// A task as a move names it: its task id, or its invoice number where the grid has no task id.
QStringList keysOf(const QList<MoveTarget> &targets)
{
    // Falling back to the number lets free and claim cover an invoice without a task id as well.
    // The keys keep the order of the targets and may repeat.
    QStringList keys;
    for (const MoveTarget &target : targets)
        keys << (target.taskId.isEmpty() ? target.num : target.taskId);
    return keys;
}

// The desk's own tasks among the targets: only they can be moved to approval or returned.
QList<MoveTarget> ownTasks(const QList<MoveTarget> &targets)
{
    QList<MoveTarget> own;
    for (const MoveTarget &target : targets)
        if (target.taskId.startsWith(kOwnPrefix))
            own << target;
    return own;
}

QStringList idsOf(const QList<MoveTarget> &targets)
{
    // One id per target in the same order, empty ones included. The moves that send this list
    // filter with ownTasks first.
    QStringList ids;
    for (const MoveTarget &target : targets)
        ids << target.taskId;
    return ids;
}

QStringList ownIds(const QStringList &taskIds)
{
    // The same filter as ownTasks, for bare ids: "quilmo_7" stays, "7" goes.
    QStringList own;
    for (const QString &id : taskIds)
        if (id.startsWith(kOwnPrefix))
            own << id;
    return own;
}

// Whether the number reaches an invoice that was not chosen: another row carrying one of the chosen numbers.
bool reachesOthers(const QList<MoveTarget> &targets, const QList<ReachedInvoice> &reached)
{
    // Compares by task id: with A chosen and both A and B reached through one number, B is not
    // among the chosen and the result is true. With nothing reached it is false.
    const QStringList chosen = idsOf(targets);
    return std::any_of(reached.cbegin(), reached.cend(),
                       [&](const ReachedInvoice &invoice) { return !chosen.contains(invoice.taskId); });
}

QString reworkTitle(int count)
{
    return count >= 2 ? u"Возврат на доработку (%1)"_s.arg(count) : u"Возврат на доработку"_s;
}

} // namespace

SupplyMoves::SupplyMoves(Host host, QObject *parent) : QObject(parent), m_host(std::move(host)) {}

// True when none of the keys has a request under way. Otherwise it tells the user to wait and
// returns false, so callers simply stop. One busy key holds back the whole selection.
bool SupplyMoves::free(const QStringList &keys)
{
    const Api::Flights &flights = Api::Flights::instance();
    if (std::none_of(keys.cbegin(), keys.cend(), [&flights](const QString &key) {
            return flights.recordUnderWay(ApiClient::supplyTaskRecord(key));
        }))
        return true;
    tell(kStillOut, Theme::kAccent);
    return false;
}

// Takes one flight over the records of all the keys. An empty result means the move must not be
// sent; the callers then end without a message of their own.
QCoro::Task<std::optional<Api::Flight>> SupplyMoves::claim(QString action, QStringList keys)
{
    // Asked again although the callers checked before their dialog: another move of these tasks
    // may have gone out while it stood open.
    if (!free(keys))
        co_return std::nullopt;
    QPointer self(this);
    QStringList records;
    for (const QString &key : keys)
        records << ApiClient::supplyTaskRecord(key);
    // Asks first where a move of these tasks was left unknown; says itself when one went out meanwhile.
    std::optional<Api::Flight> flight = co_await takeRecordsFlight(m_host.screen, action, records);
    if (!self || !flight)
        co_return std::nullopt;
    // Said once the flight is held, so a move stopped above leaves no waiting line.
    tellWaiting(kUnderWay);
    co_return flight;
}

// Builds the look for moves that take tasks out of the list. It shares found with the caller,
// because outcome returns that value when the settling succeeds though the answer itself failed.
Api::DoneLook SupplyMoves::goneLook(const QStringList &taskIds, std::shared_ptr<SupplyMoved> found) const
{
    // A screen without a list to read cannot tell: the look stays empty.
    if (!m_host.readList)
        return {};
    return ApiClient::tasksGoneLook(m_host.readList, taskIds, std::move(found));
}

// Settles what became of a sent move. A success or a refusal goes back as it came, a move that
// failed to answer but was found made goes back as *found, and a failure worth telling goes back
// for the caller's message. An empty result means the caller stays silent. The flight comes by
// value, so it stays with this coroutine while the settling runs.
QCoro::Task<std::optional<Api::Result<SupplyMoved>>> SupplyMoves::outcome(Api::Flight flight,
                                                                          Api::Result<SupplyMoved> sent,
                                                                          Api::DoneLook look,
                                                                          std::shared_ptr<SupplyMoved> found)
{
    QPointer self(this);
    // This may be called after the object is gone, so it goes through self instead of a bare this.
    const ActionTold told = [self](const QString &words) {
        if (self)
            self->tellWaiting(words);
    };
    // settleAction gets just success or failure; the counts stay in sent for the return below.
    const Api::Result<> bare = sent.map([](const SupplyMoved &) {});
    const Api::Result<> ran = co_await settleAction(m_host.screen, flight, bare, std::move(look), told);
    if (!self)
        co_return std::nullopt;
    // A success or a refusal is definite, so it is returned whatever ran holds.
    if (sent || sent.error().refused())
        co_return sent;
    // Here sent failed without a refusal, yet the settling ended well, so the value comes from
    // found.
    if (ran)
        co_return *found;
    // Nothing is said once the screen went away; a move not made says its own failure.
    if (!saysSomething(ran))
        co_return std::nullopt;
    // The first failure goes back, and the callers put their own words to it.
    co_return sent;
}

void SupplyMoves::tellWaiting(const QString &text)
{
    // The waiting line can stand for minutes, so it is removed together with the object that would
    // have replaced it. Outcome messages go through tell directly and are not tied this way.
    if (MessageBar *bar = tell(text, Theme::kText, kUnderWayTime))
        connect(this, &QObject::destroyed, bar, &QObject::deleteLater);
}

// Shows one message bar on the screen and returns it, or null when there is no screen or no bar
// was made. ReplaceAll lets an outcome take the place of the waiting line.
MessageBar *SupplyMoves::tell(const QString &text, const QColor &color, std::chrono::milliseconds time)
{
    if (!m_host.screen)
        return nullptr;
    auto *bar = showMessage(m_host.screen, text,
                            {.arrival = MessageLook::Arrival::ReplaceAll, .time = time, .text = color});
    if (!bar)
        return nullptr;
    bar->setObjectName(u"moveOutcome"_s);
    // Room is asked for when the host offers footRoom and this bar is the one now on show.
    // m_footBar remembers it for the check made when a bar goes away.
    if (m_host.footRoom && MessageBars::of(m_host.screen).current() == bar) {
        m_host.footRoom(bar->height());
        m_footBar = bar;
        // A bar that a later one of ours replaced leaves the room to that one.
        connect(bar, &QObject::destroyed, this, [this] {
            if (!m_footBar)
                m_host.footRoom(0);
        });
    }
    return bar;
}

// The common ending of the moves that report a count. done must carry a %1 for the number moved: 3
// gives "Перенесено на согласование: 3". A failure leaves the list as it is; a success reloads it.
void SupplyMoves::tellMoved(const Api::Result<SupplyMoved> &answer, const QString &failure,
                            const QString &done, const QColor &color)
{
    if (!answer) {
        tell(failure, Theme::kAccent);
        return;
    }
    tell(done.arg(answer->moved), color);
    reload();
}

void SupplyMoves::reload()
{
    // The host may leave reload unset; the list is then not refreshed from here.
    if (m_host.reload)
        m_host.reload();
}

// Unlike tellMoved it gives no number of moved tasks and does not reload. A skipped of 0 or less
// gives the plain "Готово."; 2 gives "Готово. Пропущено: 2 (задача не найдена)."
void SupplyMoves::showQueuedSnack(int skipped)
{
    tell(skipped <= 0 ? u"Готово."_s : u"Готово. Пропущено: %1 (задача не найдена)."_s.arg(skipped),
         Theme::kText);
}

// Sets one queue number for the chosen invoices. The request goes by invoice number, not by task,
// so it can change invoices that were not chosen; in that case the user must agree to the list of
// reached ones first. Targets are not filtered by prefix here.
QCoro::Task<> SupplyMoves::askOchorodnost(QList<MoveTarget> targets, QList<ReachedInvoice> reached)
{
    QPointer self(this);
    const QStringList keys = keysOf(targets);
    // Checked before the dialogs, so the user is not asked for an answer that could not be sent.
    if (!free(keys))
        co_return;
    if (reachesOthers(targets, reached)) {
        QStringList lines;
        for (const ReachedInvoice &invoice : std::as_const(reached))
            lines << u"• "_s + invoice.line;
        const bool all = co_await askQuestion(
            m_host.screen, u"Этот номер носят несколько счетов"_s,
            u"Очерёдность ставится по номеру счёта и изменится у каждого из них:\n"_s + lines.join(u'\n'),
            u"Изменить у всех"_s);
        if (!self || !all)
            co_return;
    }
    QStringList nums;
    for (const MoveTarget &target : targets)
        if (!nums.contains(target.num)) // two chosen invoices of one number: the number goes once
            nums << target.num;
    const QString title =
        nums.size() >= 2 ? u"Очерёдность для %1 счетов"_s.arg(nums.size()) : u"Очерёдность"_s;
    // Empty on a cancel and on text that is no whole number; both end the move without a message.
    const std::optional<qint64> value = co_await SupplyMoveDialogs::order(m_host.screen, title);
    if (!self || !value)
        co_return;
    // The flight covers the task keys, while the request below carries the invoice numbers without
    // repeats.
    std::optional<Api::Flight> flight = co_await claim(u"supply.order"_s, keys);
    if (!self || !flight)
        co_return;
    const auto sent = co_await ApiClient::setOchorodnost(*flight, nums, *value, m_host.email);
    if (!self)
        co_return;
    // orderShownLook is not given found, so an order confirmed by the look alone answers with a
    // default SupplyMoved.
    const auto found = std::make_shared<SupplyMoved>();
    Api::DoneLook look;
    if (m_host.readList)
        look = ApiClient::orderShownLook(m_host.readList, nums, *value);
    const auto answer = co_await outcome(std::move(*flight), sent, look, found);
    if (!answer)
        co_return;
    // Two layers: the optional said whether there is anything to tell, the Result inside it says
    // whether the move worked.
    if (!*answer)
        tell(u"Ошибка записи очерёдности."_s, Theme::kAccent);
    else
        showQueuedSnack((*answer)->skipped);
}

// Sends invoices of the payment plan on to approval. Targets without the prefix are dropped, and
// the question counts what is left: of 5 chosen, 2 of them without it, the dialog speaks of 3.
QCoro::Task<> SupplyMoves::confirmMoveToPay(QList<MoveTarget> targets)
{
    QPointer self(this);
    const QList<MoveTarget> own = ownTasks(targets);
    if (own.isEmpty()) {
        tell(u"Нет задач для переноса."_s, Theme::kAccent);
        co_return;
    }
    const QStringList ids = idsOf(own);
    if (!free(ids))
        co_return;
    const QString line =
        own.size() == 1
            ? u"Счёт %1 будет перенесён в «К оплате»."_s.arg(own.first().num)
            : u"Будет перенесено счетов: %1. Они уйдут из «Плана оплат» в «К оплате»."_s.arg(own.size());
    const bool go =
        co_await SupplyMoveDialogs::confirm(m_host.screen, u"Перенести к оплате?"_s, line, u"Перенести"_s);
    if (!self || !go)
        co_return;
    std::optional<Api::Flight> flight = co_await claim(u"supply.to-approval"_s, ids);
    if (!self || !flight)
        co_return;
    // ids is the same list that was checked and claimed, so the request names no task outside the
    // flight.
    const auto sent = co_await ApiClient::quilmoToApproval(*flight, ids, m_host.email);
    if (!self)
        co_return;
    const auto found = std::make_shared<SupplyMoved>();
    const Api::DoneLook look = goneLook(ids, found);
    // The flight is moved away here and must not be used afterwards.
    const auto moved = co_await outcome(std::move(*flight), sent, look, found);
    if (!moved)
        co_return;
    tellMoved(*moved, u"Ошибка переноса."_s, u"Перенесено на согласование: %1"_s, Theme::kGreen);
}

// Returns invoices of the payment plan for rework. The prefix filter runs first, so when nothing
// is left the user is told so before a dialog opens.
QCoro::Task<> SupplyMoves::askReworkReason(QList<MoveTarget> targets)
{
    QPointer self(this);
    const QList<MoveTarget> own = ownTasks(targets);
    if (own.isEmpty()) {
        tell(u"Нет задач для возврата."_s, Theme::kAccent);
        co_return;
    }
    const QStringList ids = idsOf(own);
    if (!free(ids))
        co_return;
    // The closing false is emptyAllowed, so the reason sent below has text in it.
    SupplyMoveDialogs::ReasonAsk ask{reworkTitle(int(own.size())), u"Укажите причину возврата:"_s,
                                     u"Например: неверная сумма в счёте"_s, false};
    const std::optional<QString> reason = co_await SupplyMoveDialogs::reason(m_host.screen, ask);
    if (!self || !reason)
        co_return;
    std::optional<Api::Flight> flight = co_await claim(u"supply.rework"_s, ids);
    if (!self || !flight)
        co_return;
    const auto sent = co_await ApiClient::quilmoRework(*flight, ids, *reason, m_host.email);
    if (!self)
        co_return;
    const auto found = std::make_shared<SupplyMoved>();
    const Api::DoneLook look = goneLook(ids, found);
    const auto moved = co_await outcome(std::move(*flight), sent, look, found);
    if (!moved)
        co_return;
    tellMoved(*moved, u"Ошибка возврата на доработку."_s, u"Возвращено на доработку: %1"_s,
              Theme::kTangerine);
}

// Approves all the given tasks; unlike the two rework returns it does not filter them by prefix.
QCoro::Task<> SupplyMoves::confirmFinanceApprove(QStringList taskIds)
{
    // An empty list has to be stopped by the first test: free finds no busy key in it and would
    // let it through.
    if (taskIds.isEmpty() || !free(taskIds))
        co_return;
    QPointer self(this);
    const QString line =
        taskIds.size() == 1
            ? u"Задача будет согласована и уйдёт в раздел «Оплаты»."_s
            : u"Будет согласовано задач: %1. Они уйдут в раздел «Оплаты»."_s.arg(taskIds.size());
    const bool go =
        co_await SupplyMoveDialogs::confirm(m_host.screen, u"Согласовать?"_s, line, u"Согласовать"_s);
    if (!self || !go)
        co_return;
    std::optional<Api::Flight> flight = co_await claim(u"supply.finance-approve"_s, taskIds);
    if (!self || !flight)
        co_return;
    const auto sent = co_await ApiClient::financeApprove(*flight, taskIds, m_host.email);
    if (!self)
        co_return;
    const auto found = std::make_shared<SupplyMoved>();
    const Api::DoneLook look = goneLook(taskIds, found);
    const auto moved = co_await outcome(std::move(*flight), sent, look, found);
    if (!moved)
        co_return;
    // Success shows the plain "Готово.": the counts in the answer are not used, and no reload is
    // asked for here.
    const Api::Result<SupplyMoved> &answer = *moved;
    if (!answer)
        tell(u"Ошибка согласования."_s, Theme::kAccent);
    else
        showQueuedSnack();
}

// Returns tasks from approval to the payment plan with a required reason. An empty selection ends
// silently, while a selection with no task of the right prefix gets a message, since the user did
// choose something.
QCoro::Task<> SupplyMoves::askFinanceReworkReason(QStringList taskIds)
{
    if (taskIds.isEmpty())
        co_return;
    QPointer self(this);
    const QStringList own = ownIds(taskIds);
    if (own.isEmpty()) {
        tell(u"Нет задач для возврата."_s, Theme::kAccent);
        co_return;
    }
    // Looks at the filtered ids, so a busy task that was dropped does not hold back the others.
    if (!free(own))
        co_return;
    SupplyMoveDialogs::ReasonAsk ask{reworkTitle(int(own.size())),
                                     u"Задача вернётся исполнителю на доработку. Укажите причину:"_s,
                                     u"Например: неверные реквизиты"_s, false};
    const std::optional<QString> reason = co_await SupplyMoveDialogs::reason(m_host.screen, ask);
    if (!self || !reason)
        co_return;
    std::optional<Api::Flight> flight = co_await claim(u"supply.approval-return"_s, own);
    if (!self || !flight)
        co_return;
    const auto sent = co_await ApiClient::quilmoApprovalReturn(*flight, own, *reason, m_host.email);
    if (!self)
        co_return;
    const auto found = std::make_shared<SupplyMoved>();
    const Api::DoneLook look = goneLook(own, found);
    const auto moved = co_await outcome(std::move(*flight), sent, look, found);
    if (!moved)
        co_return;
    tellMoved(*moved, u"Ошибка возврата."_s, u"Возвращено в план оплат: %1"_s, Theme::kRoyalBlue);
}

// Marks the tasks paid. It has its own ending instead of tellMoved, because a refusal is worded
// differently from a request that failed in another way.
QCoro::Task<> SupplyMoves::confirmPaymentDone(QStringList taskIds)
{
    if (taskIds.isEmpty() || !free(taskIds))
        co_return;
    QPointer self(this);
    const QString line =
        taskIds.size() == 1
            ? u"Задача получит статус «Оплачено» и уйдёт в раздел «Оплаченные счета»."_s
            : u"Будет отмечено оплаченными задач: %1. Они получат статус «Оплачено» и уйдут в раздел "
              u"«Оплаченные счета»."_s.arg(taskIds.size());
    const bool go =
        co_await SupplyMoveDialogs::confirm(m_host.screen, u"Отметить оплаченной?"_s, line, u"Оплачено"_s);
    if (!self || !go)
        co_return;
    std::optional<Api::Flight> flight = co_await claim(u"supply.mark-paid"_s, taskIds);
    if (!self || !flight)
        co_return;
    const auto sent = co_await ApiClient::markPaid(*flight, taskIds, m_host.email);
    if (!self)
        co_return;
    const auto found = std::make_shared<SupplyMoved>();
    const Api::DoneLook look = goneLook(taskIds, found);
    const auto moved = co_await outcome(std::move(*flight), sent, look, found);
    if (!moved)
        co_return;
    const Api::Result<SupplyMoved> &answer = *moved;
    // refused is read after the test for a failure, as a success has no error to ask. The code
    // "no_permission" gets its own words; other refusals share one text.
    if (!answer && answer.error().refused()) {
        const bool noRight = answer.error().code == u"no_permission";
        tell(noRight ? u"Нет права на отметку оплаты."_s : u"Не удалось отметить оплату."_s, Theme::kAccent);
        co_return;
    }
    // What is left here is a failure that was not a refusal, for instance one whose outcome stayed
    // unknown.
    if (!answer) {
        tell(u"Ошибка отметки оплаты."_s, Theme::kAccent);
        co_return;
    }
    tell(u"Отмечено оплаченными: %1"_s.arg(answer->moved), Theme::kGreen);
    reload();
}

// Sends tasks from the payments back to approval. The title carries no count here; the line under
// it does, starting with "Задач: 3." for three tasks.
QCoro::Task<> SupplyMoves::askPaymentReturnReason(QStringList taskIds)
{
    if (taskIds.isEmpty() || !free(taskIds))
        co_return;
    QPointer self(this);
    SupplyMoveDialogs::ReasonAsk ask{
        u"Вернуть в согласование"_s,
        taskIds.size() == 1 ? u"Задача вернётся в «Согласование оплат»."_s
                            : u"Задач: %1. Они вернутся в «Согласование оплат»."_s.arg(taskIds.size()),
        u"Причина (попадёт в обсуждение задачи)"_s, true};
    // The test is on the optional, not on the text: an empty reason is allowed here and goes on to
    // the request, while a cancel ends the move.
    const std::optional<QString> reason = co_await SupplyMoveDialogs::reason(m_host.screen, ask);
    if (!self || !reason)
        co_return;
    std::optional<Api::Flight> flight = co_await claim(u"supply.payment-return"_s, taskIds);
    if (!self || !flight)
        co_return;
    // The email comes before the reason here, whereas the two rework calls take the reason first;
    // mind the order when copying between them.
    const auto sent = co_await ApiClient::paymentReturn(*flight, taskIds, m_host.email, *reason);
    if (!self)
        co_return;
    const auto found = std::make_shared<SupplyMoved>();
    const Api::DoneLook look = goneLook(taskIds, found);
    const auto moved = co_await outcome(std::move(*flight), sent, look, found);
    if (!moved)
        co_return;
    tellMoved(*moved, u"Не удалось вернуть задачи"_s, u"Возвращено в согласование: %1"_s, Theme::kGreen);
}
