/*
 * Serves the invoice lists, the plan report and the stage moves of a demo server from memory. Rows
 * come from two sources: desk tasks, which Demo owns, and a seeded random set held in
 * SupplyRoutes. all() joins them anew on every call, so a move or a changed order shows in the
 * next GET. Changes go back to the source by task id: desk tasks through Demo, generated invoices
 * in the object's own list. The handlers share one SupplyRoutes, and an accepted POST changes the
 * data first and pushes supply-updated after.
 */
#include "demo.h"
#include "demo_supply_docs.h"
#include "demo_users.h"

#include "support/local_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>

#include <memory>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

// Held in 64 bits because day offsets are multiplied by it: 29 days come to 2,505,600,000 ms, more
// than a 32-bit int can hold.
constexpr qint64 kDay = 24LL * 60 * 60 * 1000;
constexpr int kGeneratedInvoices = 360;
constexpr int kBigLimit = 200'000;

// Where an invoice stands on the payment road; each list path shows one stage.
enum class Stage { InWork, Plan, Approval, Payments, Paid, Rework, Sent };

const char16_t *const kSuppliers[] = {u"ООО «Металлснаб»", u"ООО «Крепёж-Центр»", u"ООО «Гидравлика Сибири»",
                                      u"ООО «Инструмент плюс»", u"ИП Ёлкин Д. В."};
const char16_t *const kPayers[] = {u"ООО «КВИЛМО»", u"ООО «КВИЛМО-Сервис»"};
const char16_t *const kZakazchiki[] = {u"Производство", u"Конструкторский отдел", u"Сервисный отдел",
                                       u"Логистика", u"Администрация"};
const char16_t *const kPriorities[] = {u"Срочно", u"Высокий", u"Обычный", u"Плановый", u""};
const char16_t *const kProjects[] = {u"24-101", u"24-102", u"24-115", u"Стенд испытательный"};
const char16_t *const kGoods[] = {u"Лист 09Г2С 10 мм",     u"Труба профильная 60×40", u"Подшипники 6205-2RS",
                                  u"Болты М12 кл. 8.8",    u"Гидроцилиндр 80/40",     u"Круг Ст45 ⌀50",
                                  u"Электроды УОНИ 13/55", u"Краска RAL 7035",        u"Фрезы концевые",
                                  u"Уголок 50×5"};
const char16_t *const kPeople[] = {u"Олег Петров", u"Сергей Ковалёв", u"Ирина Смирнова", u"Алёна Фёдорова"};
// Repeats act as weights, since pick() draws every slot with equal chance: RUB fills five of eight
// slots, each other currency one.
const char16_t *const kCurrencies[] = {u"RUB", u"RUB", u"RUB", u"RUB", u"RUB", u"USD", u"EUR", u"CNY"};

// The stage stands beside the row, not inside it. Moving a generated invoice changes the stage
// alone; the row keeps the figures it was made with.
struct Invoice
{
    QJsonObject row;
    Stage stage;
};

// N is deduced from the table, so a table can grow without a count to update. bounded() excludes
// its upper limit, which keeps the index within 0 to N - 1.
template <typename T, size_t N> QString pick(QRandomGenerator &random, const T (&items)[N])
{
    return QString::fromUtf16(items[random.bounded(int(N))]);
}

QString isoDay(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(u"yyyy-MM-dd"_s);
}

