/*
 * Keeps supplier balances in memory as lists of JSON entries and works out the totals anew for
 * each answer, so no stored sum can drift from its entries. Reading goes through figures() for the
 * list and statement() for one balance. Every change goes through one wrapper that checks the
 * actor, applies the change and pushes "supply-updated". Installing also seeds, and seeding
 * appends, so it belongs once per process.
 */
#include "demo.h"
#include "demo_users.h"

#include "support/local_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

// 64-bit because it is multiplied by day counts: 30 days are 2,592,000,000 ms, more than a 32-bit
// int holds.
constexpr qint64 kDay = 24LL * 60 * 60 * 1000;

// One supplier's balance. The entries in the three lists all carry a "summa", which is all that
// the totals read.
struct Pot
{
    QString key;
    QString supplier;
    QJsonArray inflows;
    QJsonArray outflows;
    // Signed amounts: a negative one lowers the balance.
    QJsonArray adjusts;
    // Set by the seed and not derived from the outflows; zeroing leaves it as it is.
    qint64 inWork = 0;
};

// One list for the life of the process. It grows only while seeding, so the pointers find()
// returns stay valid within a request.
QList<Pot> &pots()
{
    static QList<Pot> all;
    return all;
}

// Shared by all pots, so no two adjustments have the same id, and 0 is never given out.
qint64 g_nextAdjust = 1;

QJsonObject entry(qint64 taskId, qint64 num, const QString &title, double summa, qint64 daysAgo)
{
    return QJsonObject{{u"taskId"_s, taskId},
                       {u"quilmoNum"_s, num},
                       {u"title"_s, title},
                       {u"summa"_s, summa},
                       {u"createdAt"_s, QDateTime::currentMSecsSinceEpoch() - daysAgo * kDay}};
}

// An entry with a missing or non-numeric summa counts as 0, and an empty list sums to 0.
double sumOf(const QJsonArray &entries)
{
    double sum = 0;
    for (const QJsonValue e : entries)
        sum += e.toObject().value(u"summa").toDouble();
    return sum;
}

// The balance is top-ups minus spending plus adjustments. For the first seeded pot that is 300,000
// - 187,450.5 - 2,500 = 110,049.5; for the second, 120,000 - 121,500 = -1,500.
QJsonObject figures(const Pot &pot)
{
    const double toppedUp = sumOf(pot.inflows);
    const double spent = sumOf(pot.outflows);
    const double adjust = sumOf(pot.adjusts);
    return QJsonObject{{u"key"_s, pot.key},
                       {u"supplier"_s, pot.supplier},
                       {u"toppedUp"_s, toppedUp},
                       {u"spent"_s, spent},
                       {u"inWork"_s, pot.inWork},
                       {u"adjust"_s, adjust},
                       {u"balance"_s, toppedUp - spent + adjust}};
}

void seed()
{
    const auto add = [](const QString &key, const QString &supplier, double topUp, QList<double> works,
                        qint64 inWork) {
        Pot pot{key, supplier, {}, {}, {}, inWork};
        pot.inflows << entry(1, 1201, u"Аванс поставщику: "_s + supplier, topUp, 30);
        // Each pot gets its own ten numbers, by its place in the list: the first starts at 1300,
        // the second at 1310. More than ten works in one pot would run into the next pot's
        // numbers.
        qint64 num = 1300 + pots().size() * 10;
        // The comma puts the increment after the entry is built, so its id, number and title
        // agree: 1301 gives task id 101.
        for (double work : works)
            pot.outflows << entry(num - 1200, num, u"Работа в счёт аванса № %1"_s.arg(num), work, 10), ++num;
        pots() << pot;
    };
    add(u"pot-metall"_s, u"ООО «Металлснаб»"_s, 300'000, {120'000, 67'450.5, 0}, 2);
    add(u"pot-stal"_s, u"АО «Сибирская сталь»"_s, 120'000, {121'500}, 1);
    add(u"pot-krepezh"_s, u"ООО «Крепёж-Центр»"_s, 50'000, {}, 0);
    add(u"pot-zero"_s, u"ИП Смирнов"_s, 40'000, {40'000}, 0);
    add(u"pot/slash"_s, u"ООО «Лазер/Рез»"_s, 80'000, {25'000}, 3);
    add(u"pot-kraska"_s, u"ООО «Краски Урала»"_s, 15'000, {4'200}, 1);
    add(u"pot-truby"_s, u"ООО «Трубный двор»"_s, 210'000, {99'000, 11'000}, 4);
    add(u"pot-podsh"_s, u"ООО «Подшипник-М»"_s, 64'000, {12'000}, 11);
    add(u"pot-kabel"_s, u"АО «Кабельный завод»"_s, 32'000, {0}, 21);
    add(u"pot-gaz"_s, u"ООО «Техгаз»"_s, 9'000, {3'000}, 1);
    add(u"pot-elektrod"_s, u"ООО «Электрод»"_s, 18'000, {17'500}, 2);
    add(u"pot-sklad"_s, u"ООО «Складские системы»"_s, 150'000, {60'000}, 5);
    // Relies on the first add() above being the pot meant to have an adjustment.
    pots()[0].adjusts << QJsonObject{{u"id"_s, g_nextAdjust++},
                                     {u"summa"_s, -2'500},
                                     {u"comment"_s, u"Скидка по акту сверки"_s},
                                     {u"createdAt"_s, QDateTime::currentMSecsSinceEpoch() - 2 * kDay},
                                     {u"authorName"_s, u"Администратор"_s}};
}

