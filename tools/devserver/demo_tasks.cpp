/*
 * An in-memory supply desk for the dev server: it seeds sample tasks at start-up and answers the
 * task card's requests by changing them. DeskRoutes owns the state, and its HTTP handlers look a
 * task up, dispatch on the rest of the path, validate the body, and then change the task and write
 * its history. Successful changes to a task, its chat or its documents push an event. Other demo
 * areas reach the same tasks through the Demo functions at the end, which do nothing or give a
 * fallback until installTasks has run.
 */
#include "demo.h"
#include "demo_deliveries.h"
#include "demo_dicts.h"

#include "support/local_server.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>

#include <cmath>
#include <memory>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

// Milliseconds in a day, the unit of the times in the task JSON. It is 64-bit because the products
// need it: 45 days is 3'888'000'000 ms, beyond a 32-bit int.
constexpr qint64 kDay = 24LL * 60 * 60 * 1000;
// 25 × 1024 × 1024 bytes, compared with the decoded size and not with the longer base64 text. A
// file of exactly this size still passes.
constexpr qint64 kChatFileLimit = 26'214'400;

// One project's part of a task's cost. A null proekt marks an unused slot, which sharesOf skips.
struct DemoShare
{
    const char16_t *proekt;
    double percent;
};

// The fixed part of a sample task. Times are kept as day offsets and seed() turns them into
// timestamps relative to the moment of start-up, so a task seeded as overdue by a day is overdue
// by a day on whatever date the server runs.
struct DemoTaskSeed
{
    const char16_t *status;
    const char16_t *title;
    const char16_t *zakazchik;
    const char16_t *prioritet;
    const char16_t *author;   // e-mail
    const char16_t *assignee; // e-mail, "" when nobody took it
    const char16_t *supplier;
    const char16_t *payer;
    const char16_t *currency;
    double summaScheta;
    double paid;
    // The used slots of a seed add up to 100, the same rule that edit() enforces on shares sent by
    // a client. The first slot must be filled, because seed() takes the task's main project from
    // it.
    DemoShare shares[2];
    int deliveryPercent;
    // Above zero it makes seed() create one closing document worth this percent of the invoice, so
    // 100 on an invoice of 57'900 gives one document of 57'900. For the "paid" task
    // seedBalancesAndDocs later replaces that document and the percent.
    int docsPercent;
    const char16_t *nomerScheta;
    const char16_t *logiState;
    int ageDays;      // created that many days ago
    int deadlineDays; // due that many days after today (negative: overdue)
    const char16_t *text;
};

// One task in each of the twelve statuses.
const DemoTaskSeed kSeeds[] = {
    {u"new",
     u"Лист 09Г2С 10 мм",
     u"Производство",
     u"Срочно",
     u"master@quilmo.local",
     u"",
     u"",
     u"",
     u"RUB",
     0,
     0,
     {{u"24-101", 100}, {nullptr, 0}},
     0,
     0,
     u"",
     u"",
     1,
     5,
     u"Лист 09Г2С 10 мм, 1500×6000 — 4 шт. для рамы линии покраски."},
    {u"in_work",
     u"Подшипники 6205-2RS",
     u"Производство",
     u"Высокий",
     u"master@quilmo.local",
     u"buyer@quilmo.local",
     u"ООО «Крепёж-Центр»",
     u"",
     u"RUB",
     0,
     0,
     {{u"24-115", 100}, {nullptr, 0}},
     0,
     0,
     u"",
     u"",
     3,
     7,
     u"Подшипник 6205-2RS — 40 шт. для барабанов конвейера."},
    {u"rework",
     u"Гидроцилиндр ЦГ-63",
     u"Конструкторский отдел",
     u"Обычный",
     u"engineer@quilmo.local",
     u"buyer@quilmo.local",
     u"ООО «Гидравлика Сибири»",
     u"",
     u"RUB",
     0,
     0,
     {{u"24-102", 100}, {nullptr, 0}},
     0,
     0,
     u"",
     u"",
     6,
     10,
     u"Гидроцилиндр ЦГ-63.40×250 — 2 шт. Уточнить ход штока у конструктора."},
    {u"in_plan",
     u"Круг 40Х ф60",
     u"Производство",
     u"Обычный",
     u"master@quilmo.local",
     u"buyer@quilmo.local",
     u"АО «Сибирская сталь»",
     u"ООО «КВИЛМО»",
     u"RUB",
     86'400,
     0,
     {{u"24-101", 60}, {u"24-115", 40}},
     0,
     0,
     u"СС-1182",
     u"pool",
     8,
     4,
     u"Круг 40Х ф60 — 1,2 т, порезка в размер по заявке."},
    {u"na_soglasovanii",
     u"Сварочная проволока Св-08Г2С",
     u"Производство",
     u"Высокий",
     u"master@quilmo.local",
     u"buyer@quilmo.local",
     u"ООО «Металлснаб»",
     u"ООО «КВИЛМО»",
     u"RUB",
     48'250.5,
     0,
     {{u"24-102", 100}, {nullptr, 0}},
     0,
     0,
     u"МС-00931",
     u"",
     9,
     2,
     u"Проволока Св-08Г2С 1,2 мм — 20 катушек."},
    {u"v_oplate",
     u"Редуктор 1Ц2У-200",
     u"Сервисный отдел",
     u"Срочно",
     u"admin@quilmo.local",
     u"buyer@quilmo.local",
     u"Shanghai Steel Trading Co.",
     u"ООО «КВИЛМО-Сервис»",
     u"CNY",
     31'800,
     0,
     {{u"Агрохолдинг «Колос»", 100}, {nullptr, 0}},
     0,
     0,
     u"SST-2024-118",
     u"",
     12,
     -1,
     u"Редуктор 1Ц2У-200 — 1 шт. для ремонта у клиента."},
    {u"paid_partial",
     u"Метизы для монтажа",
     u"Производство",
     u"Обычный",
     u"master@quilmo.local",
     u"buyer@quilmo.local",
     u"ООО «Крепёж-Центр»",
     u"ООО «КВИЛМО»",
     u"RUB",
     24'000,
     12'000,
     {{u"24-115", 100}, {nullptr, 0}},
     30,
     0,
     u"КЦ-5521",
     u"",
     14,
     3,
     u"Болты, гайки, шайбы по спецификации."},
    {u"paid",
     u"Лист AISI 304 2 мм",
     u"Конструкторский отдел",
     u"Высокий",
     u"engineer@quilmo.local",
     u"buyer@quilmo.local",
     u"ООО «Металлснаб»",
     u"ООО «КВИЛМО»",
     u"RUB",
     132'600,
     132'600,
     {{u"Стенд испытательный", 100}, {nullptr, 0}},
     50,
     40,
     u"МС-00912",
     u"route",
     18,
     1,
     u"Лист AISI 304 2 мм, 1250×2500 — 6 шт."},
    {u"need_extra_pay",
     u"Двигатель АИР100L4",
     u"Производство",
     u"Срочно",
     u"master@quilmo.local",
     u"buyer@quilmo.local",
     u"ИП Ёлкин А. В.",
     u"ООО «КВИЛМО»",
     u"RUB",
     41'300,
     38'000,
     {{u"24-102", 100}, {nullptr, 0}},
     0,
     0,
     u"15",
     u"",
     16,
     0,
     u"Двигатель АИР100L4 4 кВт — 1 шт."},
    {u"supply_done",
     u"Профильная труба 60×40×3",
     u"Производство",
     u"Обычный",
     u"master@quilmo.local",
     u"buyer@quilmo.local",
     u"АО «Сибирская сталь»",
     u"ООО «КВИЛМО»",
     u"RUB",
     57'900,
     57'900,
     {{u"24-101", 50}, {u"24-101.1", 50}},
     100,
     100,
     u"СС-1140",
     u"done",
     30,
     -12,
     u"Труба профильная 60×40×3 — 180 м."},
    {u"cancelled",
     u"Краска порошковая RAL 7035",
     u"Производство",
     u"Низкий",
     u"master@quilmo.local",
     u"buyer@quilmo.local",
     u"",
     u"",
     u"RUB",
     0,
     0,
     {{u"24-101", 100}, {nullptr, 0}},
     0,
     0,
     u"",
     u"",
     20,
     -5,
     u"Краска порошковая RAL 7035 — 100 кг. Заменена на остатки со склада."},
    {u"done",
     u"Пневмоинструмент",
     u"Администрация",
     u"Обычный",
     u"admin@quilmo.local",
     u"buyer@quilmo.local",
     u"ООО «Инструмент плюс»",
     u"ООО «КВИЛМО»",
     u"EUR",
     1'950,
     1'950,
     {{u"Расходники", 100}, {nullptr, 0}},
     100,
     100,
     u"IP-77",
     u"",
     45,
     -30,
     u"Пневмогайковёрт 1/2\" — 2 шт., пневмодрель — 1 шт."},
    {u"new",
     u"Фрезы концевые ф12",
     u"Производство",
     u"Плановый",
     u"master@quilmo.local",
     u"buyer@quilmo.local",
     u"",
     u"",
     u"RUB",
     0,
     0,
     {{u"24-115", 100}, {nullptr, 0}},
     0,
     0,
     u"",
     u"",
     1,
     14,
     u"Фреза концевая твердосплавная ф12 — 10 шт. Назначена закупщику сразу."},
};

