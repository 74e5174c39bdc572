#include "procurement/supply_moves.h"

#include "core/net/action.h"
#include "core/ui/ask_question.h"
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

// A task's key as the register of actions holds it: no two moves of one task are out at once.
QString taskRecord(const QString &key)
{
    return u"supply task "_s + key;
}

// A task as a move names it: its task id, or its invoice number where the grid has no task id.
QStringList keysOf(const QList<MoveTarget> &targets)
{
    QStringList keys;
    for (const MoveTarget &target : targets)
        keys << (target.taskId.isEmpty() ? target.num : target.taskId);
    return keys;
}

// The count of those tasks gone from a read of the list; none when every one is still there.
std::optional<SupplyMoved> goneOf(const QStringList &taskIds, const QList<SupplyRow> &rows)
{
    int gone = 0;
    for (const QString &id : taskIds) {
        if (std::none_of(rows.cbegin(), rows.cend(),
                         [&id](const SupplyRow &row) { return row.taskId == id; }))
            ++gone;
    }
    if (gone == 0)
        return std::nullopt;
    return SupplyMoved{.moved = gone};
}

// Whether every row of those invoice numbers shows that payment order; none when a row does not.
std::optional<SupplyMoved> orderShown(const QStringList &nums, qint64 value, const QList<SupplyRow> &rows)
{
    bool seen = false;
    for (const SupplyRow &row : rows) {
        if (!nums.contains(row.idTaskCommon) && !nums.contains(row.quilmoNum))
            continue;
        bool read = false;
        const double order = QString(row.ochorodnost).replace(u',', u'.').trimmed().toDouble(&read);
        if (!read || order != double(value))
            return std::nullopt;
        seen = true;
    }
    if (!seen)
        return std::nullopt;
    return SupplyMoved{};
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
    QStringList ids;
    for (const MoveTarget &target : targets)
        ids << target.taskId;
    return ids;
}

QStringList ownIds(const QStringList &taskIds)
{
    QStringList own;
    for (const QString &id : taskIds)
        if (id.startsWith(kOwnPrefix))
            own << id;
    return own;
}

// Whether the number reaches an invoice that was not chosen: another row carrying one of the chosen numbers.
bool reachesOthers(const QList<MoveTarget> &targets, const QList<ReachedInvoice> &reached)
{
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

bool SupplyMoves::free(const QStringList &keys)
{
    const Api::Flights &flights = Api::Flights::instance();
    if (std::none_of(keys.cbegin(), keys.cend(),
                     [&flights](const QString &key) { return flights.recordUnderWay(taskRecord(key)); }))
        return true;
    tell(kStillOut, Theme::kAccent);
    return false;
}

std::optional<Api::Flight> SupplyMoves::claim(const QString &action, const QStringList &keys)
{
    if (!free(keys))
        return std::nullopt;
    QStringList records;
    for (const QString &key : keys)
        records << taskRecord(key);
    std::optional<Api::Flight> flight = Api::Flight::take(action, records);
    if (!flight) {
        tell(kStillOut, Theme::kAccent);
        return std::nullopt;
    }
    tellWaiting(kUnderWay);
    return flight;
}

QCoro::Task<Api::Result<SupplyMoved>> SupplyMoves::settle(Api::Flight &flight,
                                                          Api::Result<SupplyMoved> answer, Made made)
{
    if (answer || answer.error().refused())
        co_return answer;
    tellWaiting(QString::fromUtf8(Api::kActionChecking));
    const auto found = std::make_shared<SupplyMoved>();
    // A screen without a list to read cannot tell: the look stays empty.
    Api::DoneLook look;
    if (m_host.readList) {
        look = [read = m_host.readList, made, found]() -> QCoro::Task<Api::Result<bool>> {
            const Api::Result<SupplyList> list = co_await read();
            co_return list.map([&](const SupplyList &rows) {
                const std::optional<SupplyMoved> seen = made(rows.items);
                if (seen)
                    *found = *seen;
                return seen.has_value();
            });
        };
    }
    const Api::Outcome settled = co_await flight.settle(this, answer.error(), look);
    if (settled == Api::Outcome::Done)
        co_return *found;
    co_return answer;
}

QCoro::Task<std::optional<Api::Result<SupplyMoved>>>
SupplyMoves::outcome(Api::Flight flight, QStringList keys, Api::Result<SupplyMoved> sent, Made made)
{
    QPointer self(this);
    if (!made)
        made = [keys](const QList<SupplyRow> &rows) { return goneOf(keys, rows); };
    Api::Result<SupplyMoved> answer = co_await settle(flight, std::move(sent), std::move(made));
    if (!self)
        co_return std::nullopt;
    co_return answer;
}

void SupplyMoves::tellWaiting(const QString &text)
{
    if (MessageBar *bar = tell(text, Theme::kText, kUnderWayTime))
        connect(this, &QObject::destroyed, bar, &QObject::deleteLater);
}

MessageBar *SupplyMoves::tell(const QString &text, const QColor &color, std::chrono::milliseconds time)
{
    if (!m_host.screen)
        return nullptr;
    auto *bar = showMessage(m_host.screen, text,
                            {.arrival = MessageLook::Arrival::ReplaceAll, .time = time, .text = color});
    if (!bar)
        return nullptr;
    bar->setObjectName(u"moveOutcome"_s);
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
    if (m_host.reload)
        m_host.reload();
}

void SupplyMoves::showQueuedSnack(int skipped)
{
    tell(skipped <= 0 ? u"Готово."_s : u"Готово. Пропущено: %1 (задача не найдена)."_s.arg(skipped),
         Theme::kText);
}

QCoro::Task<> SupplyMoves::askOchorodnost(QList<MoveTarget> targets, QList<ReachedInvoice> reached)
{
    QPointer self(this);
    const QStringList keys = keysOf(targets);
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
    const std::optional<qint64> value = co_await SupplyMoveDialogs::order(m_host.screen, title);
    if (!self || !value)
        co_return;
    std::optional<Api::Flight> flight = claim(u"supply.order"_s, keys);
    if (!flight)
        co_return;
    const auto sent = co_await ApiClient::setOchorodnost(*flight, nums, *value, m_host.email);
    if (!self)
        co_return;
    const Made shown = [nums, value = *value](const QList<SupplyRow> &rows) {
        return orderShown(nums, value, rows);
    };
    const auto answer = co_await outcome(std::move(*flight), keys, sent, shown);
    if (!answer)
        co_return;
    if (!*answer)
        tell(u"Ошибка записи очерёдности."_s, Theme::kAccent);
    else
        showQueuedSnack((*answer)->skipped);
}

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
    std::optional<Api::Flight> flight = claim(u"supply.to-approval"_s, ids);
    if (!flight)
        co_return;
    const auto sent = co_await ApiClient::quilmoToApproval(*flight, ids, m_host.email);
    if (!self)
        co_return;
    const auto moved = co_await outcome(std::move(*flight), ids, sent);
    if (!moved)
        co_return;
    tellMoved(*moved, u"Ошибка переноса."_s, u"Перенесено на согласование: %1"_s, Theme::kGreen);
}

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
    SupplyMoveDialogs::ReasonAsk ask{reworkTitle(int(own.size())), u"Укажите причину возврата:"_s,
                                     u"Например: неверная сумма в счёте"_s, false};
    const std::optional<QString> reason = co_await SupplyMoveDialogs::reason(m_host.screen, ask);
    if (!self || !reason)
        co_return;
    std::optional<Api::Flight> flight = claim(u"supply.rework"_s, ids);
    if (!flight)
        co_return;
    const auto sent = co_await ApiClient::quilmoRework(*flight, ids, *reason, m_host.email);
    if (!self)
        co_return;
    const auto moved = co_await outcome(std::move(*flight), ids, sent);
    if (!moved)
        co_return;
    tellMoved(*moved, u"Ошибка возврата на доработку."_s, u"Возвращено на доработку: %1"_s,
              Theme::kTangerine);
}

