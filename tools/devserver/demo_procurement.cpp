/*
 * Serves the long task lists by joining the desk's own tasks with ones computed from an index.
 * Nothing generated is stored: generated(i) rebuilds the same task each time apart from its dates,
 * and the id leads back to i, so a task seen in a list can be opened by id. allTasks() builds the
 * joined list, each route filters it or reshapes it, and taskList() wraps the result. The one
 * piece of state here is the extra count that /dev/tasks-big raises.
 */
#include "demo.h"
#include "demo_users.h"

#include "support/local_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

constexpr qint64 kDay = 24LL * 60 * 60 * 1000;
// How many generated tasks accounting and the reports work with by default; the board uses fewer.
constexpr int kAccountingExtra = 300;
constexpr int kBigExtra = 5000;

// The tables are walked by index modulo their length, and the lengths differ (8 statuses, 6
// projects, 7 departments), so the combinations vary: a status meets the same project again only
// after 24 tasks.
const char16_t *const kStatuses[] = {u"new",  u"in_work",         u"rework",      u"in_plan",
                                     u"paid", u"na_soglasovanii", u"supply_done", u"cancelled"};
// Dotted numbers are parts of the number before the dot, which gives a report on 490 something to
// gather: 490.1 and 490.32.2.
const char16_t *const kProjects[] = {u"490", u"490.1", u"490.32.2", u"512", u"512.4", u"601"};
const char16_t *const kGoods[] = {u"Лист 09Г2С 10 мм", u"Труба 40×40×3",   u"Болты М16",
                                  u"Подшипник 6306",   u"Краска RAL 3020", u"Кабель ВВГ 3×2.5"};
const char16_t *const kDepartments[] = {u"СварУ", u"СборУ", u"УМО", u"УТО", u"АСУП", u"Офис", u"Сервис"};

// Generated ids start here, and subtracting it gives the index back. The desk's own ids must stay
// below it to be told apart.
constexpr qint64 kFirstGeneratedId = 100'000;

// Set to a fixed value and not added to, so calling the route twice changes nothing more.
int g_bigExtra = 0;

// The project numbers of a desk task, whatever form the desk keeps them in.
QStringList projectsOf(const QJsonObject &task)
{
    QStringList numbers;
    // List items may be objects with a "proekt" field or plain strings.
    for (const QJsonValue item : task.value(u"proekty").toArray())
        numbers << (item.isObject() ? item.toObject().value(u"proekt").toString() : item.toString());
    // The single field counts only when the list is empty; otherwise the first project would
    // appear twice.
    if (numbers.isEmpty() && !task.value(u"proekt").toString().isEmpty())
        numbers << task.value(u"proekt").toString();
    return numbers;
}

