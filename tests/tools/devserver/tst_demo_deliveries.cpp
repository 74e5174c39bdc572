/*
 * Runs three flows of the demo server through the client API: writing off a delivery's invoice,
 * handing blocks over to kitting, and correcting supplier balances. Qt Test calls the slots in the
 * order they are declared, and the demo is installed once before them, so what one slot changes
 * stays in place for the next. Each flow tries a refused call next to an accepted one, then reads
 * the state back with a fresh request. The expected counts rest on the seeded data and on the
 * order of calls inside a slot.
 */
#include "core/records/prod_api.h"
#include "core/records/supplier_pot.h"
#include "demo.h"
#include "procurement/delivery_api.h"
#include "procurement/pot_detail.h"
#include "support/read_value.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const auto kBuyer = u"buyer@quilmo.local"_s;
const auto kAdmin = u"admin@quilmo.local"_s;

} // namespace

class TestDemoDeliveries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Demo::installAll(env.server); }
    void arrivals();
    void kitting();
    void balances();

private:
    TestEnv env;
};

void TestDemoDeliveries::arrivals()
{
    const auto tasks = await(ApiClient::fetchDeliveryTasks());
    QVERIFY(tasks);
    // Picks a delivery whose invoice can still be written off. Rows already at need_extra_pay are
    // skipped because the test has to bring about that status itself.
    const auto open = std::find_if(tasks->cbegin(), tasks->cend(), [](const DeskTask &t) {
        return !t.isArchived() && t.summaScheta > 0 && !t.isBalance && t.status != u"need_extra_pay";
    });
    QVERIFY(open != tasks->cend());
    QVERIFY(std::any_of(tasks->cbegin(), tasks->cend(),
                        [](const DeskTask &t) { return t.isArchived() && t.closedAt > 0; }));

    // The office account is refused with the same id and percent that the buyer then gets through,
    // so the refusal comes from the account and not from the values.
    const auto refused = await(ApiClient::setDeliveryPercent(testFlight(u"supply.delivery"_s), open->id, 50,
                                                             u"office@quilmo.local"_s));
    QCOMPARE(refused.error().code, u"no_permission"_s);
    QVERIFY(await(ApiClient::setDeliveryPercent(testFlight(u"supply.delivery"_s), open->id, 50, kBuyer)));

    // Up to the invoice, then past it: asked first, and a confirmed excess asks for the extra payment.
    const auto before = await(ApiClient::writeoffs(open->id));
    QVERIFY(before);
    double recorded = 0;
    for (const WriteOff &w : *before)
        recorded += w.summa;
    // The seed may already hold write-offs, so only the remainder is added. With an invoice of
    // 1000 and 400 recorded, rest is "600.00".
    const QString rest = QString::number(open->summaScheta - recorded, 'f', 2);
    const auto upTo =
        await(ApiClient::addWriteoff(testFlight(u"supply.writeoff.add"_s), open->id, rest, u"Всё"_s, kBuyer));
    // The outer check says that the request went through, the inner one that no question about an
    // excess came back. Reaching the invoice sum exactly must not raise it.
    QVERIFY(upTo && !upTo->over);
    const auto asked = await(ApiClient::addWriteoff(testFlight(u"supply.writeoff.add"_s), open->id,
                                                    u"10.00"_s, u"Сверх"_s, kBuyer));
    QVERIFY(asked && asked->over);
    // Nothing is left on the invoice by now, so the whole 10.00 is excess. The tolerance absorbs
    // rounding in the floating point sums.
    QVERIFY(std::abs(asked->over->over - 10) < 0.01);
    // The trailing true confirms the excess; the same call without it was only answered with the
    // question.
    const auto confirmed = await(ApiClient::addWriteoff(testFlight(u"supply.writeoff.add"_s), open->id,
                                                        u"10.00"_s, u"Сверх"_s, kBuyer, true));
    QVERIFY(confirmed && !confirmed->over);
    const auto after = await(ApiClient::fetchDeliveryTasks());
    // The iterator open still points into the list fetched at the start, which keeps the old
    // status, so the task is looked up again by id in the fresh list.
    const auto changed =
        std::find_if(after->cbegin(), after->cend(), [&](const DeskTask &t) { return t.id == open->id; });
    QCOMPARE(changed->status, u"need_extra_pay"_s);
    // The percent was set to 50 above and must read 100 once the write-offs have passed the
    // invoice.
    QCOMPARE(changed->deliveryPercent, 100);

    // The answer to a deletion is the list that remains, so it must be one entry shorter than the
    // list returned by the confirmed write-off.
    const auto removal = await(ApiClient::deleteWriteoff(testFlight(u"supply.writeoff.delete"_s),
                                                         confirmed->list.last().id, kBuyer));
    QVERIFY(removal);
    QCOMPARE(removal->size(), confirmed->list.size() - 1);
}

