#include "finance/cash_api.h"
#include "finance/cost_api.h"
#include "finance/price_api.h"
#include "service/service_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

const auto kActor = u"cashier@quilmo.local"_s;

// A reader of the cash desk, the costing, the price list or the service register: where it reads, the key
// of its list (or object) and one element of it.
struct Reader
{
    const char *name;
    QString path;
    QString key;
    QJsonObject element;
};

const QList<Reader> &readers()
{
    static const QList<Reader> all{
        {"cash desk", u"/cash/state"_s, u"ops"_s, {{u"id"_s, 1}}},
        {"advance sheet", u"/cash/sheet/7"_s, u"rows"_s, {{u"id"_s, 1}}},
        {"salary sheet", u"/cash/salary/7"_s, u"rows"_s, {{u"empId"_s, 1}}},
        {"salary breakdown", u"/cash/salary/7/emp/12"_s, u"detail"_s, {{u"days"_s, 1}}},
        {"cost projects", u"/cost/projects"_s, u"projects"_s, {{u"id"_s, 1}}},
        {"cost details", u"/cost/project/7"_s, u"plans"_s, {{u"section"_s, u"sheet"_s}}},
        {"price list", u"/cost/prices"_s, u"prices"_s, {{u"id"_s, 1}}},
        {"price history", u"/cost/price/5/history"_s, u"history"_s, {{u"newPrice"_s, 1}}},
        {"service clients", u"/service/clients"_s, u"items"_s, {{u"id"_s, 1}}},
    };
    return all;
}

// What a read came to, its records counted by `count`.
template <typename T, typename Count> ListOutcome outcome(const Api::Result<T> &read, Count count)
{
    if (!read)
        return {true, read.error().answered(), 0};
    return {false, false, count(*read)};
}

template <typename T> ListOutcome outcome(const Api::Result<QList<T>> &read)
{
    return listOutcome(read);
}

ListOutcome readBy(const QString &name)
{
    if (name == u"cash desk")
        return outcome(await(CashApi::state(kActor, {}, {})),
                       [](const CashState &s) { return s.ops.size(); });
    if (name == u"advance sheet")
        return outcome(await(CashApi::sheet(kActor, 7)),
                       [](const CashSheetRead &s) { return s.payouts.size(); });
    if (name == u"salary sheet")
        return outcome(await(CashApi::salary(kActor, 7)),
                       [](const CashSalaryRead &s) { return s.rows.size(); });
    if (name == u"salary breakdown")
        return outcome(await(CashApi::salaryDetail(kActor, 7, 12)),
                       [](const SalaryDetail &d) { return d.days.size(); });
    if (name == u"cost projects")
        return outcome(await(ApiClient::costProjects()));
    if (name == u"cost details")
        return outcome(await(ApiClient::costProjectDetails(7)),
                       [](const CostDetails &d) { return d.plans.size(); });
    if (name == u"price list")
        return outcome(await(ApiClient::priceList(u"sheet"_s)));
    if (name == u"price history")
        return outcome(await(ApiClient::priceHistory(5)));
    return outcome(await(ServiceApi::list(kActor)));
}

} // namespace

// Every list and object reader of the money and service screens, against the answers a faulty or hostile
// server gives: a failure, told with whether an answer came, or the empty list; never a short one.
class TestBentAnswers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyReader_data();
    void everyReader();

private:
    TestEnv env;
};

void TestBentAnswers::everyReader_data()
{
    QTest::addColumn<QString>("reader");
    addBentAnswerColumns();
    for (const Reader &reader : readers())
        addBentAnswerRows(reader.name, QString::fromLatin1(reader.name), reader.key, reader.element);
}

void TestBentAnswers::everyReader()
{
    QFETCH(QString, reader);
    QFETCH(Answer, answer);
    QFETCH(bool, fails);
    QFETCH(bool, answered);
    for (const Reader &each : readers()) {
        if (reader == QLatin1StringView(each.name))
            env.server.on("GET", each.path, answer);
    }
    const ListOutcome read = readBy(reader);
    QCOMPARE(read.failed, fails);
    QCOMPARE(read.answered, answered);
    QCOMPARE(read.count, 0);
}

QTEST_GUILESS_MAIN(TestBentAnswers)
#include "tst_bent_answers.moc"
