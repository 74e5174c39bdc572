/*
 * Runs the server storage screen against a local test server and checks what the user sees: the
 * figures, the failure texts, the bar after a failed recount, and the cleanup with its question
 * and toast. Each test sets the server's answers first and then calls open(), because the screen
 * asks for the summary by itself. Answers come through the event loop, so the first look at a
 * result is a QTRY_ wait and plain checks follow it. The later tests change an answer midway to
 * tell a second reading from the first.
 */
#include "admin/server_storage_screen.h"
#include "core/ui/message_bars.h"
#include "support/failure_modes.h"
#include "support/shown_dialogs.h"
#include "support/shown_toast.h"
#include "support/test_env.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

// The garbage argument sets both the orphan count and how many of the four projects are marked as
// orphans, so it should be 0 to 4. The orphan bytes are 3072 whatever the count, which the screen
// shows as 3,0 КБ.
QJsonObject summaryJson(qint64 total, qint64 free, int garbage)
{
    QJsonArray projects;
    for (int n = 0; n < 4; ++n)
        projects.append(QJsonObject{{u"key"_s, u"p%1"_s.arg(n)},
                                    {u"title"_s, u"Проект %1"_s.arg(n)},
                                    {u"bytes"_s, 1024 * (n + 1)},
                                    {u"files"_s, n},
                                    {u"orphan"_s, n < garbage}});
    return QJsonObject{
        {u"ok"_s, true},           {u"disk"_s, QJsonObject{{u"total"_s, total}, {u"free"_s, free}}},
        {u"dbBytes"_s, 2048},      {u"groups"_s, QJsonArray{}},
        {u"projects"_s, projects}, {u"orphans"_s, QJsonObject{{u"count"_s, garbage}, {u"bytes"_s, 3072}}}};
}

} // namespace

class TestServerStorageScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void shownParts();
    void failureTexts_data();
    void failureTexts();
    void failedRecountKeepsTheFigures();
    void cleanupAsksThenReloads();
    void cleanupRefused();

private:
    ServerStorageScreen *open();
    QString failureText() const;

    TestEnv env;
    QPointer<ServerStorageScreen> m_screen;
};

// Qt Test calls this after each test and each data row. The QPointer is null if no screen was
// opened or it is already gone, and deleting null does nothing.
void TestServerStorageScreen::cleanup()
{
    delete m_screen;
}

// The summary answer must be set before this call. The screen is really shown, because
// isVisible(), used in the checks, is false for a child of a hidden window.
ServerStorageScreen *TestServerStorageScreen::open()
{
    m_screen = new ServerStorageScreen(u"me@q"_s);
    m_screen->resize(900, 800);
    m_screen->show();
    return m_screen;
}

// The label is there whether or not something failed, so its visibility decides: an empty string
// means that no failure is on screen.
QString TestServerStorageScreen::failureText() const
{
    auto *label = m_screen->findChild<QLabel *>(u"failure"_s);
    return label->isVisible() ? label->text() : QString();
}

void TestServerStorageScreen::shownParts()
{
    // A disk total of 0 and no garbage: both cards have to be left out, not shown with zeros.
    env.server.on("GET", u"/storage/summary"_s, Answer::json(summaryJson(0, 0, 0)));
    open();
    QTRY_VERIFY(m_screen->findChild<QWidget *>(u"summary"_s));
    QVERIFY(!m_screen->findChild<QWidget *>(u"disk"_s)); // no total, no card
    QVERIFY(!m_screen->findChild<QWidget *>(u"garbage"_s));
    auto *list = m_screen->findChild<QListView *>(u"projects"_s);
    QCOMPARE(list->model()->rowCount(), 4);
    QCOMPARE(list->model()->index(2, 0).data().toString(), u"Проект 2"_s);
    bool total = false;
    // The total is looked for by its text among all the labels. It is the database's 2048 bytes,
    // 2,0 КБ; the projects' own sizes, 10240 bytes together, are not added to it.
    for (QLabel *label : m_screen->findChildren<QLabel *>())
        total |= label->text() == u"Всего данных: 2,0 КБ";
    QVERIFY(total);
}

void TestServerStorageScreen::failureTexts_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("text");
    // The error code in the body picks this text. The row "refused, code unknown" has no code and
    // falls back to the general text about a server error.
    QTest::newRow("refused") << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}},
                                             403)
                             << u"Не удалось получить сводку.\nНужны права супер-администратора."_s;
    QTest::newRow("error status") << Answer::raw("Internal Server Error", "text/plain", 500)
                                  << u"Не удалось получить сводку.\nСервер ответил ошибкой."_s;
    QTest::newRow("refused, code unknown") << Answer::json(QJsonObject{{u"ok"_s, false}})
                                           << u"Не удалось получить сводку.\nСервер ответил ошибкой."_s;
    // The status is 200 here, so the failure comes from reading the body.
    QTest::newRow("not JSON") << Answer::raw("<html/>", "text/html", 200)
                              << u"Не удалось получить сводку.\nОтвет сервера не удалось прочитать."_s;
    QTest::newRow("no answer") << Answer::none() << u"Не удалось получить сводку.\nНет связи с сервером."_s;
}