// The discussion of the closed task runs long: a few hundred messages over many days.
constexpr int kLongChat = 400;

// A task with everything its card shows. The JSON object goes to the client as it stands, so its
// keys are the wire names; what sits beside it is either sent as a separate part of the card or
// stays on the server, like the file bytes and the status to restore.
struct DemoTask
{
    QJsonObject task;
    QJsonArray participants;
    QJsonArray history;
    QJsonArray chat;
    QJsonArray writeoffs;
    QJsonArray docs;
    // Kept outside the task object, where the payments side has its own "paid" field.
    // DeskRoutes::edit copies "paid" here when another area changes it, and cancelBlock looks at
    // this figure.
    double paidTotal = 0;
    // The status uncancel() goes back to. cancel() overwrites it, so the initial value matters
    // just for a task that was already cancelled when it came to the desk.
    QString statusBeforeCancel;
    // Keyed by the "fileId" that the chat message carries, which is also the last segment of the
    // chat-file download path.
    QMap<qint64, QByteArray> files; // chat files by id
    bool adopted = false;           // one of the procurement lists' tasks, taken in when first opened
};

// The whole state of the desk. The counters are shared by the tasks, so message, file and document
// ids are unique across the desk and not just within one task; the lookup of a document by its id
// alone depends on that.
struct DemoDesk
{
    QMap<qint64, DemoTask> tasks;
    qint64 nextTaskId = 1;
    qint64 nextQuilmoNum = 1201;
    qint64 nextMessageId = 1;
    qint64 nextFileId = 1;
    // Starts well above the ids seed() gives its own documents, which are the task id times ten:
    // task 10 gets document 100 and task 12 gets 120. Adding many more seeds must keep those below
    // 1000.
    qint64 nextDocId = 1000;
};

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Falls back to the e-mail itself when no employee has it, so a history line or a chat message
// still names someone.
QString nameOf(const QString &email)
{
    const QString name = Demo::employeeName(email);
    return name.isEmpty() ? email : name;
}

// Sets "ok" last, so a field of that name passed in by mistake cannot turn the answer into
// something else.
QJsonObject ok(QJsonObject fields = {})
{
    fields.insert(u"ok"_s, true);
    return fields;
}

// A refusal normally travels with HTTP status 200 and is told apart by "ok": false and its code.
// That is why callers that react to success read the body and do not trust the status alone.
Answer refuse(const QString &code, int status = 200)
{
    return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, code}}, status);
}

// Stamps the current time, so it suits actions happening now. The seeded and adopted tasks build
// their first history entry by hand because that entry must carry the creation time.
QJsonObject historyLine(const QString &actorEmail, const QString &action, const QString &details)
{
    return QJsonObject{{u"action"_s, action},
                       {u"details"_s, details},
                       {u"actorName"_s, nameOf(actorEmail)},
                       {u"createdAt"_s, now()}};
}

// Takes an id from the desk's counter at every call, so build a message only when it will be
// stored. The time is a parameter because seeded messages are dated in the past.
QJsonObject message(DemoDesk &desk, const QString &authorEmail, const QString &text, qint64 at)
{
    return QJsonObject{{u"id"_s, desk.nextMessageId++},
                       {u"authorEmail"_s, authorEmail},
                       {u"authorName"_s, nameOf(authorEmail)},
                       {u"text"_s, text},
                       {u"createdAt"_s, at}};
}

QJsonArray sharesOf(const DemoShare (&shares)[2])
{
    QJsonArray list;
    for (const DemoShare &share : shares) {
        if (share.proekt)
            list << QJsonObject{{u"proekt"_s, QString::fromUtf16(share.proekt)},
                                {u"percent"_s, share.percent},
                                {u"label"_s, QString::fromUtf16(share.proekt)}};
    }
    return list;
}

// The one date serves as both the document's date and its creation time. The caller supplies the
// id, normally from nextDocId.
QJsonObject demoDoc(qint64 id, const QString &kind, const QString &number, qint64 date, double summa)
{
    return QJsonObject{{u"id"_s, id},         {u"kind"_s, kind},    {u"kindLabel"_s, QString()},
                       {u"number"_s, number}, {u"docDate"_s, date}, {u"summa"_s, summa},
                       {u"createdAt"_s, date}};
}

// The documents figures of a task follow its documents list, as the server keeps them.
void recountDocs(QJsonObject &task, const QJsonArray &docs)
{
    double sum = 0;
    qint64 first = 0;
    qint64 last = 0;
    QStringList numbers;
    for (const QJsonValue doc : docs) {
        sum += doc[u"summa"].toDouble();
        const qint64 date = doc[u"docDate"].toInteger();
        // Zero stands for "no date yet"; without that test the minimum would stay at zero. With no
        // documents both dates end as 0 and the list of numbers is empty.
        first = first == 0 ? date : std::min(first, date);
        last = std::max(last, date);
        numbers << doc[u"number"].toString();
    }
    const double schet = task.value(u"summaScheta").toDouble();
    const bool full = task.value(u"docsFull").toBool();
    // Closing by hand wins over the sums. Otherwise the percent is rounded down, so a nearly
    // covered invoice does not show as 100: 129'285 of 132'600 is 97.5 and gives 97. The tiny
    // addend keeps a quotient that lands a hair under a whole number from losing a point, the cap
    // holds an overrun at 100, and an invoice of zero gives 0 instead of a division by zero.
    const int percent = full        ? 100
                        : schet > 0 ? int(std::min(100.0, std::floor(sum / schet * 100 + 1e-9)))
                                    : 0;
    task.insert(u"docsSum"_s, sum);
    task.insert(u"docsPercent"_s, percent);
    task.insert(u"docsCount"_s, docs.size());
    task.insert(u"docsDateMin"_s, first);
    task.insert(u"docsDateMax"_s, last);
    task.insert(u"docsNums"_s, numbers.join(u", "_s));
}

// One line of an edit's history entry, as a person reads it: the field's name, what it was and what it is.
QString editedLine(const QString &key, const QJsonValue &was, const QJsonValue &now)
{
    // Field names as they appear in the edit request, with the labels people read. A key that is
    // not here is shown as it is, so a new editable field works before it gets a label.
    static const QHash<QString, QString> names{{u"title"_s, u"Название"_s},
                                               {u"taskText"_s, u"Текст задачи"_s},
                                               {u"zakazchik"_s, u"Заказчик"_s},
                                               {u"prioritet"_s, u"Приоритет"_s},
                                               {u"deadline"_s, u"Дедлайн"_s},
                                               {u"authorEmail"_s, u"Автор"_s},
                                               {u"assigneeEmail"_s, u"Исполнитель"_s},
                                               {u"supplier"_s, u"Поставщик"_s},
                                               {u"payer"_s, u"Плательщик"_s},
                                               {u"nomerScheta"_s, u"Номер счёта"_s},
                                               {u"summaScheta"_s, u"Сумма счёта"_s},
                                               {u"summaKOplate"_s, u"К оплате"_s},
                                               {u"paidTotal"_s, u"Оплачено"_s},
                                               {u"currency"_s, u"Валюта"_s},
                                               {u"otk"_s, u"ОТК"_s},
                                               {u"deliveryDate"_s, u"Дата доставки"_s},
                                               {u"deliveryPercent"_s, u"Приход, %"_s},
                                               {u"proekty"_s, u"Проекты"_s}};
    // Turns a JSON value into readable text. Project shares become "24-101 60%, 24-115 40%", a
    // whole number loses its decimals (86400) and a fractional one gets two (48250.50). The fixed
    // format also keeps large sums and millisecond times out of exponent notation.
    const auto text = [](const QJsonValue &value) {
        if (value.isArray()) {
            QStringList shares;
            for (const QJsonValue share : value.toArray())
                shares << share[u"proekt"].toString() + u' ' + QString::number(share[u"percent"].toDouble()) +
                              u'%';
            return shares.join(u", "_s);
        }
        return value.isDouble() ? QString::number(value.toDouble(), 'f',
                                                  value.toDouble() == qint64(value.toDouble()) ? 0 : 2)
                                : value.toVariant().toString();
    };
    return names.value(key, key) + u": «"_s + text(was) + u"» → «"_s + text(now) + u"»"_s;
}

