/*
 * Opens the item history dialog against a local test server and reads the result back from its
 * child widgets by object name. Each test sets the answer for the journal request first, because
 * the dialog asks for it on its own once created. The tests then wait for loading to end and
 * compare the label texts. Failure, retry, an empty journal and closing during a request are
 * covered as well.
 */
#include "core/net/api_base.h"
#include "core/ui/elided_label.h"
#include "production/prod_item_history_dialog.h"
#include "production/prod_item_history_seam.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QJsonArray>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

namespace {

constexpr qint64 kMinute = 60'000;

// Builds one journal record as the server would send it. The age is turned into an absolute time
// at the moment of the call, so the log should be built right before the dialog opens.
QJsonObject entry(const QString &text, qint64 minutesAgo, const QString &email = {}, const QString &name = {},
                  bool block = false, const QString &kind = u"note"_s)
{
    return {{u"kind"_s, kind},
            {u"text"_s, text},
            {u"actorEmail"_s, email},
            {u"actorName"_s, name},
            {u"at"_s, QDateTime::currentMSecsSinceEpoch() - minutesAgo * kMinute},
            {u"block"_s, block}};
}

// Id 77 must agree with the request path used by the tests. The cutting area is done, so welding
// is the current one, and the name is left unset so that the header has to use the designation.
ProdItem part()
{
    ProdItem item;
    item.id = 77;
    item.kind = u"part"_s;
    item.designation = u"ПГ-200.01.001"_s;
    item.stages = u"ЛАЗЕР;СВАРКА"_s;
    item.doneAreas = u"cut"_s;
    item.qty = 2.5;
    item.unit = u"шт"_s;
    return item;
}

// Collects the texts of all labels with this object name, hidden ones included, in the order of
// the widget tree. Comparing the whole list therefore checks the order of the rows too.
QStringList texts(const QWidget *root, const QString &name)
{
    QStringList result;
    for (const QLabel *label : root->findChildren<QLabel *>(name))
        result << label->text();
    return result;
}

} // namespace

class TestProdItemHistoryDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Runs before each test, so a request count in one test does not include requests from
    // another.
    void init() { env.server.clearRequests(); }
    void journalNewestFirst();
    void oneEntryCount();
    void failedJournalSaysSo();
    void emptyJournal();
    void lateAnswerAfterClosing();

private:
    void serveLog(const QJsonArray &log);
    std::unique_ptr<ProdItemHistoryDialog> loaded(const ProdItem &item, const QString &path = {});

    TestEnv env;
    // Replies finished since the start of the run, over all tests; compare it with an earlier
    // reading, not with a fixed number.
    int finished = 0;
};

void TestProdItemHistoryDialog::initTestCase()
{
    // Listens to the shared network manager, not to a dialog, so a reply is still counted after
    // its dialog is gone.
    connect(&Api::network(), &QNetworkAccessManager::finished, this, [this] { ++finished; });
}

void TestProdItemHistoryDialog::serveLog(const QJsonArray &log)
{
    env.server.on("GET", u"/prod/item/77/log"_s, Answer::json(QJsonObject{{u"ok"_s, true}, {u"log"_s, log}}));
}

std::unique_ptr<ProdItemHistoryDialog> TestProdItemHistoryDialog::loaded(const ProdItem &item,
                                                                         const QString &path)
{
    auto dialog = std::make_unique<ProdItemHistoryDialog>(item, path);
    // A timeout gives a warning and the dialog is returned anyway; the caller's own comparisons
    // then fail and show what was missing.
    if (!QTest::qWaitFor([&dialog] { return !ProdItemHistoryDialog::TestSeam::isLoading(*dialog); },
                         TestTime::ceilingMs()))
        qWarning("the passport did not load");
    return dialog;
}

void TestProdItemHistoryDialog::journalNewestFirst()
{
    // The log is served oldest first, the reverse of the order expected on screen. 60 * 24 * 45
    // minutes are 45 days, shown as a month ago.
    serveLog({entry(u"Загружено"_s, 60 * 24 * 45),
              entry(u"Блок переведён"_s, 90, u"m@q"_s, u"Мастер"_s, true),
              entry(u"Участок отработал"_s, 5, u"w@q"_s, QString(), false, u"area_done"_s)});
    auto dialog = loaded(part(), u"451 › Рама"_s);
    QCOMPARE(texts(dialog.get(), u"eventText"_s),
             (QStringList{u"Участок отработал"_s, u"Блок переведён"_s, u"Загружено"_s}));
    // The actor is the name if there is one, otherwise the email, and the system when both are
    // empty.
    QCOMPARE(texts(dialog.get(), u"actor"_s), (QStringList{u"w@q"_s, u"Мастер"_s, u"Система"_s}));
    // Ages are rounded down: 90 minutes read as one hour. The five-minute entry keeps its text as
    // long as less than a minute passes before the dialog works it out.
    QCOMPARE(texts(dialog.get(), u"eventAgo"_s),
             (QStringList{u"5 мин назад"_s, u"1 ч назад"_s, u"месяц назад"_s}));
    // Exactly one of the three records has the block flag, so one tag must appear.
    QCOMPARE(dialog->findChildren<QLabel *>(u"blockTag"_s).size(), 1);
    QCOMPARE(dialog->findChildren<QLabel *>(u"blockTag"_s)[0]->text(), u"блок целиком"_s);
    QCOMPARE(texts(dialog.get(), u"journalCount"_s), QStringList{u"3 событий"_s});
    // The latest event dates the state; the header names the item by its designation when it has no name.
    QVERIFY(texts(dialog.get(), u"since"_s).value(0).startsWith(u"В этом состоянии с "_s));
    QVERIFY(texts(dialog.get(), u"since"_s).value(0).endsWith(u"   ·   5 мин назад"_s));
    QCOMPARE(dialog->findChild<ElidedLabel *>(u"itemName"_s)->fullText(), u"ПГ-200.01.001"_s);
    QCOMPARE(dialog->findChild<ElidedLabel *>(u"pathLine"_s)->fullText(), u"451 › Рама"_s);
    QCOMPARE(texts(dialog.get(), u"stateLabel"_s), QStringList{u"В РАБОТЕ · СВАРКА"_s});
    QCOMPARE(texts(dialog.get(), u"areaName"_s), (QStringList{u"УТО"_s, u"СВАРКА"_s}));
    QVERIFY(texts(dialog.get(), u"value"_s).contains(u"2.5 шт"_s));
    QVERIFY(texts(dialog.get(), u"value"_s).contains(u"DXF нет"_s));
    // Opening the dialog reads the journal once, with no second request.
    QCOMPARE(env.server.requestsTo(u"/prod/item/77/log"_s).size(), 1);
}