// Returns a pointer into the stored list, so callers change the pot itself; null when the key is
// unknown.
Pot *find(const QString &key)
{
    for (Pot &pot : pots())
        if (pot.key == key)
            return &pot;
    return nullptr;
}

// Refusals go out with status 200 unless told otherwise, so a client has to look at "ok" and not
// at the status.
Answer refuse(const QString &code, int status = 200)
{
    return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, code}}, status);
}

// The same figures as in the list, plus the entries they were summed from.
Answer statement(const QString &key)
{
    const Pot *pot = find(key);
    if (!pot)
        return refuse(u"not_found"_s);
    QJsonObject answer = figures(*pot);
    answer.insert(u"ok"_s, true);
    answer.insert(u"inflows"_s, pot->inflows);
    answer.insert(u"outflows"_s, pot->outflows);
    answer.insert(u"adjusts"_s, pot->adjusts);
    return Answer::json(answer);
}

// Empties the entries, adjustments included, so every sum and the balance become 0. The pot itself
// stays in the list.
void zero(Pot &pot)
{
    pot.inflows = {};
    pot.outflows = {};
    pot.adjusts = {};
}

} // namespace

// Supplier balances: a dozen of them (one below zero, one exactly zero, one adjusted with works awaiting
// their documents), each balance's statement and the super-administrator's adjustments and zeroing. The key
// with a slash is unknown to the query address, so the statement comes from the second address.
void Demo::installPots(LocalServer &server)
{
    seed();
    server.on("GET", u"/supply/pots"_s, [](const LocalServer::Request &) {
        QJsonArray list;
        // as_const keeps the loop from detaching the shared list just to read it.
        for (const Pot &pot : std::as_const(pots()))
            list << figures(pot);
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"pots"_s, list}});
    });
    server.on("GET", u"/supply/pot"_s, [](const LocalServer::Request &request) {
        const QString key = request.queryValue(u"key"_s);
        return key.contains(u'/') ? refuse(u"not_found"_s, 404) : statement(key);
    });
    server.onPrefix("GET", u"/supply/pot/"_s, [](const LocalServer::Request &request) {
        // Takes everything after the prefix, slashes included, which is how a key such as
        // "pot/slash" gets through.
        return statement(request.path.mid(u"/supply/pot/"_s.size()));
    });
    // Wraps a change into a full handler. apply is captured by copy because it outlives this call,
    // while the server is held by reference. An actor without the right is turned away before
    // apply runs and no event goes out; once apply has run the event is pushed, even if it
    // answered with a refusal.
    const auto change = [&server](std::function<Answer(const QJsonObject &)> apply) {
        return [&server, apply](const LocalServer::Request &request) {
            const QJsonObject body = request.json();
            if (!Demo::isSuperAdmin(body.value(u"actorEmail").toString()))
                return refuse(u"not_super"_s);
            const Answer answer = apply(body);
            server.pushEvent(u"supply-updated"_s);
            return answer;
        };
    };
    server.on("POST", u"/supply/pot/adjust"_s, change([](const QJsonObject &body) {
                  Pot *pot = find(body.value(u"key").toString());
                  // The sum is expected as text. A JSON number reads as an empty string here, and
                  // so does 0, and "12,5" with a comma does not parse either; all of them end in
                  // "bad_sum".
                  const double summa = body.value(u"summa").toString().toDouble();
                  if (!pot)
                      return refuse(u"not_found"_s);
                  if (summa == 0)
                      return refuse(u"bad_sum"_s);
                  // The id is taken only after both checks, so refused requests use none up.
                  pot->adjusts << QJsonObject{{u"id"_s, g_nextAdjust++},
                                              {u"summa"_s, summa},
                                              {u"comment"_s, body.value(u"comment").toString()},
                                              {u"createdAt"_s, QDateTime::currentMSecsSinceEpoch()},
                                              {u"authorName"_s, u"Администратор"_s}};
                  return Answer::json(QJsonObject{{u"ok"_s, true}});
              }));
    server.on("POST", u"/supply/pot/adjust-delete"_s, change([](const QJsonObject &body) {
                  Pot *pot = find(body.value(u"key").toString());
                  if (!pot)
                      return refuse(u"not_found"_s);
                  const qint64 id = body.value(u"id").toInteger();
                  for (qsizetype i = 0; i < pot->adjusts.size(); ++i)
                      if (pot->adjusts.at(i).toObject().value(u"id").toInteger() == id) {
                          // Returns straight after removing, since the later indexes have shifted.
                          // A missing id reads as 0, matches no adjustment and ends in
                          // "not_found".
                          pot->adjusts.removeAt(i);
                          return Answer::json(QJsonObject{{u"ok"_s, true}});
                      }
                  return refuse(u"not_found"_s);
              }));
    server.on("POST", u"/supply/pot/zero"_s, change([](const QJsonObject &body) {
                  Pot *pot = find(body.value(u"key").toString());
                  if (!pot)
                      return refuse(u"not_found"_s);
                  zero(*pot);
                  return Answer::json(QJsonObject{{u"ok"_s, true}});
              }));
    // Needs nothing from the body beyond the actor, which the wrapper has already checked.
    server.on("POST", u"/supply/pot/zero-all"_s, change([](const QJsonObject &) {
                  for (Pot &pot : pots())
                      zero(pot);
                  return Answer::json(QJsonObject{{u"ok"_s, true}});
              }));
}