QString statusOf(const DemoTask &task)
{
    return task.task.value(u"status").toString();
}

// A task whose documents cover 97.5 % of its invoice (the offer to close at 100 % shows after the next
// small document), a balance top-up with its write-offs and a task paid from a supplier's balance.
void seedBalancesAndDocs(DemoDesk &desk)
{
    // Runs over tasks that are already in the map and picks them by status, so it relies on a
    // status being held by the one seed meant for it.
    for (DemoTask &task : desk.tasks) {
        const QString status = statusOf(task);
        const qint64 created = task.task.value(u"createdAt").toInteger();
        if (status == u"paid") {
            const double schet = task.task.value(u"summaScheta").toDouble();
            // Replaces the single document seed() made. The second sum is what is left of 97.5 %:
            // 132'600 × 0.975 − 100'000 = 29'285, so the two add up to 129'285. The recount below
            // then brings the task's own figures, its percent (97) and its count (2) into line
            // with the list.
            task.docs =
                QJsonArray{demoDoc(desk.nextDocId++, u"upd"_s, u"УПД-501"_s, created + 2 * kDay, 100'000),
                           demoDoc(desk.nextDocId++, u"schf"_s, u"СФ-77"_s, created + 3 * kDay,
                                   schet * 0.975 - 100'000)};
            recountDocs(task.task, task.docs);
        } else if (status == u"v_oplate") {
            task.task.insert(u"isBalance"_s, true);
            task.writeoffs = QJsonArray{
                QJsonObject{{u"id"_s, 11},
                            {u"summa"_s, 12'400},
                            {u"opisanie"_s, u"Лист 09Г2С 8 мм — 2 т"_s},
                            {u"createdAt"_s, created + kDay}},
                QJsonObject{{u"id"_s, 12},
                            {u"summa"_s, 6'150.5},
                            {u"opisanie"_s, u"Доставка до цеха"_s},
                            {u"createdAt"_s, created + 2 * kDay}},
            };
        } else if (status == u"need_extra_pay") {
            task.task.insert(u"fromBalance"_s, true);
        }
    }
}

// Fills the desk once, from the DeskRoutes constructor. Ids run from 1 in the order of the seeds
// and the visible numbers from 1201, so moving a seed changes the ids that other demo data may
// refer to.
void seed(DemoDesk &desk)
{
    // Read once, so that the dates of all the seeds are offsets from the same instant.
    const qint64 today = now();
    for (const DemoTaskSeed &s : kSeeds) {
        const qint64 id = desk.nextTaskId++;
        const qint64 createdAt = today - s.ageDays * kDay;
        const QString author = QString::fromUtf16(s.author);
        const QString assignee = QString::fromUtf16(s.assignee);
        const QString status = QString::fromUtf16(s.status);
        const QJsonArray shares = sharesOf(s.shares);
        // The two closed statuses get a closing time two days back; the others, the cancelled one
        // included, get 0.
        const bool archived = status == u"supply_done" || status == u"done";
        const int docsCount = s.docsPercent > 0 ? 1 : 0;

        DemoTask task;
        // The documents figures here must agree with the document created further down: same sum,
        // same date (two days after creation) and same number. For task 10 that is 57'900 × 100 /
        // 100 and "УПД-170", from 10 × 17.
        task.task = QJsonObject{
            {u"id"_s, id},
            {u"quilmoNum"_s, desk.nextQuilmoNum++},
            {u"title"_s, QString::fromUtf16(s.title)},
            {u"zakazchik"_s, QString::fromUtf16(s.zakazchik)},
            {u"prioritet"_s, QString::fromUtf16(s.prioritet)},
            {u"status"_s, status},
            {u"docsPercent"_s, s.docsPercent},
            {u"docsCount"_s, docsCount},
            {u"docsSum"_s, s.summaScheta * s.docsPercent / 100},
            {u"docsDateMin"_s, docsCount ? createdAt + 2 * kDay : 0},
            {u"docsDateMax"_s, docsCount ? createdAt + 2 * kDay : 0},
            {u"docsNums"_s, docsCount ? u"УПД-%1"_s.arg(id * 17) : QString()},
            {u"fromBalance"_s, false},
            {u"authorName"_s, nameOf(author)},
            {u"authorEmail"_s, author},
            {u"assigneeName"_s, assignee.isEmpty() ? QString() : nameOf(assignee)},
            {u"assigneeEmail"_s, assignee},
            {u"deadline"_s, today + s.deadlineDays * kDay},
            {u"createdAt"_s, createdAt},
            {u"summaScheta"_s, s.summaScheta},
            {u"summaKOplate"_s, s.summaScheta},
            {u"paid"_s, s.paid},
            {u"closedAt"_s, archived ? today - 2 * kDay : 0},
            {u"proekt"_s, shares.first().toObject().value(u"proekt")},
            {u"deliveryDate"_s,
             s.summaScheta > 0 ? QDateTime::fromMSecsSinceEpoch(today + 3 * kDay).toString(u"yyyy-MM-dd"_s)
                               : QString()},
            {u"proekty"_s, shares},
            {u"nomerScheta"_s, QString::fromUtf16(s.nomerScheta)},
            {u"deliveryPercent"_s, s.deliveryPercent},
            {u"isBalance"_s, false},
            {u"payer"_s, QString::fromUtf16(s.payer)},
            {u"taskText"_s, QString::fromUtf16(s.text)},
            {u"supplier"_s, QString::fromUtf16(s.supplier)},
            {u"currency"_s, QString::fromUtf16(s.currency)},
            {u"logiState"_s, QString::fromUtf16(s.logiState)},
            {u"otk"_s, u"Не требует ОТК"_s},
        };
        task.paidTotal = s.paid;
        // For the seed that starts out cancelled there is no earlier status to remember, so
        // lifting its cancellation puts it in work.
        task.statusBeforeCancel = u"in_work"_s;
        task.participants << QJsonObject{
            {u"email"_s, author}, {u"name"_s, nameOf(author)}, {u"role"_s, u"author"_s}};
        if (!assignee.isEmpty())
            task.participants << QJsonObject{
                {u"email"_s, assignee}, {u"name"_s, nameOf(assignee)}, {u"role"_s, u"assignee"_s}};
        task.history << QJsonObject{{u"action"_s, u"Создана"_s},
                                    {u"details"_s, QString::fromUtf16(s.title)},
                                    {u"actorName"_s, nameOf(author)},
                                    {u"createdAt"_s, createdAt}};
        // The opening message comes a minute after the creation and the assignee's answer a day
        // after it. Appending in time order matters, since the chat is sent in the order it is
        // stored.
        task.chat << message(desk, author, u"Прошу закупить по списку в задаче."_s, createdAt + 60'000);
        if (!assignee.isEmpty())
            task.chat << message(desk, assignee, u"Принято, запросил счёт у поставщика."_s, createdAt + kDay);
        if (docsCount) {
            task.docs << QJsonObject{{u"id"_s, id * 10},
                                     {u"kind"_s, u"upd"_s},
                                     {u"kindLabel"_s, u"УПД"_s},
                                     {u"number"_s, u"УПД-%1"_s.arg(id * 17)},
                                     {u"docDate"_s, createdAt + 2 * kDay},
                                     {u"summa"_s, s.summaScheta * s.docsPercent / 100},
                                     {u"createdAt"_s, createdAt + 2 * kDay}};
        }
        if (status == u"done") {
            // Messages come every tenth of a day, 2.4 hours, so 400 of them span 40 days. Starting
            // a day after creation they end on day 41, while the task was created 45 days ago and
            // closed two days ago, so none is dated after the closing. Every third one is the
            // assignee's. A larger kLongChat or a smaller ageDays would break this.
            for (int n = 0; n < kLongChat; ++n) {
                // After the assignee's first answer, so the discussion reads in the order it was written.
                const qint64 at = createdAt + kDay + (n + 1) * (kDay / 10);
                task.chat << message(desk, n % 3 ? author : assignee,
                                     u"Сообщение %1: уточнение по поставке"_s.arg(n + 1), at);
            }
        }
        if (status == u"need_extra_pay") {
            task.writeoffs << QJsonObject{{u"id"_s, 1},
                                          {u"taskId"_s, id},
                                          {u"summa"_s, 3'000},
                                          {u"opisanie"_s, u"Списание с аванса поставщику"_s},
                                          {u"createdAt"_s, createdAt + 2 * kDay}};
        }
        // Stores a copy, so whatever is changed in the local task after this line would be lost.
        desk.tasks.insert(id, task);
    }
    // Has to come after the loop: it overrides the isBalance and fromBalance flags that every seed
    // starts with as false, and needs the finished tasks to be in the map.
    seedBalancesAndDocs(desk);
}

// The full card in one answer. paidTotal is sent beside the task because the task object does not
// hold it.
QJsonObject detailOf(const DemoTask &task)
{
    return ok({{u"task"_s, task.task},
               {u"participants"_s, task.participants},
               {u"history"_s, task.history},
               {u"chat"_s, task.chat},
               {u"writeoffs"_s, task.writeoffs},
               {u"docs"_s, task.docs},
               {u"paidTotal"_s, task.paidTotal}});
}

// "/desk/task/12/chat/5/edit" gives {"12", "chat", "5", "edit"}.
QStringList segmentsOf(const QString &path)
{
    return path.mid(u"/desk/task/"_s.size()).split(u'/');
}

QString text(const QJsonObject &body, const QString &key)
{
    // Accepts a value sent either as a string or as a number, since the variant conversion turns 5
    // into "5". A missing key gives an empty string, which is how the handlers detect fields left
    // out.
    return body.value(key).toVariant().toString();
}

// The demo's own reading of an amount text as the to-plan dialog sends it ("12 500,50").
double amountOf(const QString &text)
{
    QString digits = text;
    // Drops plain and non-breaking spaces and turns the comma into a point, so "12 500,50" becomes
    // 12500.5. Text that is no number gives 0, which the callers that require a sum refuse as not
    // positive.
    digits.remove(u' ').remove(QChar(0x00A0)).replace(u',', u'.');
    return digits.toDouble();
}

// The desk's state and the handlers over it. Handlers get a task through find(), which may take it
// in from the procurement lists, and hold the pointer for the one request. The private methods
// change a task already found and return an answer; the public ones around them decide which event
// to push.
class DeskRoutes
{
public:
    explicit DeskRoutes(LocalServer &server) : m_server(server) { seed(m_desk); }

    // How many tasks name `from` as their supplier or among their projects; with `to` they name that instead.
    int rename(const QString &field, const QString &from, const std::optional<QString> &to)
    {
        // Without a new name this is a pure count, so the same pass can tell how widely a name is
        // used before anything is changed. A task counts once even if several of its shares match.
        // Names are compared exactly, and a field other than supplier or proekt gives 0.
        int count = 0;
        for (DemoTask &task : m_desk.tasks) {
            bool named = false;
            if (field == u"supplier" && task.task.value(u"supplier").toString() == from) {
                named = true;
                if (to)
                    task.task.insert(u"supplier"_s, *to);
            }
            if (field == u"proekt") {
                QJsonArray shares = task.task.value(u"proekty").toArray();
                for (auto it = shares.begin(); it != shares.end(); ++it) {
                    // JSON arrays hand out values, so the share is copied, changed and written
                    // back, and the array itself is put back into the task after the loop. The
                    // percent stays as it was; the label follows the name.
                    QJsonObject share = it->toObject();
                    if (share.value(u"proekt").toString() != from)
                        continue;
                    named = true;
                    share.insert(u"proekt"_s, to.value_or(from));
                    share.insert(u"label"_s, to.value_or(from));
                    *it = share;
                }
                task.task.insert(u"proekty"_s, shares);
                // The main project is stored a second time outside the shares, so it needs its own
                // replacement or the lists would go on showing the old name.
                if (to && task.task.value(u"proekt").toString() == from)
                    task.task.insert(u"proekt"_s, *to);
            }
            count += named ? 1 : 0;
        }
        return count;
    }

    bool edit(qint64 id, const Demo::DeskEdit &change)
    {
        DemoTask *task = find(QString::number(id));
        if (!task)
            return false;
        // Taken before the callback, which gets the live task object and write-offs and may change
        // any field. Comparing afterwards tells a payment from other edits, so a paidTotal set on
        // the card survives a change that does not touch "paid".
        const QJsonValue paidBefore = task->task.value(u"paid");
        change(task->task, task->writeoffs);
        // A payment made elsewhere (the payments grid) is the card's paid sum too.
        if (task->task.value(u"paid") != paidBefore)
            task->paidTotal = task->task.value(u"paid").toDouble();
        return true;
    }

    // Goes through find(), so setting the state of a listed task takes that task in and the change
    // is kept on the desk. An unknown id is ignored.
    void setLogiState(qint64 id, const QString &state)
    {
        if (DemoTask *task = find(QString::number(id)))
            task->task.insert(u"logiState"_s, state);
    }

    // Posts a file on behalf of another demo area, without a caption; the open chats hear of it
    // through postFile. The result is false when there is no such task.
    bool attach(qint64 id, const QString &actor, const QString &fileName, const QByteArray &bytes)
    {
        DemoTask *task = find(QString::number(id));
        if (!task)
            return false;
        postFile(id, *task, actor, QString(), fileName, bytes);
        return true;
    }

    QJsonArray chatOf(qint64 id) const
    {
        // Looks only at what is on the desk and takes nothing in, so a listed task that nobody has
        // opened yet has an empty chat here.
        const auto task = m_desk.tasks.constFind(id);
        return task == m_desk.tasks.cend() ? QJsonArray{} : task->chat;
    }

    QList<QJsonObject> tasks() const
    {
        QList<QJsonObject> all;
        // Adopted tasks are left out because they came from the source's lists; what remains is
        // the seeded tasks and those made by create().
        for (const DemoTask &task : m_desk.tasks)
            if (!task.adopted)
                all << task.task;
        return all;
    }

    void setSource(Demo::DeskTaskSource source) { m_source = std::move(source); }

    // What a listed task is now: the desk's copy once taken in, none once deleted, else as listed.
    std::optional<QJsonObject> listed(const QJsonObject &task) const
    {
        // Deletion is checked first, then the desk's copy. A listed task nobody has touched is
        // returned just as it was passed in, so the lists pay nothing for tasks that were never
        // opened.
        const qint64 id = task.value(u"id").toInteger();
        if (m_gone.contains(id))
            return std::nullopt;
        const auto kept = m_desk.tasks.constFind(id);
        return kept == m_desk.tasks.cend() ? task : kept->task;
    }

    Answer get(const LocalServer::Request &request)
    {
        const QStringList parts = segmentsOf(request.path);
        DemoTask *task = find(parts.value(0));
        if (!task)
            return refuse(parts.value(1) == u"cancel-check" ? u"not_found"_s : u"bad_id"_s, 404);
        if (parts.size() == 1)
            return Answer::json(detailOf(*task));
        // Answers with the same test that cancel() applies, so the dialog and the action agree. An
        // empty "block" means that neither the status nor money nor goods stand in the way; the
        // rights of the person asking are checked later, by cancel().
        if (parts.size() == 2 && parts[1] == u"cancel-check")
            return Answer::json(ok({{u"block"_s, cancelBlock(*task)}}));
        if (parts.size() == 3 && parts[1] == u"chat-file") {
            // An unknown file id yields a null array, and it is null that is tested here, not
            // emptiness.
            const QByteArray file = task->files.value(parts[2].toLongLong());
            return file.isNull() ? refuse(u"not_found"_s, 404)
                                 : Answer::raw(file, "application/octet-stream");
        }
        return refuse(u"not_found"_s, 404);
    }

    Answer post(const LocalServer::Request &request)
    {
        const QStringList parts = segmentsOf(request.path);
        const qint64 id = parts.value(0).toLongLong();
        DemoTask *task = find(parts.value(0));
        // The rest of the path as one string: "/desk/task/12/cancel" gives "cancel". A path to a
        // single message gives "chat/5/edit", which equals none of the plain actions and is
        // recognised by its four segments instead.
        const QString action = parts.mid(1).join(u'/');
        if (!task)
            return refuse(action == u"cancel" || action == u"uncancel" ? u"not_found"_s : u"bad_id"_s);
        const QJsonObject body = request.json();
        const QString actor = text(body, u"actorEmail"_s);
        // The answer for an action that none of the branches below knows.
        Answer answer = refuse(u"not_found"_s, 404);
        if (action == u"take")
            answer = take(*task, actor);
        else if (action == u"delete")
            answer = remove(id);
        else if (action == u"chat")
            answer = chat(id, *task, actor, body);
        else if (parts.size() == 4 && parts[1] == u"chat")
            answer = chatMessage(id, *task, parts[2].toLongLong(), parts[3], actor, body);
        else if (action == u"cancel")
            answer = cancel(*task, actor, text(body, u"reason"_s));
        else if (action == u"uncancel")
            answer = uncancel(*task, actor);
        else if (action == u"to-plan")
            answer = toPlan(*task, actor, body);
        else if (action == u"edit")
            answer = edit(*task, actor, body);
        else if (action == u"chat-file")
            answer = chatFile(id, *task, actor, body);
        // A refusal also has status 200, so the body's "ok" decides whether anything changed.
        // After "delete" the task pointer refers to a removed entry; nothing from here on may use
        // it.
        if (answer.status == 200 && QJsonDocument::fromJson(answer.body).object().value(u"ok"_s).toBool())
            m_server.pushEvent(u"desk-updated"_s);
        return answer;
    }

    Answer create(const LocalServer::Request &request)
    {
        const QJsonObject body = request.json();
        const QString actor = text(body, u"actorEmail"_s);
        // Collects every empty field before refusing, so the form can mark them together. A
        // deadline of "0" counts as not filled in.
        QJsonArray missing;
        for (const QString &key :
             {u"title"_s, u"zakazchik"_s, u"prioritet"_s, u"deadline"_s, u"taskText"_s}) {
            if (text(body, key).trimmed().isEmpty() || (key == u"deadline" && text(body, key) == u"0"))
                missing << key;
        }
        if (!missing.isEmpty())
            return Answer::json(
                QJsonObject{{u"ok"_s, false}, {u"error"_s, u"missing_fields"_s}, {u"fields"_s, missing}});
        // Numbers are taken after the check, so a refused form uses none up.
        const qint64 id = m_desk.nextTaskId++;
        const qint64 quilmoNum = m_desk.nextQuilmoNum++;
        const QString assigneeEmail = assigneeEmailOf(text(body, u"assigneeId"_s));
        DemoTask task;
        // Sums, documents and delivery are not set yet. Reading those absent keys gives 0, false
        // or an empty string, so the later handlers treat the new task as having no invoice and no
        // documents.
        task.task = QJsonObject{
            {u"id"_s, id},
            {u"quilmoNum"_s, quilmoNum},
            {u"title"_s, text(body, u"title"_s)},
            {u"zakazchik"_s, text(body, u"zakazchik"_s)},
            {u"prioritet"_s, text(body, u"prioritet"_s)},
            {u"status"_s, u"new"_s},
            {u"authorName"_s, nameOf(actor)},
            {u"authorEmail"_s, actor},
            {u"assigneeName"_s, text(body, u"assigneeName"_s)},
            {u"assigneeEmail"_s, assigneeEmail},
            {u"deadline"_s, text(body, u"deadline"_s).toLongLong()},
            {u"createdAt"_s, now()},
            {u"proekt"_s, text(body, u"proekt"_s)},
            {u"proekty"_s, body.value(u"proekty")},
            {u"taskText"_s, text(body, u"taskText"_s)},
            {u"currency"_s, u"RUB"_s},
        };
        task.statusBeforeCancel = u"new"_s;
        task.participants << QJsonObject{
            {u"email"_s, actor}, {u"name"_s, nameOf(actor)}, {u"role"_s, u"author"_s}};
        task.history << historyLine(actor, u"Создана"_s, text(body, u"title"_s));
        m_desk.tasks.insert(id, task);
        m_server.pushEvent(u"desk-updated"_s);
        return Answer::json(
            ok({{u"yougileId"_s, u"yg-demo-%1"_s.arg(id)}, {u"savedId"_s, id}, {u"quilmoNum"_s, quilmoNum}}));
    }

    Answer attach(const LocalServer::Request &request)
    {
        const QJsonObject body = request.json();
        // "savedId" is the id that create() returned, so the file follows in a request of its own
        // once the task exists.
        DemoTask *task = find(text(body, u"savedId"_s));
        if (!task)
            return refuse(u"bad_id"_s);
        // Strict decoding: a stray character makes the whole upload fail as bad_base64 and does
        // not leave a damaged file. Empty text decodes without an error, which is why emptiness is
        // tested separately.
        const auto decoded = QByteArray::fromBase64Encoding(text(body, u"base64"_s).toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return refuse(u"bad_base64"_s);
        if (decoded.decoded.isEmpty())
            return refuse(u"empty_file"_s);
        const QString actor = text(body, u"actorEmail"_s);
        const QString fileName = text(body, u"fileName"_s);
        const qint64 fileId = m_desk.nextFileId++;
        task->files.insert(fileId, decoded.decoded);
        QJsonObject msg = message(m_desk, actor, QString(), now());
        msg.insert(u"fileId"_s, fileId);
        msg.insert(u"fileName"_s, fileName);
        // The part after the last dot, in lower case: "scan.PDF" gives "pdf".
        msg.insert(u"fileExt"_s, fileName.section(u'.', -1).toLower());
        msg.insert(u"fileSize"_s, decoded.decoded.size());
        task->chat << msg;
        task->task.insert(u"hasFile"_s, true);
        task->history << historyLine(actor, u"Файл"_s, u"Файл в обсуждении: "_s + fileName);
        return Answer::json(ok());
    }

    // The closing documents of a task: GET /supply/task/<id>/docs, POST .../doc and .../docs-full.
    Answer taskDocs(const LocalServer::Request &request)
    {
        const QStringList parts = request.path.mid(u"/supply/task/"_s.size()).split(u'/');
        DemoTask *task = find(parts.value(0));
        if (!task)
            return refuse(u"bad_task"_s);
        const QString action = parts.value(1);
        const QJsonObject body = request.json();
        Answer answer = refuse(u"not_found"_s, 404);
        // A read returns before notifyIfOk, which would otherwise announce every successful look
        // at the documents as a change.
        if (request.method == "GET" && action == u"docs")
            return Answer::json(docsStateOf(*task));
        // Write-offs are handled elsewhere, on this task's live object and list, so changes made
        // there show on the card too. This branch returns on its own and does not pass through
        // notifyIfOk.
        if (action.startsWith(u"writeoff"))
            return Demo::writeoffAnswer(m_server, request, task->task, task->writeoffs);
        if (request.method == "POST" && action == u"doc")
            answer = addDoc(*task, body);
        else if (request.method == "POST" && action == u"docs-full")
            answer = docsFull(*task, body);
        notifyIfOk(answer);
        return answer;
    }

    // POST /supply/doc/<docId>/edit and /delete.
    Answer doc(const LocalServer::Request &request)
    {
        const QStringList parts = request.path.mid(u"/supply/doc/"_s.size()).split(u'/');
        const qint64 docId = parts.value(0).toLongLong();
        // The path names just the document, so the tasks on the desk are searched for it. The loop
        // returns at the first match, which is also what makes removing an element inside it
        // harmless to the index.
        for (DemoTask &task : m_desk.tasks) {
            for (qsizetype i = 0; i < task.docs.size(); ++i) {
                if (task.docs[i][u"id"].toInteger() != docId)
                    continue;
                Answer answer = refuse(u"not_found"_s, 404);
                if (parts.value(1) == u"edit")
                    answer = editDoc(task, i, request.json());
                else if (parts.value(1) == u"delete")
                    answer = deleteDoc(task, i, request.json());
                notifyIfOk(answer);
                return answer;
            }
        }
        return refuse(u"bad_task"_s);
    }

private:
    static QJsonObject docsStateOf(const DemoTask &task)
    {
        // The figures come from the task object and are not computed here, so recountDocs must
        // have run after the last change to the list. toBool gives false on a task whose closing
        // flag was never set.
        return ok({{u"docs"_s, task.docs},
                   {u"summaScheta"_s, task.task.value(u"summaScheta")},
                   {u"docsSum"_s, task.task.value(u"docsSum")},
                   {u"docsPercent"_s, task.task.value(u"docsPercent")},
                   {u"docsFull"_s, task.task.value(u"docsFull").toBool()}});
    }

    void notifyIfOk(const Answer &answer)
    {
        // Pushes the supply event; the desk routes push "desk-updated" instead. A refusal or a
        // question has "ok": false and stays silent.
        if (QJsonDocument::fromJson(answer.body).object().value(u"ok"_s).toBool())
            m_server.pushEvent(u"supply-updated"_s);
    }

    static std::optional<Answer> docRefusal(const QJsonObject &body)
    {
        // Shared by adding and editing, so both ask for the same things in the same order: number,
        // date, sum. An amount that cannot be read counts as 0 and is refused as a missing sum.
        if (text(body, u"number"_s).trimmed().isEmpty())
            return refuse(u"no_number"_s);
        if (body.value(u"docDate").toInteger() <= 0)
            return refuse(u"no_date"_s);
        if (amountOf(text(body, u"summa"_s)) <= 0)
            return refuse(u"no_summa"_s);
        return std::nullopt;
    }

    // The question the server asks when the documents would pass the invoice, unless it was confirmed.
    static std::optional<Answer> overSchet(const DemoTask &task, double already, double adding,
                                           bool confirmed)
    {
        const double schet = task.task.value(u"summaScheta").toDouble();
        const double willBe = already + adding;
        // Half a kopeck of slack absorbs rounding in the sums. Without an invoice sum there is
        // nothing to exceed. With 132'600 invoiced, 129'285 already there and 4'000 more, the
        // total is 133'285 and the client is told it is 685 over; nothing is stored until it
        // repeats the request with the confirmation.
        if (confirmed || schet <= 0 || willBe <= schet + 0.005)
            return std::nullopt;
        return Answer::json(QJsonObject{{u"ok"_s, false},
                                        {u"error"_s, u"over_schet"_s},
                                        {u"schet"_s, schet},
                                        {u"already"_s, already},
                                        {u"adding"_s, adding},
                                        {u"willBe"_s, willBe},
                                        {u"over"_s, willBe - schet}});
    }

    // The common end of every change to the documents. The recount comes first because the answer
    // is built from the figures it writes.
    Answer docChanged(DemoTask &task, const QString &actor, const QString &what, bool overConfirmed)
    {
        recountDocs(task.task, task.docs);
        if (overConfirmed)
            setStatus(task, u"need_extra_pay"_s);
        task.history << historyLine(actor, u"Документы"_s, what);
        return Answer::json(docsStateOf(task));
    }

    Answer addDoc(DemoTask &task, const QJsonObject &body)
    {
        if (const auto refusal = docRefusal(body))
            return *refusal;
        const double summa = amountOf(text(body, u"summa"_s));
        const bool confirmed = body.value(u"confirmOverSchet").toBool();
        // Compares against the sum before this document is appended, so its amount is counted
        // once.
        if (const auto question = overSchet(task, task.task.value(u"docsSum").toDouble(), summa, confirmed))
            return *question;
        const QString kind = text(body, u"kind"_s);
        task.docs << QJsonObject{{u"id"_s, m_desk.nextDocId++},
                                 {u"kind"_s, kind},
                                 {u"kindLabel"_s, QString()},
                                 {u"number"_s, text(body, u"number"_s).trimmed()},
                                 {u"docDate"_s, body.value(u"docDate").toInteger()},
                                 {u"summa"_s, summa},
                                 {u"createdAt"_s, now()}};
        return docChanged(task, text(body, u"actorEmail"_s), u"Внесён № "_s + text(body, u"number"_s),
                          confirmed);
    }

    Answer editDoc(DemoTask &task, qsizetype index, const QJsonObject &body)
    {
        if (const auto refusal = docRefusal(body))
            return *refusal;
        // A copy of the stored document, written back further down; its id and creation time stay,
        // so later requests still find it by the same id.
        QJsonObject doc = task.docs[index].toObject();
        const double summa = amountOf(text(body, u"summa"_s));
        // The document's old sum is taken out before the new one is added, or it would count
        // twice. With 100'000 and 29'285 on the task, raising the second to 32'600 gives 132'600,
        // which just meets the invoice and raises no question.
        const double others = task.task.value(u"docsSum").toDouble() - doc.value(u"summa").toDouble();
        const bool confirmed = body.value(u"confirmOverSchet").toBool();
        if (const auto question = overSchet(task, others, summa, confirmed))
            return *question;
        doc.insert(u"kind"_s, text(body, u"kind"_s));
        doc.insert(u"kindLabel"_s, QString());
        doc.insert(u"number"_s, text(body, u"number"_s).trimmed());
        doc.insert(u"docDate"_s, body.value(u"docDate").toInteger());
        doc.insert(u"summa"_s, summa);
        task.docs[index] = doc;
        return docChanged(task, text(body, u"actorEmail"_s), u"Исправлен № "_s + text(body, u"number"_s),
                          confirmed);
    }

    Answer deleteDoc(DemoTask &task, qsizetype index, const QJsonObject &body)
    {
        // Read before the removal, for the history line; afterwards the index points to another
        // document or past the end.
        const QString number = task.docs[index][u"number"].toString();
        task.docs.removeAt(index);
        return docChanged(task, text(body, u"actorEmail"_s), u"Убран № "_s + number, false);
    }

    Answer docsFull(DemoTask &task, const QJsonObject &body)
    {
        const bool value = body.value(u"value").toBool();
        // Only the flag changes here. The recount in docChanged turns it into 100 percent, and
        // clearing it brings back the percent that the documents' sum gives.
        task.task.insert(u"docsFull"_s, value);
        return docChanged(task, text(body, u"actorEmail"_s),
                          value ? u"Закрыты на 100%"_s : u"Закрытие снято"_s, false);
    }

    // Looks on the desk first and asks the source only for an id the desk lacks and has not
    // deleted. A listed task is inserted on the spot, so reading its card is enough to take it in,
    // and from then on listed() shows the desk's copy. Text that is no number is looked up as 0,
    // an id the desk never hands out. The pointer leads into the map and is valid until the task
    // is removed.
    DemoTask *find(const QString &idText)
    {
        const qint64 id = idText.toLongLong();
        auto it = m_desk.tasks.find(id);
        if (it == m_desk.tasks.end() && m_source && !m_gone.contains(id)) {
            if (const std::optional<QJsonObject> listed = m_source(id))
                it = m_desk.tasks.insert(id, adopt(*listed));
        }
        return it == m_desk.tasks.end() ? nullptr : &it.value();
    }

    // A listed task as the desk keeps its own: its people, its creation in the history, its closing
    // documents as many as its count says, summing to its documents percent.
    DemoTask adopt(const QJsonObject &listed)
    {
        DemoTask task;
        task.adopted = true;
        task.task = listed;
        task.paidTotal = listed.value(u"paid").toDouble();
        task.statusBeforeCancel = u"in_work"_s;
        const qint64 createdAt = listed.value(u"createdAt").toInteger();
        for (const auto &[email, name, role] : {std::tuple{u"authorEmail", u"authorName", u"author"},
                                                {u"assigneeEmail", u"assigneeName", u"assignee"}})
            task.participants << QJsonObject{{u"email"_s, listed.value(email)},
                                             {u"name"_s, listed.value(name)},
                                             {u"role"_s, QString::fromUtf16(role)}};
        task.history << QJsonObject{{u"action"_s, u"Создана"_s},
                                    {u"details"_s, listed.value(u"title")},
                                    {u"actorName"_s, listed.value(u"authorName")},
                                    {u"createdAt"_s, createdAt}};
        const int count = listed.value(u"docsCount").toInt();
        // Splits the covered part of the invoice evenly: 90'000 at 50 percent with 3 documents
        // gives 15'000 each. The lower bound of 1 avoids dividing by zero when there are none.
        const double each = listed.value(u"summaScheta").toDouble() * listed.value(u"docsPercent").toInt() /
                            100 / std::max(count, 1);
        // Documents are dated one day apart, starting the day after creation, and numbered after
        // the task: number 1301 with two documents gives "УПД-1301-1" and "УПД-1301-2".
        for (int i = 0; i < count; ++i)
            task.docs << demoDoc(m_desk.nextDocId++, u"upd"_s,
                                 u"УПД-%1-%2"_s.arg(listed.value(u"quilmoNum").toInteger()).arg(i + 1),
                                 createdAt + (i + 1) * kDay, std::round(each * 100) / 100);
        // Brings the sum, dates and numbers on the task into line with the documents just made.
        // Without documents the listed figures are left as they came.
        if (count > 0)
            recountDocs(task.task, task.docs);
        return task;
    }

    static QString status(const DemoTask &task) { return task.task.value(u"status").toString(); }

    static void setStatus(DemoTask &task, const QString &status) { task.task.insert(u"status"_s, status); }

    // Codes the client words: a paid task or one whose goods came can no longer be cancelled.
    static QString cancelBlock(const DemoTask &task)
    {
        // The first match is the reason given, so the order matters: a partly paid task with some
        // goods received answers "paid". An empty result means that cancelling is possible.
        if (status(task) == u"cancelled")
            return u"already"_s;
        if (task.paidTotal > 0)
            return u"paid"_s;
        if (task.task.value(u"deliveryPercent").toInt() > 0)
            return u"arrived"_s;
        return {};
    }

    static QString assigneeEmailOf(const QString &employeeId)
    {
        // The employee ids the new-task form sends. An id that is not here, or none at all, gives
        // an empty string, and the task then has no assignee's e-mail.
        static const QHash<QString, QString> emails{{u"1"_s, u"admin@quilmo.local"_s},
                                                    {u"2"_s, u"buyer@quilmo.local"_s},
                                                    {u"3"_s, u"master@quilmo.local"_s},
                                                    {u"4"_s, u"engineer@quilmo.local"_s},
                                                    {u"5"_s, u"logist@quilmo.local"_s}};
        return emails.value(employeeId);
    }

    Answer take(DemoTask &task, const QString &actor)
    {
        const QString now = status(task);
        // It is the status that decides, not whether someone is assigned: a new task already given
        // to a buyer can be taken by somebody else, who then replaces the assignee.
        if (now != u"new" && now != u"rework" && now != u"need_extra_pay")
            return refuse(u"already_taken"_s);
        setStatus(task, u"in_work"_s);
        task.task.insert(u"assigneeEmail"_s, actor);
        task.task.insert(u"assigneeName"_s, nameOf(actor));
        task.history << historyLine(actor, u"Взята в работу"_s, QString());
        return Answer::json(ok());
    }

    Answer remove(qint64 id)
    {
        m_desk.tasks.remove(id);
        // Remembering the id is what makes the deletion last. Otherwise find() would ask the
        // source again and take the listed task back in, and listed() would go on showing it.
        m_gone.insert(id);
        return Answer::json(ok());
    }

    Answer chat(qint64 id, DemoTask &task, const QString &actor, const QJsonObject &body)
    {
        const QString messageText = text(body, u"text"_s);
        if (messageText.trimmed().isEmpty())
            return refuse(u"empty"_s);
        QJsonObject msg = message(m_desk, actor, messageText, now());
        const qint64 replyTo = text(body, u"replyTo"_s).toLongLong();
        // The reply keeps its own copy of the quoted name and text, so editing or deleting the
        // quoted message later does not alter it. If the quoted id is not in this chat, the
        // message is posted as an ordinary one.
        for (const QJsonValue quoted : std::as_const(task.chat)) {
            if (replyTo > 0 && quoted[u"id"].toInteger() == replyTo) {
                msg.insert(u"replyTo"_s, replyTo);
                msg.insert(u"replyName"_s, quoted[u"authorName"]);
                msg.insert(u"replyText"_s, quoted[u"text"]);
            }
        }
        task.chat << msg;
        // Names the task, so an open chat can tell whether the news is its own. post() pushes
        // "desk-updated" as well once this returns ok.
        m_server.pushEvent(u"chat-updated:%1"_s.arg(id));
        return Answer::json(ok());
    }

    Answer chatMessage(qint64 id, DemoTask &task, qint64 messageId, const QString &verb, const QString &actor,
                       const QJsonObject &body)
    {
        // Returns as soon as the message is found and dealt with, so removing it does not upset
        // the loop.
        for (qsizetype i = 0; i < task.chat.size(); ++i) {
            QJsonObject msg = task.chat[i].toObject();
            if (msg.value(u"id").toInteger() != messageId)
                continue;
            if (verb == u"delete") {
                task.chat.removeAt(i);
            } else if (verb == u"edit") {
                const QString newText = text(body, u"text"_s);
                // The text can be changed by its author alone; e-mails are compared without regard
                // to case. Both checks come before the message is written back, so a refused edit
                // leaves it as it was.
                if (msg.value(u"authorEmail").toString().compare(actor, Qt::CaseInsensitive) != 0)
                    return refuse(u"not_mine"_s);
                if (newText.trimmed().isEmpty())
                    return refuse(u"empty"_s);
                msg.insert(u"text"_s, newText);
                msg.insert(u"editedAt"_s, now());
                task.chat[i] = msg;
            } else {
                return refuse(u"not_found"_s, 404);
            }
            m_server.pushEvent(u"chat-updated:%1"_s.arg(id));
            return Answer::json(ok());
        }
        return refuse(u"not_found"_s);
    }

    Answer cancel(DemoTask &task, const QString &actor, const QString &reason)
    {
        // The state of the task is checked before the person and the reason, so a paid task gives
        // the same refusal to everyone. Past this point a super admin may cancel any task, others
        // just the one assigned to them.
        if (const QString block = cancelBlock(task); !block.isEmpty())
            return refuse(block);
        const QString assignee = task.task.value(u"assigneeEmail").toString().trimmed();
        if (!Demo::isSuperAdmin(actor) && assignee.compare(actor.trimmed(), Qt::CaseInsensitive) != 0)
            return refuse(u"not_assignee"_s);
        if (reason.trimmed().isEmpty())
            return refuse(u"no_reason"_s);
        // Must precede the next line, which overwrites the status that uncancel() will need.
        task.statusBeforeCancel = status(task);
        setStatus(task, u"cancelled"_s);
        task.history << historyLine(actor, u"Отменена"_s, u"Отменена: "_s + reason);
        return Answer::json(ok());
    }

    Answer uncancel(DemoTask &task, const QString &actor)
    {
        if (!Demo::isSuperAdmin(actor))
            return refuse(u"no_permission"_s);
        // Without this check a task that is not cancelled would be thrown back to whatever status
        // was remembered last.
        if (status(task) != u"cancelled")
            return refuse(u"not_cancelled"_s);
        setStatus(task, task.statusBeforeCancel);
        task.history << historyLine(actor, u"Отмена снята"_s, QString());
        return Answer::json(ok());
    }

    Answer toPlan(DemoTask &task, const QString &actor, const QJsonObject &body)
    {
        const bool isBalance = body.value(u"isBalance").toBool();
        const bool fromBalance = body.value(u"fromBalance").toBool();
        // The checks run in a fixed order and the first failure is the answer. Nothing is written
        // to the task until the last of them has passed, so a refused dialog leaves the task
        // unchanged.
        if (text(body, u"supplier"_s).isEmpty())
            return refuse(u"no_supplier"_s);
        if (text(body, u"payer"_s).isEmpty())
            return refuse(u"no_payer"_s);
        const QString deliveryDate = text(body, u"deliveryDate"_s);
        if (deliveryDate.isEmpty() && !isBalance)
            return refuse(u"no_delivery_date"_s);
        // Dates in the form yyyy-MM-dd sort as text in calendar order, so a string comparison is
        // enough: "2030-01-09" is less than "2030-01-10". Today is accepted. An empty date gets
        // this far only for a balance top-up.
        if (!deliveryDate.isEmpty() && deliveryDate < QDate::currentDate().toString(u"yyyy-MM-dd"_s))
            return refuse(u"delivery_date_past"_s);
        // Work against a balance has no invoice of its own: no number and no sums.
        if (!fromBalance && text(body, u"nomerScheta"_s).isEmpty())
            return refuse(u"no_nomer_scheta"_s);
        const double summaScheta = amountOf(text(body, u"summaScheta"_s));
        const double summaKOplate = amountOf(text(body, u"summaKOplate"_s));
        if (!fromBalance && (summaScheta <= 0 || summaKOplate <= 0))
            return refuse(u"bad_sum"_s);
        if (fromBalance && text(body, u"potKey"_s).isEmpty())
            return refuse(u"no_pot"_s);
        const QString email = actor.toLower();
        if (email != task.task.value(u"authorEmail").toString().toLower() &&
            email != task.task.value(u"assigneeEmail").toString().toLower())
            return refuse(u"not_author_or_assignee"_s);
        // These are stored as the text that was sent; the sums below are stored as numbers,
        // because the documents percent is calculated from them.
        for (const QString &key :
             {u"supplier"_s, u"payer"_s, u"deliveryDate"_s, u"nomerScheta"_s, u"otk"_s, u"currency"_s})
            task.task.insert(key, text(body, key));
        task.task.insert(u"summaScheta"_s, summaScheta);
        task.task.insert(u"summaKOplate"_s, summaKOplate);
        task.task.insert(u"isBalance"_s, isBalance);
        task.task.insert(u"fromBalance"_s, fromBalance);
        setStatus(task, u"in_plan"_s);
        task.history << historyLine(actor, u"Отправлена в план оплат"_s,
                                    u"Отправлена в план оплат, счёт "_s + text(body, u"nomerScheta"_s));
        return Answer::json(ok());
    }

    Answer edit(DemoTask &task, const QString &actor, const QJsonObject &body)
    {
        if (status(task) == u"cancelled")
            return refuse(u"task_cancelled"_s);
        // Only the fields present in the request are checked and changed, so a missing key means
        // "leave it" while a present but empty one is refused. The checks come before the loop
        // that writes, so an edit is applied whole or not at all.
        if (body.contains(u"taskText") && text(body, u"taskText"_s).trimmed().isEmpty())
            return refuse(u"no_text"_s);
        if (body.contains(u"prioritet") && text(body, u"prioritet"_s).isEmpty())
            return refuse(u"no_prioritet"_s);
        if (body.contains(u"proekty")) {
            const QJsonArray shares = body.value(u"proekty").toArray();
            if (shares.isEmpty())
                return refuse(u"no_proekt"_s);
            double total = 0;
            QStringList seen;
            for (const QJsonValue share : shares) {
                const QString proekt = share[u"proekt"].toString();
                if (seen.contains(proekt))
                    return refuse(u"proekt_duplicate"_s);
                seen << proekt;
                total += share[u"percent"].toDouble();
            }
            // The tolerance covers floating-point error, not careless rounding: 33.333 + 33.333 +
            // 33.334 passes, while three times 33.33 makes 99.99 and is refused.
            if (qAbs(total - 100) > 0.001)
                return refuse(u"proekt_percent"_s);
        }
        QStringList changed;
        // Keys of the body are the field names of the task, so a field needs no code of its own
        // here unless it is stored elsewhere or in another form, as paidTotal and the two sums
        // are.
        for (auto it = body.begin(); it != body.end(); ++it) {
            if (it.key() == u"actorEmail")
                continue;
            // Built before the assignment below, because it shows the old value beside the new
            // one.
            changed << editedLine(
                it.key(), it.key() == u"paidTotal" ? QJsonValue(task.paidTotal) : task.task.value(it.key()),
                it.value());
            if (it.key() == u"paidTotal") {
                task.paidTotal = amountOf(it.value().toString());
            } else if (it.key() == u"summaScheta" || it.key() == u"summaKOplate") {
                task.task.insert(it.key(), amountOf(it.value().toString()));
            } else {
                task.task.insert(it.key(), it.value());
            }
            // Keeps the main project equal to the first share. The array cannot be empty here,
            // since the checks above have refused that.
            if (it.key() == u"proekty")
                task.task.insert(u"proekt"_s, it.value().toArray().first()[u"proekt"]);
        }
        const QString details = changed.isEmpty() ? QString() : changed.join(u"; "_s);
        // A request that carries nothing but the actor changes no field and leaves no line in the
        // history.
        if (!details.isEmpty())
            task.history << historyLine(actor, u"Правка"_s, details);
        return Answer::json(ok({{u"details"_s, details}}));
    }

    Answer chatFile(qint64 id, DemoTask &task, const QString &actor, const QJsonObject &body)
    {
        // Lenient decoding, unlike the upload at task creation: characters outside the alphabet
        // are skipped, so text with nothing usable in it ends up as an empty file and is refused
        // below.
        const QByteArray bytes = QByteArray::fromBase64(text(body, u"base64"_s).toLatin1());
        const QString fileName = text(body, u"fileName"_s);
        if (fileName.isEmpty())
            return refuse(u"missing_fields"_s);
        if (bytes.isEmpty())
            return refuse(u"empty_file"_s);
        if (bytes.size() > kChatFileLimit)
            return refuse(u"too_large"_s);
        postFile(id, task, actor, text(body, u"text"_s), fileName, bytes);
        return Answer::json(ok());
    }

    // A file message in a task's discussion, announced to the open chats.
    void postFile(qint64 id, DemoTask &task, const QString &actor, const QString &caption,
                  const QString &fileName, const QByteArray &bytes)
    {
        // The bytes are kept on the task and the message carries just their id, name and size, so
        // the card's answer stays small and the content is fetched by its own request.
        const qint64 fileId = m_desk.nextFileId++;
        task.files.insert(fileId, bytes);
        QJsonObject msg = message(m_desk, actor, caption, now());
        msg.insert(u"fileId"_s, fileId);
        msg.insert(u"fileName"_s, fileName);
        msg.insert(u"fileExt"_s, fileName.section(u'.', -1).toLower());
        msg.insert(u"fileSize"_s, bytes.size());
        task.chat << msg;
        m_server.pushEvent(u"chat-updated:%1"_s.arg(id));
    }

    LocalServer &m_server;
    DemoDesk m_desk;
    // Empty until setDeskTaskSource is called, which find() tests for; until then the desk knows
    // just its own tasks.
    Demo::DeskTaskSource m_source;
    QSet<qint64> m_gone; // listed tasks deleted here
};

} // namespace

namespace {
// A weak pointer, so it does not keep the desk alive: the callers below lock it each time and must
// cope with getting nothing.
std::weak_ptr<DeskRoutes> g_desk; // for the other areas' lists over the same tasks
} // namespace

QJsonArray Demo::deskTaskChat(qint64 id)
{
    const auto routes = g_desk.lock();
    return routes ? routes->chatOf(id) : QJsonArray{};
}

bool Demo::attachToDeskTaskChat(qint64 taskId, const QString &actorEmail, const QString &fileName,
                                const QByteArray &bytes)
{
    // False means either that no desk is installed or that the task is unknown; the caller cannot
    // tell which.
    const auto routes = g_desk.lock();
    return routes && routes->attach(taskId, actorEmail, fileName, bytes);
}

QList<QJsonObject> Demo::deskTasks()
{
    const auto routes = g_desk.lock();
    return routes ? routes->tasks() : QList<QJsonObject>{};
}

bool Demo::editDeskTask(qint64 taskId, const DeskEdit &change)
{
    // The callback runs synchronously, on the live task, before this returns. It is not called at
    // all when the result is false.
    const auto routes = g_desk.lock();
    return routes && routes->edit(taskId, change);
}

void Demo::setDeskTaskSource(DeskTaskSource source)
{
    // Has an effect only after installTasks; called earlier, the source is dropped without a word.
    if (const auto routes = g_desk.lock())
        routes->setSource(std::move(source));
}

std::optional<QJsonObject> Demo::listedDeskTask(const QJsonObject &task)
{
    const auto routes = g_desk.lock();
    // With no desk there can be no changes to a listed task, so it is returned as it came.
    return routes ? routes->listed(task) : task;
}

void Demo::setLogiState(qint64 taskId, const QString &state)
{
    if (const auto routes = g_desk.lock())
        routes->setLogiState(taskId, state);
}

// Supply tasks: a dozen tasks over the twelve statuses, with chats, history, documents and write-offs, that
// the task card can read, take, edit, cancel, chat about and send to the payment plan; and task creation.
void Demo::installTasks(LocalServer &server)
{
    // Shared by the handlers registered below. Once this function returns, their captured copies
    // are what keeps the desk alive, as g_desk does not.
    auto routes = std::make_shared<DeskRoutes>(server);
    // The dictionaries get a way to count or rename a supplier or project across the tasks, so a
    // renamed entry does not leave tasks with the old name.
    installDicts(server,
                 [routes](const QString &field, const QString &from, const std::optional<QString> &to) {
                     return routes->rename(field, from, to);
                 });
    g_desk = routes;
    server.onPrefix("GET", u"/desk/task/"_s,
                    [routes](const LocalServer::Request &r) { return routes->get(r); });
    server.onPrefix("POST", u"/desk/task/"_s,
                    [routes](const LocalServer::Request &r) { return routes->post(r); });
    server.on("POST", u"/supply/create-task"_s,
              [routes](const LocalServer::Request &r) { return routes->create(r); });
    server.on("POST", u"/supply/attach-file"_s,
              [routes](const LocalServer::Request &r) { return routes->attach(r); });
    // One handler serves both methods, because taskDocs() looks at the method itself: it reads the
    // list on GET and changes it on POST.
    for (const QByteArray method : {QByteArray("GET"), QByteArray("POST")})
        server.onPrefix(method, u"/supply/task/"_s,
                        [routes](const LocalServer::Request &r) { return routes->taskDocs(r); });
    server.onPrefix("POST", u"/supply/doc/"_s,
                    [routes](const LocalServer::Request &r) { return routes->doc(r); });
}