QCoro::Task<> SupplyMoves::confirmFinanceApprove(QStringList taskIds)
{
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
    std::optional<Api::Flight> flight = claim(u"supply.finance-approve"_s, taskIds);
    if (!flight)
        co_return;
    const auto sent = co_await ApiClient::financeApprove(*flight, taskIds, m_host.email);
    if (!self)
        co_return;
    const auto moved = co_await outcome(std::move(*flight), taskIds, sent);
    if (!moved)
        co_return;
    const Api::Result<SupplyMoved> &answer = *moved;
    if (!answer)
        tell(u"Ошибка согласования."_s, Theme::kAccent);
    else
        showQueuedSnack();
}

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
    if (!free(own))
        co_return;
    SupplyMoveDialogs::ReasonAsk ask{reworkTitle(int(own.size())),
                                     u"Задача вернётся исполнителю на доработку. Укажите причину:"_s,
                                     u"Например: неверные реквизиты"_s, false};
    const std::optional<QString> reason = co_await SupplyMoveDialogs::reason(m_host.screen, ask);
    if (!self || !reason)
        co_return;
    std::optional<Api::Flight> flight = claim(u"supply.approval-return"_s, own);
    if (!flight)
        co_return;
    const auto sent = co_await ApiClient::quilmoApprovalReturn(*flight, own, *reason, m_host.email);
    if (!self)
        co_return;
    const auto moved = co_await outcome(std::move(*flight), own, sent);
    if (!moved)
        co_return;
    tellMoved(*moved, u"Ошибка возврата."_s, u"Возвращено в план оплат: %1"_s, Theme::kRoyalBlue);
}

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
    std::optional<Api::Flight> flight = claim(u"supply.mark-paid"_s, taskIds);
    if (!flight)
        co_return;
    const auto sent = co_await ApiClient::markPaid(*flight, taskIds, m_host.email);
    if (!self)
        co_return;
    const auto moved = co_await outcome(std::move(*flight), taskIds, sent);
    if (!moved)
        co_return;
    const Api::Result<SupplyMoved> &answer = *moved;
    if (!answer && answer.error().refused()) {
        const bool noRight = answer.error().code == u"no_permission";
        tell(noRight ? u"Нет права на отметку оплаты."_s : u"Не удалось отметить оплату."_s, Theme::kAccent);
        co_return;
    }
    if (!answer) {
        tell(u"Ошибка отметки оплаты."_s, Theme::kAccent);
        co_return;
    }
    tell(u"Отмечено оплаченными: %1"_s.arg(answer->moved), Theme::kGreen);
    reload();
}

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
    const std::optional<QString> reason = co_await SupplyMoveDialogs::reason(m_host.screen, ask);
    if (!self || !reason)
        co_return;
    std::optional<Api::Flight> flight = claim(u"supply.payment-return"_s, taskIds);
    if (!flight)
        co_return;
    const auto sent = co_await ApiClient::paymentReturn(*flight, taskIds, m_host.email, *reason);
    if (!self)
        co_return;
    const auto moved = co_await outcome(std::move(*flight), taskIds, sent);
    if (!moved)
        co_return;
    tellMoved(*moved, u"Не удалось вернуть задачи"_s, u"Возвращено в согласование: %1"_s, Theme::kGreen);
}
