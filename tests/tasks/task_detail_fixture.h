/*
 * Builds the JSON a local server answers with for one task and opens a TaskScreen on it. detail()
 * puts the whole answer together from task() and message(), and a test changes task fields through
 * its second argument. openCard() registers that answer, shows the screen and waits for the first
 * load to end, so the caller gets a settled card or nullptr. It does not call serveCardSides(); a
 * test that wants those answers registers them itself before it opens the card.
 */
#pragma once

#include "support/local_server.h"
#include "support/test_time.h"
#include "task_host_seam.h"
#include "tasks/task_screen.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTest>

#include <memory>

// The answer of GET /desk/task/<id> for the card, panel and chat tests: a task in work, assigned to the
// buyer, with two messages, one history line and two participants. Tests change fields of the copy.
namespace TaskFixture {

// The buyer is both the task's assignee and the user openCard() opens the card for; the master is
// its author.
inline const QString kBuyer = QStringLiteral("buyer@quilmo.local");
inline const QString kMaster = QStringLiteral("master@quilmo.local");

// The time is in milliseconds since the epoch, the unit detail() passes in.
inline QJsonObject message(qint64 id, const QString &email, const QString &name, const QString &text,
                           qint64 at)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("authorEmail"), email},
                       {QStringLiteral("authorName"), name},
                       {QStringLiteral("text"), text},
                       {QStringLiteral("createdAt"), at}};
}

// The shown number is derived from the id, so id 7 gives 1007 and a test that mixes up the two
// values fails.
inline QJsonObject task(qint64 id)
{
    using namespace Qt::StringLiterals;
    return QJsonObject{{u"id"_s, id},
                       {u"quilmoNum"_s, 1000 + id},
                       {u"title"_s, u"Подшипники 6205"_s},
                       {u"zakazchik"_s, u"Производство"_s},
                       {u"prioritet"_s, u"Обычный"_s},
                       {u"status"_s, u"in_work"_s},
                       {u"authorName"_s, u"Пётр Мастеров"_s},
                       {u"authorEmail"_s, kMaster},
                       {u"assigneeName"_s, u"Ирина Закупова"_s},
                       {u"assigneeEmail"_s, kBuyer},
                       {u"proekt"_s, u"24-101"_s},
                       {u"taskText"_s, u"40 шт."_s},
                       {u"currency"_s, u"RUB"_s}};
}

// Fields in taskFields go over those of task(); the participants, history and chat stay the same
// whatever is passed.
inline QJsonObject detail(qint64 id, QJsonObject taskFields = {})
{
    using namespace Qt::StringLiterals;
    QJsonObject shown = task(id);
    // insert() replaces a value under an existing key and adds a new key, so passing only a status
    // keeps the title, assignee and the rest.
    for (auto it = taskFields.begin(); it != taskFields.end(); ++it)
        shown.insert(it.key(), it.value());
    // The day is fixed but read in local time. The history line and the first message share 10:00,
    // and the second message comes 60'000 ms later, at 10:01.
    const qint64 day = QDateTime(QDate(2026, 3, 2), QTime(10, 0)).toMSecsSinceEpoch();
    return QJsonObject{
        {u"ok"_s, true},
        {u"task"_s, shown},
        {u"participants"_s,
         QJsonArray{
             QJsonObject{{u"email"_s, kMaster}, {u"name"_s, u"Пётр Мастеров"_s}, {u"role"_s, u"author"_s}},
             QJsonObject{{u"email"_s, kBuyer}, {u"name"_s, u""_s}, {u"role"_s, u"assignee"_s}}}},
        {u"history"_s, QJsonArray{QJsonObject{{u"action"_s, u"Создана"_s},
                                              {u"details"_s, u""_s},
                                              {u"actorName"_s, u"Пётр Мастеров"_s},
                                              {u"createdAt"_s, day}}}},
        {u"chat"_s, QJsonArray{message(1, kMaster, u"Пётр Мастеров"_s, u"Прошу закупить"_s, day),
                               message(2, kBuyer, u"Ирина Закупова"_s, u"Принято"_s, day + 60'000)}},
        {u"paidTotal"_s, 0}};
}

// The reads a card makes besides the task: the notifications marked read, no production items.
inline void serveCardSides(LocalServer &server, qint64 id)
{
    using namespace Qt::StringLiterals;
    server.on("POST", u"/notifications/read"_s, LocalServer::Answer::json(QJsonObject{{u"ok"_s, true}}));
    server.on("GET", u"/prod/supply-task/%1/items"_s.arg(id),
              LocalServer::Answer::json(QJsonObject{{u"ok"_s, true}}));
}

struct CardFlags
{
    // With every flag at its default the card can be written to, is not an observer's and offers
    // no deleting of messages.
    bool canDeleteMessages = false;
    bool readOnly = false;
    bool observer = false;
};

// The buyer's card of the task over the given answer, wide, once its first load has answered (nullptr when
// it never did); the requests made so far are cleared.
inline std::unique_ptr<TaskScreen> openCard(LocalServer &server, qint64 id, const QJsonObject &answer,
                                            CardFlags flags = {})
{
    using namespace Qt::StringLiterals;
    // The answer has to be in place before the screen exists, since the screen's first read goes
    // to this path.
    server.on("GET", u"/desk/task/%1"_s.arg(id), LocalServer::Answer::json(answer));
    auto screen = std::make_unique<TaskScreen>(id, kBuyer,
                                               TaskScreenOptions{.canDeleteMessages = flags.canDeleteMessages,
                                                                 .readOnly = flags.readOnly,
                                                                 .allowToPlan = true,
                                                                 .observer = flags.observer});
    screen->resize(1200, 800);
    screen->show();
    // The wait runs the event loop, which lets the answer arrive, and gives up after the common
    // ceiling.
    if (!QTest::qWaitFor([&] { return !TaskHost::TestSeam::isLoading(*screen); }, TestTime::ceilingMs()))
        return nullptr;
    // Requests of the opening itself are dropped, so a test counts only what its own steps send.
    server.clearRequests();
    return screen;
}

} // namespace TaskFixture