// Tasks beyond the desk's few, for the long lists: every status, a few in dollars, some split over two
// projects.
QJsonObject generated(int i)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QString status = QString::fromUtf16(kStatuses[i % std::size(kStatuses)]);
    const bool archived = status == u"supply_done"_s || status == u"cancelled"_s;
    // Spreads the sums between 10,000 and 409,999 without randomness: i = 1 gives 17,919, and i =
    // 51 wraps round to 13,869.
    const double summa = 10'000.0 + (i * 7919) % 400'000;
    // Paid and finished tasks are paid in full. Of the rest, every third has half paid: i = 3 is
    // "in_plan" with 16,878.5 of 33,757.
    const double paid = status == u"paid"_s || status == u"supply_done"_s ? summa : (i % 3 ? 0 : summa / 2);
    const QString first = QString::fromUtf16(kProjects[i % std::size(kProjects)]);
    // Every fifth task is split, 60 percent to its own project and 40 to 601.
    const bool split = i % 5 == 0;
    QJsonArray proekty{
        QJsonObject{{u"proekt"_s, first}, {u"percent"_s, split ? 60 : 100}, {u"label"_s, first}}};
    if (split)
        proekty << QJsonObject{{u"proekt"_s, u"601"_s}, {u"percent"_s, 40}, {u"label"_s, u"601"_s}};
    const bool buyerTask = i % 4 == 0;
    // Dates move with the clock: deadlines run from three days ago to five days ahead, so some are
    // overdue. A closed task never closes before it was created, as i % 20 cannot exceed i % 60;
    // open ones have closedAt 0.
    return QJsonObject{
        {u"id"_s, kFirstGeneratedId + i},
        {u"quilmoNum"_s, 5000 + i},
        {u"title"_s, QString::fromUtf16(kGoods[i % std::size(kGoods)]) + u", партия %1"_s.arg(i)},
        {u"zakazchik"_s, QString::fromUtf16(kDepartments[i % std::size(kDepartments)])},
        {u"prioritet"_s, i % 4 == 0 ? u"Срочно"_s : u"Плановый"_s},
        {u"status"_s, status},
        {u"docsPercent"_s, archived ? 100 : (i * 13) % 101},
        {u"docsCount"_s, i % 3},
        {u"authorName"_s, buyerTask ? u"Олег Петров"_s : u"Пётр Мастеров"_s},
        {u"authorEmail"_s, buyerTask ? u"buyer@quilmo.local"_s : u"master@quilmo.local"_s},
        {u"assigneeName"_s, u"Олег Петров"_s},
        {u"assigneeEmail"_s, u"buyer@quilmo.local"_s},
        {u"deadline"_s, now + ((i % 9) - 3) * kDay},
        {u"createdAt"_s, now - (i % 60) * kDay},
        {u"closedAt"_s, archived ? now - (i % 20) * kDay : 0},
        {u"summaScheta"_s, summa},
        {u"summaKOplate"_s, i % 7 == 0 ? summa - 1500 : summa},
        {u"paid"_s, paid},
        {u"proekt"_s, first},
        {u"proekty"_s, proekty},
        {u"deliveryPercent"_s, archived ? 100 : (i * 37) % 101},
        {u"nomerScheta"_s, u"СЧ-%1"_s.arg(700 + i)},
        {u"supplier"_s, i % 2 ? u"ООО «Металлснаб»"_s : u"ООО «Крепёж-Центр»"_s},
        {u"payer"_s, u"ООО «КВИЛМО»"_s},
        {u"currency"_s, i % 11 == 0 ? u"USD"_s : u"RUB"_s},
    };
}

// The desk's tasks come first, then those of the first extra generated ones that listedDeskTask()
// lets through.
QList<QJsonObject> allTasks(int extra)
{
    QList<QJsonObject> tasks = Demo::deskTasks();
    // Every closed task has the moment it closed, which orders the archive.
    for (QJsonObject &task : tasks) {
        const QString status = task.value(u"status").toString();
        // Only a missing closing time is filled in, with one day after creation. The change is
        // made to this local list.
        if ((status == u"cancelled"_s || status == u"supply_done"_s) &&
            task.value(u"closedAt").toInteger() <= 0)
            task.insert(u"closedAt"_s, task.value(u"createdAt").toInteger() + kDay);
    }
    for (int i = 0; i < extra; ++i)
        if (const std::optional<QJsonObject> task = Demo::listedDeskTask(generated(i)))
            tasks << *task;
    return tasks;
}

Answer taskList(const QList<QJsonObject> &tasks)
{
    QJsonArray list;
    for (const QJsonObject &task : tasks)
        list << task;
    return Answer::json(QJsonObject{{u"ok"_s, true}, {u"tasks"_s, list}});
}

// The task as a report of one number shows it: the numbers it matched and this project's share of its sums.
std::optional<QJsonObject> reportView(QJsonObject task, const QString &num)
{
    // The task came in by value, so the fields added below stay in this report's copy.
    QStringList matched;
    double percent = 0;
    const QJsonArray proekty = task.value(u"proekty").toArray();
    for (const QString &number : projectsOf(task)) {
        // The dot matters: 490 takes in 490 and 490.1, but not 4901.
        if (number != num && !number.startsWith(num + u'.'))
            continue;
        matched << number;
        for (const QJsonValue item : proekty)
            if (item.toObject().value(u"proekt").toString() == number)
                percent += item.toObject().value(u"percent").toDouble(100);
    }
    if (matched.isEmpty())
        return std::nullopt;
    // A task with one project counts in full, whatever its percentage. The cap is needed because a
    // project listed twice is added up repeatedly: i = 5 has 601 as both parts, which sums to 200.
    // For i = 15, a report on 601 has a share of 40, so 51,514 of the 128,785 invoiced and 25,757
    // of the 64,392.5 paid.
    const double share = proekty.size() > 1 ? std::min(100.0, percent) : 100.0;
    task.insert(u"matchedNums"_s, QJsonArray::fromStringList(matched));
    task.insert(u"share"_s, share);
    task.insert(u"paidShare"_s, task.value(u"paid").toDouble() * share / 100);
    task.insert(u"summaSchetaShare"_s, task.value(u"summaScheta").toDouble() * share / 100);
    return task;
}