void TestDemoDeliveries::kitting()
{
    const auto kompl = await(ApiClient::prodKomplTasks());
    QVERIFY(kompl && !kompl->isEmpty());
    QStringList subareas;
    for (const ProdTask &task : *kompl) {
        subareas << task.subarea;
        // Only a finished block is handed to kitting: none waits for launch at the same time.
        QCOMPARE(task.stage, u"done"_s);
    }
    QVERIFY(subareas.contains(u"main"_s));
    QVERIFY(subareas.contains(u"hydro"_s));
    // The buyer takes parts over without seeing the production areas; sending a block stays theirs.
    const qint64 first = kompl->first().id;
    QCOMPARE(await(ApiClient::prodTaskKompl(testFlight(u"prod.task-kompl"_s), first, u"accept"_s,
                                            u"office@quilmo.local"_s))
                 .error()
                 .words,
             u"Нет доступа к разделу «Производство»."_s);
    QCOMPARE(await(ApiClient::prodTaskKompl(testFlight(u"prod.task-kompl"_s), first, u"send"_s, kBuyer))
                 .error()
                 .words,
             u"Нет доступа к разделу «Производство»."_s);
    const auto accepted =
        await(ApiClient::prodTaskKompl(testFlight(u"prod.task-kompl"_s), first, u"accept"_s, kBuyer));
    // The condition inside the message keeps error() from being read on a successful answer.
    QVERIFY2(accepted, qPrintable(accepted ? QString() : accepted.error().words));
    // An accepted block leaves the kitting list. The snapshot in kompl keeps its old size, which
    // gives the number to compare with.
    QCOMPARE(readValue(await(ApiClient::prodKomplTasks())).size(), kompl->size() - 1);
    // The last row is a different block from the first: two different subareas were found above,
    // so the list held at least two.
    QVERIFY(await(
        ApiClient::prodTaskKompl(testFlight(u"prod.task-kompl"_s), kompl->last().id, u"accept"_s, kAdmin)));
}

void TestDemoDeliveries::balances()
{
    const auto pots = await(ApiClient::supplierPots());
    QVERIFY(pots);
    QCOMPARE(pots->size(), 12);
    QVERIFY(std::any_of(pots->cbegin(), pots->cend(),
                        [](const SupplierPot &p) { return p.balance && *p.balance < 0; }));
    // No presence check is needed here, unlike in the line above: an empty optional never equals
    // 0.0.
    QVERIFY(std::any_of(pots->cbegin(), pots->cend(), [](const SupplierPot &p) { return p.balance == 0.0; }));

    // The key with a slash is served by the second address.
    const auto slash = await(ApiClient::potDetail(u"pot/slash"_s));
    QVERIFY2(slash, qPrintable(slash ? QString() : slash.error().words));
    const auto metall = await(ApiClient::potDetail(u"pot-metall"_s));
    QCOMPARE(metall->adjusts.size(), 1);
    QVERIFY(std::any_of(metall->outflows.cbegin(), metall->outflows.cend(),
                        [](const PotEntry &e) { return e.summa && *e.summa <= 0; }));

    QCOMPARE(await(ApiClient::potZero(testFlight(u"pot.zero"_s), u"pot-metall"_s, kBuyer)).error().words,
             u"Править балансы может только супер-администратор."_s);
    QVERIFY(await(ApiClient::potAdjust(testFlight(u"pot.adjust"_s), u"pot-metall"_s, u"-100.00"_s,
                                       u"сверка"_s, kAdmin)));
    // A zero adjustment is refused and must leave no entry, so the count below goes from 1 to 2
    // and not to 3.
    QCOMPARE(await(ApiClient::potAdjust(testFlight(u"pot.adjust"_s), u"pot-metall"_s, u"0.00"_s, QString(),
                                        kAdmin))
                 .error()
                 .words,
             u"Сумма должна быть не нулевой."_s);
    const auto adjusted = await(ApiClient::potDetail(u"pot-metall"_s));
    QCOMPARE(adjusted->adjusts.size(), 2);
    QVERIFY(await(ApiClient::potAdjustDelete(testFlight(u"pot.adjust-delete"_s), adjusted->adjusts.last().id,
                                             u"pot-metall"_s, kAdmin)));
    QVERIFY(await(ApiClient::potZero(testFlight(u"pot.zero"_s), u"pot-metall"_s, kAdmin)));
    // QCOMPARE allows doubles a relative tolerance, which shrinks to nothing around zero, so the
    // balance must be exactly 0.0.
    QCOMPARE(await(ApiClient::potDetail(u"pot-metall"_s))->balance, 0.0);
    // Zeroing every pot comes last because it would wipe out the negative balance that the start
    // of this test looks for.
    QVERIFY(await(ApiClient::potZeroAll(testFlight(u"pot.zero-all"_s), kAdmin)));
}

QTEST_MAIN(TestDemoDeliveries)
#include "tst_demo_deliveries.moc"