// An invoice of a row id that is not a desk task (the supply server keeps other tasks too).
Invoice generated(QRandomGenerator &random, int n, Stage stage)
{
    // Dates are counted from the present moment, the other values from the seeded generator: the
    // same seed repeats sums and names while the dates slide with the clock. Adding, removing or
    // reordering a draw below shifts everything drawn after it, later invoices included.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QString currency = pick(random, kCurrencies);
    const double scheta = double(random.bounded(5'000, 2'500'000)) + random.bounded(100) / 100.0;
    // One invoice in four at the payment stage is part paid: 40% is left to pay, rounded to
    // hundredths, and 60% counts as paid. A bill of 10,000 gives 4,000 and 6,000. At other stages
    // && stops before bounded(), so no draw is used up.
    const bool partlyPaid = stage == Stage::Payments && random.bounded(4) == 0;
    const double kOplate = partlyPaid ? std::round(scheta * 0.4 * 100) / 100 : scheta;
    // Outside InWork one invoice in six is delivered in full and the rest get 0, 30 or 60 percent,
    // which gives both arrivedUnpaid() and the paidNoArrival block rows to find.
    const int delivery = stage == Stage::InWork ? 0 : random.bounded(6) == 0 ? 100 : random.bounded(3) * 30;
    const double paid = stage == Stage::Paid                     ? scheta
                        : stage == Stage::Payments && partlyPaid ? scheta * 0.6
                                                                 : 0;
    // In-work rows get an empty invoice number and zero sums, although scheta was drawn above. No
    // status key is set, and arrivedUnpaid() relies on that to tell these rows from desk rows. The
    // braces make the draws run from top to bottom.
    QJsonObject row{
        {u"taskId"_s, u"ext-%1"_s.arg(n)},
        {u"title"_s, pick(random, kGoods)},
        {u"ochorodnost"_s, random.bounded(5) == 0 ? QString() : QString::number(random.bounded(1, 30))},
        {u"idTaskCommon"_s, u"С-%1"_s.arg(5000 + n)},
        {u"quilmoNum"_s, QString()},
        {u"deadlineMs"_s, random.bounded(6) == 0 ? QJsonValue(QJsonValue::Null)
                                                 : QJsonValue(now + (random.bounded(40) - 10) * kDay)},
        {u"prioritet"_s, pick(random, kPriorities)},
        {u"zakazchik"_s, pick(random, kZakazchiki)},
        {u"nomerProekta"_s, pick(random, kProjects)},
        {u"deliveryDate"_s,
         random.bounded(5) == 0 ? u"уточняется"_s : isoDay(now + random.bounded(30) * kDay)},
        {u"postavshchik"_s, pick(random, kSuppliers)},
        {u"nomerScheta"_s,
         stage == Stage::InWork ? QString() : u"%1-%2"_s.arg(random.bounded(10, 99)).arg(n)},
        {u"summaScheta"_s, stage == Stage::InWork ? 0.0 : scheta},
        {u"summaKOplate"_s, stage == Stage::InWork ? 0.0 : kOplate},
        {u"paymentState"_s, partlyPaid ? u"частично"_s : QString()},
        {u"createdAtMs"_s, now - random.bounded(1, 60) * kDay},
        {u"author"_s, pick(random, kPeople)},
        {u"assignee"_s, u"Олег Петров"_s},
        {u"fromApproval"_s, stage == Stage::Plan && random.bounded(8) == 0},
        {u"isBalance"_s, random.bounded(25) == 0},
        {u"fromBalance"_s, random.bounded(25) == 0},
        {u"payer"_s, pick(random, kPayers)},
        {u"deliveryPercent"_s, delivery},
        {u"paidTotal"_s, paid},
        {u"currency"_s, currency},
    };
    return {row, stage};
}

// A desk task as an invoice row: "quilmo_<id>" opens /desk/task/<id>.
std::optional<Invoice> fromDesk(const QJsonObject &task)
{
    // Three desk statuses fall into Payments; the difference between them survives in the row's
    // status field. None leads to Sent, so that list holds generated invoices alone. A task whose
    // status is not in this table gives nullopt, and all() leaves it out.
    static const QHash<QString, Stage> stages{
        {u"in_work"_s, Stage::InWork},
        {u"in_plan"_s, Stage::Plan},
        {u"na_soglasovanii"_s, Stage::Approval},
        {u"v_oplate"_s, Stage::Payments},
        {u"paid_partial"_s, Stage::Payments},
        {u"need_extra_pay"_s, Stage::Payments},
        {u"paid"_s, Stage::Paid},
        {u"rework"_s, Stage::Rework},
    };
    const auto stage = stages.constFind(task.value(u"status").toString());
    if (stage == stages.cend())
        return std::nullopt;
    // Uses the keys of generated(), so one grid can read both kinds of row. Task 42 becomes
    // quilmo_42, the form move() takes apart again. The status and proektyAll keys come with desk
    // rows alone.
    QJsonObject row{
        {u"taskId"_s, u"quilmo_%1"_s.arg(task.value(u"id").toInteger())},
        {u"title"_s, task.value(u"title")},
        {u"ochorodnost"_s, u"1"_s},
        {u"idTaskCommon"_s, QString()},
        {u"quilmoNum"_s, QString::number(task.value(u"quilmoNum").toInteger())},
        {u"deadlineMs"_s, task.value(u"deadline")},
        {u"prioritet"_s, task.value(u"prioritet")},
        {u"zakazchik"_s, task.value(u"zakazchik")},
        {u"nomerProekta"_s, task.value(u"proekt")},
        {u"proektyAll"_s, task.value(u"proekty")},
        {u"deliveryDate"_s, task.value(u"deliveryDate")},
        {u"postavshchik"_s, task.value(u"supplier")},
        {u"nomerScheta"_s, task.value(u"nomerScheta")},
        {u"summaScheta"_s, task.value(u"summaScheta")},
        {u"summaKOplate"_s, task.value(u"summaKOplate")},
        {u"createdAtMs"_s, task.value(u"createdAt")},
        {u"author"_s, task.value(u"authorName")},
        {u"assignee"_s, task.value(u"assigneeName")},
        {u"isBalance"_s, task.value(u"isBalance")},
        {u"fromBalance"_s, task.value(u"fromBalance")},
        {u"payer"_s, task.value(u"payer")},
        {u"deliveryPercent"_s, task.value(u"deliveryPercent")},
        {u"paidTotal"_s, task.value(u"paid")},
        {u"currency"_s, task.value(u"currency")},
        {u"status"_s, task.value(u"status")},
    };
    return Invoice{row, *stage};
}

// A desk task moved along the road shows where it stands everywhere it is read (its card, the board, the
// deliveries); a paid one is paid in full.
void showStage(QJsonObject &task, Stage stage)
{
    // The reverse of the table in fromDesk(), with one status per stage: a paid_partial task
    // returned to Approval and approved again comes back as v_oplate. Sent has no entry and would
    // give an empty status; none of the moves leads there.
    static const QHash<Stage, QString> statuses{{Stage::InWork, u"in_work"_s},
                                                {Stage::Plan, u"in_plan"_s},
                                                {Stage::Approval, u"na_soglasovanii"_s},
                                                {Stage::Payments, u"v_oplate"_s},
                                                {Stage::Paid, u"paid"_s},
                                                {Stage::Rework, u"rework"_s}};
    task.insert(u"status"_s, statuses.value(stage));
    if (stage == Stage::Paid)
        task.insert(u"paid"_s, task.value(u"summaKOplate"));
}

class SupplyRoutes
{
public:
    SupplyRoutes() { generate(kGeneratedInvoices, 25); }

    // A fresh set of invoices (the big one for trying the grid with thousands of rows).
    void generate(int count, quint32 seed)
    {
        // Seed and count fix the draws, so a restart brings the same set. Clearing drops earlier
        // moves and order values of generated invoices, while m_order keeps those of the desk
        // tasks.
        QRandomGenerator random(seed);
        m_generated.clear();
        static const Stage stages[] = {Stage::InWork,   Stage::Plan, Stage::Plan,   Stage::Approval,
                                       Stage::Payments, Stage::Paid, Stage::Rework, Stage::Sent};
        for (int n = 1; n <= count; ++n)
            m_generated << generated(random, n, stages[random.bounded(int(std::size(stages)))]);
        // Two invoices of one common number, each its own task.
        if (m_generated.size() >= 2) {
            // Has to follow the loop, as it overrides what was drawn. Both invoices land on Plan
            // and share the number С-5001, while their task ids stay ext-1 and ext-2. With a count
            // of 0 or 1 there is no pair to make.
            m_generated[0].stage = m_generated[1].stage = Stage::Plan;
            m_generated[1].row.insert(u"idTaskCommon"_s, m_generated[0].row.value(u"idTaskCommon"));
        }
    }

    // Returns copies, desk tasks first. Changing an element of the result changes nothing stored,
    // which is why move() and setOrder() look the invoice up again by task id.
    QList<Invoice> all() const
    {
        QList<Invoice> invoices;
        for (const QJsonObject &task : Demo::deskTasks())
            if (auto invoice = fromDesk(task)) {
                const QString id = invoice->row.value(u"taskId").toString();
                // fromDesk() gives every desk task the order 1. A value from setOrder() replaces
                // it here, on the way out; the desk task itself stays untouched.
                if (const auto order = m_order.constFind(id); order != m_order.cend())
                    invoice->row.insert(u"ochorodnost"_s, *order);
                invoices << *invoice;
            }
        return invoices + m_generated;
    }

    // Moves the given tasks that stand at from to to; how many moved.
    int move(const QStringList &ids, Stage from, Stage to)
    {
        int moved = 0;
        // Walks a snapshot, so each invoice is judged by the stage it had when the call began. The
        // loop runs over invoices, not ids: an id sent twice counts once, and one that is unknown
        // or at another stage is passed over without an error.
        for (const Invoice &invoice : all()) {
            const QString id = invoice.row.value(u"taskId").toString();
            if (invoice.stage != from || !ids.contains(id))
                continue;
            ++moved;
            // The prefix tells the owner. It has seven characters, so mid(7) turns quilmo_42 into
            // 42 for Demo; other ids are looked for in m_generated.
            if (id.startsWith(u"quilmo_")) {
                Demo::editDeskTask(id.mid(7).toLongLong(),
                                   [to](QJsonObject &task, QJsonArray &) { showStage(task, to); });
                continue;
            }
            for (Invoice &generated : m_generated)
                if (generated.row.value(u"taskId").toString() == id)
                    generated.stage = to;
        }
        return moved;
    }

    // Sets the payment order of the invoices of those numbers; how many numbers matched no task.
    int setOrder(const QStringList &nums, qint64 value)
    {
        int skipped = 0;
        // The search goes on after a hit because one number can stand for several invoices: С-5001
        // reaches both ext-1 and ext-2. skipped counts numbers, not invoices.
        for (const QString &num : nums) {
            bool found = false;
            for (const Invoice &invoice : all()) {
                if (invoice.row.value(u"idTaskCommon").toString() != num &&
                    invoice.row.value(u"quilmoNum").toString() != num)
                    continue;
                found = true;
                const QString id = invoice.row.value(u"taskId").toString();
                m_order.insert(id, QString::number(value));
                // A generated row carries its order itself, since all() applies m_order to desk
                // rows alone.
                for (Invoice &generated : m_generated)
                    if (generated.row.value(u"taskId").toString() == id)
                        generated.row.insert(u"ochorodnost"_s, QString::number(value));
            }
            skipped += found ? 0 : 1;
        }
        return skipped;
    }

    QJsonArray rowsOf(Stage stage) const
    {
        QJsonArray rows;
        for (const Invoice &invoice : all())
            if (invoice.stage == stage)
                rows << invoice.row;
        return rows;
    }

    // A report block's tasks: the stage's rows; "paidNoArrival" the paid ones with nothing delivered.
    QJsonArray blockRows(const QString &block) const
    {
        // A filter on paid rows, not a stage of its own, so it is handled before the table lookup.
        // A row without deliveryPercent reads as 0 and is included.
        if (block == u"paidNoArrival") {
            QJsonArray rows;
            for (const QJsonValue row : rowsOf(Stage::Paid))
                if (row.toObject().value(u"deliveryPercent").toInt() == 0)
                    rows << row;
            return rows;
        }
        static const QHash<QString, Stage> blocks{{u"vRabote"_s, Stage::InWork},
                                                  {u"vPlane"_s, Stage::Plan},
                                                  {u"naSoglasovanii"_s, Stage::Approval},
                                                  {u"vOplate"_s, Stage::Payments}};
        const auto stage = blocks.constFind(block);
        return stage == blocks.cend() ? QJsonArray{} : rowsOf(*stage);
    }

    QJsonObject report() const
    {
        QJsonObject report;
        for (const QString &block :
             {u"vRabote"_s, u"vPlane"_s, u"naSoglasovanii"_s, u"vOplate"_s, u"paidNoArrival"_s}) {
            const QJsonArray rows = blockRows(block);
            QMap<QString, std::tuple<int, double, double>> byCurrency;
            for (const QJsonValue value : rows) {
                const QJsonObject row = value.toObject();
                // The first use of a currency creates a zeroed tuple, and the bindings refer into
                // it. Two RUB rows with bills of 100 and 200, and 40 and 200 to pay, end as count
                // 2, 300 and 240. A row without a currency text counts as RUB.
                auto &[count, scheta, kOplate] = byCurrency[row.value(u"currency").toString(u"RUB"_s)];
                ++count;
                scheta += row.value(u"summaScheta").toDouble();
                kOplate += row.value(u"summaKOplate").toDouble();
            }
            QJsonArray lines;
            // In-work invoices report a count and an empty byCurrency. For the other blocks QMap
            // keeps its keys sorted, so CNY comes before RUB whatever the order of the rows.
            if (block != u"vRabote")
                for (auto it = byCurrency.cbegin(); it != byCurrency.cend(); ++it)
                    lines << QJsonObject{{u"currency"_s, it.key()},
                                         {u"count"_s, std::get<0>(*it)},
                                         {u"totalScheta"_s, std::get<1>(*it)},
                                         {u"totalKOplate"_s, std::get<2>(*it)}};
            report.insert(block, QJsonObject{{u"count"_s, rows.size()}, {u"byCurrency"_s, lines}});
        }
        return report;
    }

    // Goods in (at least 10 %) and nothing paid.
    QJsonArray arrivedUnpaid() const
    {
        QJsonArray rows;
        for (const Invoice &invoice : all()) {
            const QJsonObject &row = invoice.row;
            // In-work invoices are left out whatever their delivery says. A part-paid generated
            // invoice drops out too, as its paidTotal is above zero.
            if (invoice.stage == Stage::InWork || row.value(u"deliveryPercent").toInt() < 10 ||
                row.value(u"paidTotal").toDouble() > 0)
                continue;
            QJsonObject item = row;
            // Generated rows have no status, so the stage supplies one: in_plan for Plan, v_oplate
            // for the rest, Approval and Rework included. Desk rows keep their own.
            if (!item.contains(u"status"))
                item.insert(u"status"_s, invoice.stage == Stage::Plan ? u"in_plan"_s : u"v_oplate"_s);
            if (item.value(u"quilmoNum").toString().isEmpty())
                item.insert(u"quilmoNum"_s, row.value(u"idTaskCommon"));
            rows << item;
        }
        return rows;
    }

private:
    QList<Invoice> m_generated;
    QHash<QString, QString> m_order; // desk tasks' payment order set here
};

// A missing or non-array value reads as an empty array, so a request without its list of ids moves
// nothing.
QStringList textsOf(const QJsonValue &value)
{
    QStringList texts;
    for (const QJsonValue item : value.toArray())
        texts << item.toString();
    return texts;
}

// The moves of the payment road: each needs the right of its screen and tells the open grids to reload.
void installMoves(LocalServer &server, const std::shared_ptr<SupplyRoutes> &routes)
{
    struct Move
    {
        QString path;
        QString right;
        Stage from;
        Stage to;
        QString countKey;
    };
    const Move moves[] = {
        {u"/supply/quilmo-to-approval"_s, u"can_manage_supply"_s, Stage::Plan, Stage::Approval, u"moved"_s},
        {u"/supply/quilmo-rework"_s, u"can_manage_supply"_s, Stage::Plan, Stage::Rework, u"moved"_s},
        {u"/supply/finance-approve"_s, u"can_manage_finance"_s, Stage::Approval, Stage::Payments,
         u"queued"_s},
        {u"/supply/quilmo-approval-return"_s, u"can_manage_finance"_s, Stage::Approval, Stage::Plan,
         u"moved"_s},
        {u"/supply/quilmo-mark-paid"_s, u"can_manage_payments"_s, Stage::Payments, Stage::Paid, u"moved"_s},
        {u"/supply/quilmo-payment-return"_s, u"can_manage_payments"_s, Stage::Payments, Stage::Approval,
         u"moved"_s},
    };
    // move is captured by value because the table is gone once this function returns. The shared
    // pointer keeps the data alive as long as the handlers; server is held by reference and must
    // outlive them.
    for (const Move &move : moves)
        server.on("POST", move.path, [&server, routes, move](const LocalServer::Request &request) {
            const QJsonObject body = request.json();
            if (!Demo::hasRight(body.value(u"actorEmail").toString(), move.right))
                return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}});
            const int count = routes->move(textsOf(body.value(u"taskIds")), move.from, move.to);
            // Pushed after the move, so a screen that reloads on it reads the new stages. It goes
            // out even when count is 0.
            server.pushEvent(u"supply-updated"_s);
            return Answer::json(QJsonObject{{u"ok"_s, true}, {move.countKey, count}});
        });
    server.on("POST", u"/supply/set-ochorodnost"_s, [&server, routes](const LocalServer::Request &request) {
        const QJsonObject body = request.json();
        if (!Demo::hasRight(body.value(u"actorEmail").toString(), u"can_manage_supply"_s))
            return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}});
        // Three numbers with one unknown give queued 2 and skipped 1.
        const QStringList nums = textsOf(body.value(u"nums"));
        const int skipped = routes->setOrder(nums, body.value(u"value").toInteger());
        server.pushEvent(u"supply-updated"_s);
        return Answer::json(
            QJsonObject{{u"ok"_s, true}, {u"queued"_s, nums.size() - skipped}, {u"skipped"_s, skipped}});
    });
}