void TestServerStorageScreen::failureTexts()
{
    QFETCH(Answer, answer);
    QFETCH(QString, text);
    env.server.on("GET", u"/storage/summary"_s, answer);
    open();
    QTRY_COMPARE(failureText(), text);
    // "Пересчитать" reads again and shows what the server now answers.
    env.server.on("GET", u"/storage/summary"_s, Answer::json(summaryJson(1000, 99, 0)));
    auto *refresh = m_screen->findChild<QToolButton *>(u"refresh"_s);
    // A failed first reading must leave the button usable, or the click below would do nothing.
    QVERIFY(refresh->isEnabled());
    refresh->click();
    // The new answer has a disk total, so the card's arrival shows that the second reading is in.
    // The failure text must be gone by then.
    QTRY_VERIFY(m_screen->findChild<QWidget *>(u"disk"_s));
    QCOMPARE(failureText(), QString());
}

// «Пересчитать» that fails leaves the figures read before on screen and says the recount failed over them.
void TestServerStorageScreen::failedRecountKeepsTheFigures()
{
    env.server.on("GET", u"/storage/summary"_s, Answer::json(summaryJson(1000, 100, 2)));
    open();
    QTRY_VERIFY(m_screen->findChild<QWidget *>(u"disk"_s));
    // The answer is swapped after the figures are shown, so the first reading succeeds and the
    // recount fails.
    env.server.on("GET", u"/storage/summary"_s, Answer::raw("Internal Server Error", "text/plain", 500));
    auto *refresh = m_screen->findChild<QToolButton *>(u"refresh"_s);
    refresh->click();
    // With figures on screen the failure goes to a message bar. The failure label, which stands in
    // for missing figures, stays hidden.
    QTRY_VERIFY(MessageBars::of(m_screen).current());
    QCOMPARE(MessageBars::of(m_screen).current()->message(),
             u"Не удалось обновить: сервер ответил ошибкой."_s);
    QCOMPARE(failureText(), QString());
    QVERIFY(m_screen->findChild<QWidget *>(u"disk"_s)->isVisible());
    QCOMPARE(m_screen->findChild<QLabel *>(u"garbageTitle"_s)->text(), u"Мусор: 2 папок, 3,0 КБ"_s);
    QVERIFY(refresh->isEnabled());
}

void TestServerStorageScreen::cleanupAsksThenReloads()
{
    env.server.on("GET", u"/storage/summary"_s, Answer::json(summaryJson(1000, 100, 2)));
    env.server.on("POST", u"/storage/cleanup"_s, okAnswer({{u"removed"_s, 2}, {u"bytes"_s, 3072}}));
    open();
    QPushButton *clean = nullptr;
    // The button comes with the garbage card, so this also waits for the summary. The extra
    // brackets let the macro take an assignment as its condition.
    QTRY_VERIFY((clean = m_screen->findChild<QPushButton *>(u"clean"_s)));
    QCOMPARE(m_screen->findChild<QLabel *>(u"garbageTitle"_s)->text(), u"Мусор: 2 папок, 3,0 КБ"_s);

    // Declined: nothing is sent.
    QTimer::singleShot(0, clean, &QPushButton::click);
    QDialog *question = nullptr;
    // The click was only queued; it runs when this wait turns the event loop.
    QTRY_VERIFY((question = shownDialog()));
    QCOMPARE(
        questionText(question),
        u"Убрать мусор?\nБудет стёрто папок: 2, освободится 3,0 КБ.\n\nЭто файлы проектов, которых в системе "
        u"уже нет. На работающие проекты уборка не влияет."_s);
    QVERIFY(pressDialogButton(question, u"Отмена"_s));
    QTRY_VERIFY(!shownDialog());
    QVERIFY(env.server.requestsTo(u"/storage/cleanup"_s).isEmpty());

    // Forgets the first reading, so that the count below covers just what the cleanup causes.
    env.server.clearRequests();
    QTimer::singleShot(0, clean, &QPushButton::click);
    QTRY_VERIFY((question = shownDialog()));
    // Changed while the question is open: only a reading made after the cleanup can report no
    // garbage.
    env.server.on("GET", u"/storage/summary"_s, Answer::json(summaryJson(1000, 100, 0)));
    QVERIFY(pressDialogButton(question, u"Убрать"_s));
    QTRY_COMPARE(shownToast(m_screen), u"Убрано папок: 2, освободилось 3,0 КБ"_s);
    // Checked without waiting: by the time the toast is up, the one reload has been asked for and
    // its figures are on screen.
    QCOMPARE(env.server.requestsTo(u"/storage/summary"_s).size(), 1);
    QVERIFY(!m_screen->findChild<QWidget *>(u"garbage"_s));
}

void TestServerStorageScreen::cleanupRefused()
{
    env.server.on("GET", u"/storage/summary"_s, Answer::json(summaryJson(1000, 100, 1)));
    env.server.on("POST", u"/storage/cleanup"_s, Answer::json(QJsonObject{{u"ok"_s, false}}));
    open();
    QPushButton *clean = nullptr;
    QTRY_VERIFY((clean = m_screen->findChild<QPushButton *>(u"clean"_s)));
    // Drops the first reading from the record, so any summary request found at the end would be a
    // reload after the refusal.
    env.server.clearRequests();
    QTimer::singleShot(0, clean, &QPushButton::click);
    QDialog *question = nullptr;
    QTRY_VERIFY((question = shownDialog()));
    QVERIFY(pressDialogButton(question, u"Убрать"_s));
    // The refusal carries no error code, so the brackets in the text are empty.
    QTRY_COMPARE(shownToast(m_screen), u"Не удалось убрать ()."_s);
    QVERIFY(env.server.requestsTo(u"/storage/summary"_s).isEmpty()); // the figures stay
    // The button gets its caption back and can be pressed again, so the user can retry.
    QCOMPARE(clean->text(), u"УБРАТЬ"_s);
    QVERIFY(clean->isEnabled());
}

QTEST_MAIN(TestServerStorageScreen)
#include "tst_server_storage_screen.moc"