bool mayReport(const LocalServer::Request &request)
{
    return Demo::hasRight(request.queryValue(u"email"_s), u"can_view_reports"_s);
}

} // namespace

// The procurement task lists: the department board, accounting and the reports by project.
void Demo::installProcurement(LocalServer &server)
{
    // The generated tasks open like the desk's own: card, documents, cancelling, deleting.
    Demo::setDeskTaskSource([](qint64 id) -> std::optional<QJsonObject> {
        const qint64 i = id - kFirstGeneratedId;
        // Checked before narrowing to int. Ids 100,000 to 100,299 are known at first, and up to
        // 105,299 once the big list is switched on, the same range accounting shows.
        if (i < 0 || i >= kAccountingExtra + g_bigExtra)
            return std::nullopt;
        return generated(int(i));
    });
    server.on("GET", u"/supply-dept/tasks"_s, [](const LocalServer::Request &request) {
        const QString email = request.queryValue(u"email"_s).trimmed().toLower();
        // Any role other than "author", a missing one included, lists the tasks by assignee.
        const QString key =
            request.queryValue(u"role"_s) == u"author"_s ? u"authorEmail"_s : u"assigneeEmail"_s;
        QList<QJsonObject> mine;
        for (const QJsonObject &task : allTasks(60))
            if (task.value(key).toString().toLower() == email)
                mine << task;
        return taskList(mine);
    });
    server.on("GET", u"/supply/accounting"_s,
              [](const LocalServer::Request &) { return taskList(allTasks(kAccountingExtra + g_bigExtra)); });
    server.on("POST", u"/dev/tasks-big"_s, [&server](const LocalServer::Request &) {
        // Set before the event, so that clients reloading on it get the long list.
        g_bigExtra = kBigExtra;
        server.pushEvent(u"supply-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"extra"_s, g_bigExtra}});
    });
    server.on("GET", u"/report/suggest"_s, [](const LocalServer::Request &request) {
        const QString q = request.queryValue(u"q"_s).trimmed();
        QSet<QString> seen;
        QJsonArray items;
        for (const QJsonObject &task : allTasks(kAccountingExtra)) {
            for (const QString &number : projectsOf(task)) {
                // Many tasks share a project, so seen keeps each number to one suggestion. Numbers
                // come in order of first appearance, at most 20, and an empty query matches them
                // all.
                if (seen.contains(number) || !number.startsWith(q) || items.size() >= 20)
                    continue;
                seen.insert(number);
                items << QJsonObject{{u"num"_s, number}, {u"label"_s, u"Проект "_s + number}};
            }
        }
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"items"_s, items}});
    });
    server.on("GET", u"/report/tasks"_s, [](const LocalServer::Request &request) {
        if (!mayReport(request))
            return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}});
        const QString num = request.queryValue(u"num"_s).trimmed();
        QList<QJsonObject> found;
        // Tasks outside the project give no view and drop out. This report keeps to the default
        // number of generated tasks, while the list of all tasks below grows with the big switch.
        for (const QJsonObject &task : allTasks(kAccountingExtra))
            if (auto view = reportView(task, num))
                found << *view;
        return taskList(found);
    });
    server.on("GET", u"/report/all-tasks"_s, [](const LocalServer::Request &request) {
        if (!mayReport(request))
            return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}});
        return taskList(allTasks(kAccountingExtra + g_bigExtra));
    });
}