void TestProdItemHistoryDialog::oneEntryCount()
{
    serveLog({entry(u"Загружено"_s, 1)});
    auto dialog = loaded(part());
    QCOMPARE(texts(dialog.get(), u"journalCount"_s), QStringList{u"1 событий"_s});
    // Without a path the line is not created at all, rather than left blank.
    QVERIFY(!dialog->findChild<ElidedLabel *>(u"pathLine"_s));
}

void TestProdItemHistoryDialog::failedJournalSaysSo()
{
    // An HTML body with status 500 is no journal, so this must end in the failure view and not in
    // an empty list.
    env.server.on("GET", u"/prod/item/77/log"_s, Answer::raw("<html>oops</html>", "text/html", 500));
    auto dialog = loaded(part());
    QVERIFY(ProdItemHistoryDialog::TestSeam::journalFailed(*dialog));
    // No count and no empty journal from a read that failed: its words, and «Повторить».
    QCOMPARE(texts(dialog.get(), u"journalFailedText"_s).size(), 1);
    QVERIFY(!texts(dialog.get(), u"journalFailedText"_s).constFirst().isEmpty());
    QVERIFY(texts(dialog.get(), u"emptyText"_s).isEmpty());
    // The count label still exists but holds no text, so a failed read cannot be taken for zero
    // events.
    QCOMPARE(texts(dialog.get(), u"journalCount"_s), QStringList{QString()});
    // The date of the state comes from the latest event; with no events read, the line is absent.
    QVERIFY(texts(dialog.get(), u"since"_s).isEmpty());
    // The rest comes from the item alone.
    QCOMPARE(texts(dialog.get(), u"stateLabel"_s), QStringList{u"В РАБОТЕ · СВАРКА"_s});
    // «Повторить» reads the journal again.
    serveLog({entry(u"Загружено"_s, 1)});
    auto *retry = dialog->findChild<QAbstractButton *>(u"journalRetry"_s);
    // The dialog is never shown, so isVisible would be false for every child. isVisibleTo asks
    // whether the button would appear if the dialog did.
    QVERIFY(retry && retry->isVisibleTo(dialog.get()));
    retry->click();
    QTRY_COMPARE(texts(dialog.get(), u"journalCount"_s), QStringList{u"1 событий"_s});
    // After a successful retry the failure block is hidden, not destroyed, so it can still be
    // found by name.
    QVERIFY(dialog->findChild<QWidget *>(u"journalFailed"_s)->isHidden());
}

void TestProdItemHistoryDialog::emptyJournal()
{
    env.server.on("GET", u"/prod/item/77/log"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"log"_s, QJsonArray{}}}));
    // A bought item with no stages leaves the route section nothing to draw, so its placeholder
    // texts can be checked along with the empty journal.
    ProdItem bought = part();
    bought.kind = u"buy"_s;
    bought.stages.clear();
    auto dialog = loaded(bought);
    QVERIFY(texts(dialog.get(), u"emptyText"_s).value(0).startsWith(u"Событий пока нет."_s));
    QCOMPARE(texts(dialog.get(), u"routeStages"_s),
             QStringList{u"Стадии в таблице не заданы — изделие делает участок-получатель."_s});
    QCOMPARE(texts(dialog.get(), u"noRoute"_s), QStringList{u"—"_s});
    // The kind alone puts the item with supply; no route is needed for that.
    QCOMPARE(texts(dialog.get(), u"stateLabel"_s), QStringList{u"В РАБОТЕ · СНАБЖЕНИЕ"_s});
}

void TestProdItemHistoryDialog::lateAnswerAfterClosing()
{
    env.server.on(
        "GET", u"/prod/item/77/log"_s,
        Answer::json(QJsonObject{{u"ok"_s, true}, {u"log"_s, QJsonArray{entry(u"x"_s, 1)}}}).after(200ms));
    // Taken before the dialog exists, so the reply to its request is the one that raises the
    // counter.
    const int seen = finished;
    auto dialog = std::make_unique<ProdItemHistoryDialog>(part(), QString());
    // Waits until the server has the request. Deleting the dialog earlier could end the test
    // before anything was under way; the 200 ms delay keeps the answer pending.
    QTRY_COMPARE(env.server.requestsTo(u"/prod/item/77/log"_s).size(), 1);
    dialog.reset();
    // The manager reports aborted replies as well as completed ones, so this waits for either
    // ending. Reaching it without a crash shows that nothing called back into the deleted dialog.
    QTRY_COMPARE(finished, seen + 1);
}

QTEST_MAIN(TestProdItemHistoryDialog)
#include "tst_prod_item_history_dialog.moc"