// Adds the figures as they stand, whatever the currency; the split by currency is in report().
// countKey differs by list: taskCount for plan and payments, count for the others.
Answer listAnswer(const QJsonArray &rows, const QString &countKey)
{
    double toPay = 0, total = 0;
    for (const QJsonValue row : rows) {
        toPay += row.toObject().value(u"summaKOplate").toDouble();
        total += row.toObject().value(u"summaScheta").toDouble();
    }
    return Answer::json(QJsonObject{{u"ok"_s, true},
                                    {u"rows"_s, rows},
                                    {countKey, rows.size()},
                                    {u"totalKOplate"_s, toPay},
                                    {u"totalScheta"_s, total}});
}

} // namespace

// The payments grid's lists over the desk's supply tasks and a few hundred invoices of other ids, the plan
// report and the goods that arrived unpaid. POST /dev/supply-big?count=10000 replaces the other invoices by
// that many and tells the open screens to reload.
void Demo::installSupply(LocalServer &server)
{
    auto routes = std::make_shared<SupplyRoutes>();
    // The outer lambda runs at once and registers a route. The inner one runs per request and asks
    // rowsOf() again, so it copies stage and countKey, which are gone by then.
    const auto list = [&server, routes](const QString &path, Stage stage, const QString &countKey) {
        server.on("GET", path, [routes, stage, countKey](const LocalServer::Request &) {
            return listAnswer(routes->rowsOf(stage), countKey);
        });
    };
    list(u"/supply/plan-oplat"_s, Stage::Plan, u"taskCount"_s);
    list(u"/supply/finance"_s, Stage::Approval, u"count"_s);
    list(u"/supply/payments"_s, Stage::Payments, u"taskCount"_s);
    list(u"/supply/rework"_s, Stage::Rework, u"count"_s);
    list(u"/supply/sent-today"_s, Stage::Sent, u"count"_s);
    list(u"/supply/paid"_s, Stage::Paid, u"count"_s);
    server.onPrefix("GET", u"/supply/report-list/"_s, [routes](const LocalServer::Request &request) {
        return listAnswer(routes->blockRows(request.path.mid(u"/supply/report-list/"_s.size())), u"count"_s);
    });
    server.on("GET", u"/supply/plan-report"_s,
              [routes](const LocalServer::Request &) { return Answer::json(routes->report()); });
    server.on("GET", u"/supply/arrived-unpaid"_s, [routes](const LocalServer::Request &) {
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"rows"_s, routes->arrivedUnpaid()}});
    });
    installMoves(server, routes);
    Demo::installSupplyDocs(server);
    server.on("POST", u"/dev/supply-big"_s, [&server, routes](const LocalServer::Request &request) {
        bool ok = false;
        const int count = request.queryValue(u"count"_s).toInt(&ok);
        // toInt() clears ok for text that is not a whole number. Zero passes and leaves just the
        // desk tasks in the lists.
        if (!ok || count < 0 || count > kBigLimit)
            return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"bad_count"_s}}, 400);
        routes->generate(count, 7);
        server.pushEvent(u"supply-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"count"_s, count}});
    });
}
