/*
 * Drives the service client register, its search model and the client card against a local server,
 * inside a navigator rebuilt for each test. A test that expects traffic first sets the server's
 * answer for a path, then pushes a screen or clicks. It then waits on what the user would see,
 * such as a label, a toast or a dialog, and on the number of requests that arrived. The search and
 * month tests skip the screens and call the model and the parsing functions directly. The server
 * environment outlives each test, so init has to reset whatever is counted or switched.
 */
#include "core/net/api_base.h"
#include "core/realtime/realtime.h"
#include "core/session/app_session.h"
#include "core/ui/elided_label.h"
#include "core/ui/message_bars.h"
#include "core/ui/navigator.h"
#include "service/service_client_edit_screen.h"
#include "service/service_clients_model.h"
#include "service/service_clients_screen.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Being nested in the card class, it has the card's own access rights, so the month parser can be
// tested without typing into a card.
struct ServiceClientEditScreen::TestSeam
{
    // Three outcomes are possible: a month in wire form, an empty string for a blank field, and no
    // value for text that is not a month.
    static std::optional<QString> ymOf(const QString &typed) { return ServiceClientEditScreen::ymOf(typed); }
};

namespace {

// The extra fields are copied first, so id and name replace any equal keys in them.
QJsonObject client(int id, const QString &name, const QJsonObject &more = {})
{
    QJsonObject json = more;
    json.insert(u"id"_s, id);
    json.insert(u"name"_s, name);
    return json;
}

// The envelope of a successful list answer; the refusals in these tests carry ok false and an
// error code instead.
Answer listOf(const QJsonArray &items)
{
    return Answer::json(QJsonObject{{u"ok"_s, true}, {u"items"_s, items}});
}

// Three clients whose details are spread out so that a query points at one of them. The order
// matters: the search rows expect ids as 1, 2, 3, and the card test clicks the second row
// expecting Сибмаш.
QJsonArray register3()
{
    // One serial has a space inside and one date is a bare year, so both irregular forms pass
    // through parsing.
    const QJsonArray machines{
        QJsonObject{{u"name"_s, u"Листогиб"_s}, {u"serial"_s, u"SN-77"_s}, {u"madeYm"_s, u"2024-05"_s}},
        QJsonObject{{u"name"_s, u"Пресс"_s}, {u"serial"_s, u"AB 12"_s}, {u"madeYm"_s, u"2019"_s}}};
    return {client(1, u"Ёлка Сервис"_s,
                   {{u"inn"_s, u"5405123456"_s},
                    {u"phone"_s, u"+7 913 100"_s},
                    {u"lpr"_s, u"Петров"_s},
                    {u"equipment"_s, machines}}),
            client(2, u"Сибмаш"_s, {{u"city"_s, u"Новосибирск"_s}, {u"email"_s, u"info@sib.ru"_s}}),
            client(3, u"Альфа"_s, {{u"legalName"_s, u"ООО «Альфа   Плюс»"_s}})};
}

// Gives the first visible top-level dialog or null. Checking visibility skips a dialog that is
// already closed but not yet destroyed.
QDialog *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Presses the button with exactly this text in the open dialog. The click that raised the question
// must already have returned, so this works only for dialogs shown without blocking. A failure
// leaves this helper alone: the calling test goes on with its next line.
void answerDialog(const QString &button)
{
    QDialog *dialog = nullptr;
    // The lookup sits inside the macro so that it is repeated on every try while events are
    // processed.
    QTRY_VERIFY((dialog = openDialog()));
    for (auto *candidate : dialog->findChildren<QPushButton *>()) {
        if (candidate->text() == button) {
            QTest::mouseClick(candidate, Qt::LeftButton);
            return;
        }
    }
    QFAIL("no such button");
}

} // namespace

class TestServiceClientsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init and cleanup around every test function and, for a test with a _data slot,
    // around every row of its table.
    void init();
    void cleanup();
    void search_data();
    void search();
    void searchAgreesClientByClient_data();
    void searchAgreesClientByClient();
    void months_data();
    void months();
    void counterAndContent();
    void failedLoads();
    void lateAnswerDoesNotUndoNewer();
    void cardCancelDoesNotReload();
    void saveChecks_data();
    void saveChecks();
    void renameAsksOnExactChange();
    void removeMiddleRowKeepsTexts();
    void deleteInUseAsksTwice();
    void deleteOnlyForSuper();

private:
    ServiceClientsScreen *openRegister(const Answer &answer);
    ServiceClientEditScreen *openCard(const QJsonObject &json);
    QString toast() const;
    QString label(const QString &name) const;

    // Lives as long as the test object, so the requests it has recorded pile up across tests until
    // init clears them.
    TestEnv env{1500ms};
    // Exists only between init and cleanup; the page pointers the helpers return are meant for use
    // within one test.
    std::unique_ptr<Navigator> navigator;
};

void TestServiceClientsScreen::init()
{
    // Tests compare absolute request counts, for example exactly 1 after a cancelled card, so each
    // has to start from zero.
    env.server.clearRequests();
    // The flag is static and some tests raise it without lowering it again; without this line the
    // result would depend on the order of tests.
    AppSession::superAdmin = false;
    navigator = std::make_unique<Navigator>();
    navigator->resize(1100, 700);
    // A plain bottom page gives a card pushed directly by openCard something to return to when it
    // closes.
    navigator->push(new QWidget);
    navigator->show();
    // Later steps click at positions taken from the layout, so the window must really be on screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(navigator.get(), TestTime::ceilingMs()));
}

void TestServiceClientsScreen::cleanup()
{
    navigator.reset();
}

// Sets the answer before the screen exists, so its first load cannot get there earlier. It returns
// without waiting for that load; callers wait for a label to change.
ServiceClientsScreen *TestServiceClientsScreen::openRegister(const Answer &answer)
{
    env.server.on("GET", u"/service/clients"_s, answer);
    auto *screen = new ServiceClientsScreen(u"m@q"_s);
    navigator->push(screen);
    return screen;
}

// An empty object stands for a new client: the card then gets no loaded client at all, rather than
// one with blank fields.
ServiceClientEditScreen *TestServiceClientsScreen::openCard(const QJsonObject &json)
{
    std::optional<ServiceClient> loaded;
    if (!json.isEmpty())
        loaded = ServiceClient::fromJson(json);
    auto *card = new ServiceClientEditScreen(u"m@q"_s, loaded);
    navigator->push(card);
    return card;
}

// Gives the current message of this test's navigator, or a null string when no bar is shown, so a
// comparison can be retried until the toast appears.
QString TestServiceClientsScreen::toast() const
{
    MessageBar *bar = MessageBars::of(navigator.get()).current();
    return bar ? bar->message() : QString();
}

// Reads a label of the top page only. A missing label and a hidden one both give an empty string,
// so a test can check that a text is not on show without knowing how the screen removes it.
QString TestServiceClientsScreen::label(const QString &name) const
{
    auto *found = navigator->top()->findChild<QLabel *>(name);
    // isVisibleTo asks whether the label is hidden within its page, whatever the state of the
    // window around it.
    return found && found->isVisibleTo(navigator->top()) ? found->text() : QString();
}

void TestServiceClientsScreen::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<int>("machines"); // machine lines of the first match
    // Case and the two dots are both folded: ЁЛКА and елка have to find the name Ёлка Сервис.
    QTest::newRow("capital Ё finds е") << u"ЁЛКА"_s << QList<int>{1} << 0;
    QTest::newRow("е finds ё") << u"елка"_s << QList<int>{1} << 0;
    // Runs of spaces count as one on both sides. The stored legal name has three spaces before
    // Плюс and the query has three as well as stray ones at its ends.
    QTest::newRow("spaces around and between") << u"  ооо  «альфа   плюс» "_s << QList<int>{3} << 0;
    // The space is dropped when digits are compared with the INN, so 5405 123 is found at the
    // start of 5405123456.
    QTest::newRow("INN digits with a space") << u"5405 123"_s << QList<int>{1} << 0;
    QTest::newRow("serial only") << u"sn-77"_s << QList<int>{1} << 1;
    QTest::newRow("serial with inner spaces") << u"ab  12"_s << QList<int>{1} << 1;
    // Client 1 has two machines, but only the matching one is listed, hence 1 and not 2.
    QTest::newRow("designation") << u"пресс"_s << QList<int>{1} << 1;
    QTest::newRow("city") << u"новосиб"_s << QList<int>{2} << 0;
    // Phone, email and contact person are present in the data, so an empty result here means these
    // fields are left out of the search, not that the value is missing.
    QTest::newRow("phone not searched") << u"+7 913 100"_s << QList<int>{} << 0;
    QTest::newRow("email not searched") << u"info@sib.ru"_s << QList<int>{} << 0;
    QTest::newRow("ЛПР not searched") << u"петров"_s << QList<int>{} << 0;
    // A query of spaces normalises to nothing and filters nothing; no machine lines are listed
    // then either.
    QTest::newRow("spaces only") << u"   "_s << QList<int>{1, 2, 3} << 0;
}

void TestServiceClientsScreen::search()
{
    QFETCH(QString, query);
    QFETCH(QList<int>, ids);
    ServiceClientsModel model;
    QList<ServiceClient> clients;
    for (const QJsonValue item : register3())
        clients << ServiceClient::fromJson(item.toObject());
    model.setClients(clients);
    // The query is normalised here, before the model gets it; the model is not asked to do it.
    model.setQuery(ServiceSearch::norm(query));
    QList<int> shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << int(model.clientAt(row).id);
    QCOMPARE(shown, ids);
    // With no match there is no row 0 to ask for machines.
    if (!ids.isEmpty())
        QTEST(int(model.machinesAt(0).size()), "machines");
}

// Queries picked to catch a joined text that gives other results than separate ones. They go to
// the model as they stand, except that ЁЖ is normalised in its row.
void TestServiceClientsScreen::searchAgreesClientByClient_data()
{
    QTest::addColumn<QString>("query");
    QTest::newRow("empty") << QString();
    // Client 1 has the name аб and the legal name вг. Joined with nothing between them they would
    // read абвг and wrongly contain бв.
    QTest::newRow("across two texts") << u"бв"_s;
    QTest::newRow("across name and machine") << u"гпресс"_s;
    QTest::newRow("one letter") << u"б"_s;
    // The letters occur in a city, in designations and in serial numbers, sometimes in both texts
    // of one machine, which must still be listed once.
    QTest::newRow("designation and serial") << u"sn"_s;
    QTest::newRow("ё") << ServiceSearch::norm(u"ЁЖ"_s);
    QTest::newRow("INN digits") << u"54 05"_s;
    QTest::newRow("nothing") << u"zzz"_s;
    // Would give a false match if a line break parted the joined texts and the query were not
    // checked for it.
    QTest::newRow("line break, not normalised") << u"б\nв"_s;
}

// The register searches one joined text of all clients; it must let through exactly the clients and machines
// that the rule gives client by client.
void TestServiceClientsScreen::searchAgreesClientByClient()
{
    QFETCH(QString, query);
    const auto make = [](qint64 id, const QString &name, const QString &legalName, const QString &inn,
                         const QList<ServiceEquipment> &equipment) {
        ServiceClient client;
        client.id = id;
        client.name = name;
        client.legalName = legalName;
        client.inn = inn;
        // Clients 1 and 3 get the city sn. Client 3 has no other text and no machines, so only its
        // city can let it through a query.
        client.city = id % 2 ? u"sn"_s : QString();
        client.equipment = equipment;
        return client;
    };
    // Includes a machine with no texts at all, a client with almost none, and INNs stored both
    // with and without a space.
    const QList<ServiceClient> clients{
        make(1, u"аб"_s, u"вг"_s, {}, {{u"Пресс SN"_s, u"x1"_s, {}}, {u"Ножницы"_s, u"sn-1"_s, {}}, {}}),
        make(2, u"Ёлка"_s, {}, u"5405"_s, {{u"Листогиб"_s, u"ЁЖ-1"_s, {}}}),
        make(3, {}, {}, {}, {}),
        make(4, u"сн"_s, u"б"_s, u"54 05"_s,
             {{u"пресс"_s, u"sn"_s, {}}, {u"sn"_s, u"sn"_s, {}}, {u"ёж"_s, {}, {}}}),
    };
    // Each client as its id and the designations and serial numbers of its matching machines.
    const auto line = [](qint64 id, const QList<ServiceEquipment> &machines) {
        // For client 1 with its first two machines this gives "1 Пресс SN/x1 Ножницы/sn-1", so one
        // comparison covers the client, its machines and their order.
        QStringList parts{QString::number(id)};
        for (const ServiceEquipment &machine : machines)
            parts << machine.name + u'/' + machine.serial;
        return parts.join(u' ');
    };
    ServiceClientsModel model;
    model.setClients(clients);
    model.setQuery(query);
    QStringList expected;
    for (const ServiceClient &client : clients) {
        // The reference result: each client is matched alone, with no neighbour whose text could
        // run into its own.
        const ServiceSearch::Match found = ServiceSearch::match(ServiceSearch::Entry::of(client), query);
        if (found.matched)
            expected << line(client.id, found.eq);
    }
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << line(model.clientAt(row).id, model.machinesAt(row));
    QCOMPARE(shown, expected);
}

// The expected value is itself optional: an empty string means no date was given, no value means
// the text is refused.
void TestServiceClientsScreen::months_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<QString>>("wire");
    // A blank field is valid, since the date of manufacture may be left out.
    QTest::newRow("empty") << u"  "_s << std::optional<QString>(QString());
    QTest::newRow("05.2024") << u"05.2024"_s << std::optional<QString>(u"2024-05"_s);
    QTest::newRow("5.2024") << u" 5.2024"_s << std::optional<QString>(u"2024-05"_s);
    QTest::newRow("slash and hyphen") << u"12/2020"_s << std::optional<QString>(u"2020-12"_s);
    QTest::newRow("13.2024") << u"13.2024"_s << std::optional<QString>();
    QTest::newRow("0.2024") << u"0.2024"_s << std::optional<QString>();
    // A bare year is refused when typed, although stored dates may be bare years and are shown as
    // they are.
    QTest::newRow("year alone") << u"2024"_s << std::optional<QString>();
    QTest::newRow("05.24") << u"05.24"_s << std::optional<QString>();
}

void TestServiceClientsScreen::months()
{
    QFETCH(QString, typed);
    QTEST(ServiceClientEditScreen::TestSeam::ymOf(typed), "wire");
    // The way back for display: the month goes in front, a bare year stays unchanged, and an empty
    // serial number leaves no gap in the machine's line.
    QCOMPARE(ServiceSearch::shownYm(u"2024-05"_s), u"05.2024"_s);
    QCOMPARE(ServiceSearch::shownYm(u"2024"_s), u"2024"_s);
    QCOMPARE(ServiceSearch::machineLine({u"Пресс"_s, {}, u"2019"_s}), u"Пресс  ·  вып. 2019"_s);
}

// Follows the counter and the empty text through an empty register, a pushed change, a query
// without hits, a blank query and a change that arrives during a query.
void TestServiceClientsScreen::counterAndContent()
{
    ServiceClientsScreen *screen = openRegister(listOf({}));
    QTRY_COMPARE(label(u"counter"_s), u"Клиентов: 0"_s);
    QCOMPARE(label(u"emptyText"_s), u"Клиентов пока нет."_s);

    env.server.on("GET", u"/service/clients"_s, listOf(register3()));
    // Bumping the revision makes the open screen load again, so the new answer has to be in place
    // before it.
    Realtime::serviceRev.bump();
    QTRY_COMPARE(label(u"counter"_s), u"Клиентов: 3"_s);
    auto *search = screen->findChild<QLineEdit *>(u"search"_s);
    search->setText(u"нет такого"_s);
    // Compared without waiting: filtering works on the list already loaded and is finished when
    // setText returns.
    QCOMPARE(label(u"counter"_s), u"Найдено: 0 из 3"_s);
    QCOMPARE(label(u"emptyText"_s), u"Ничего не найдено."_s);
    search->setText(u"  "_s);
    // Spaces are still text that can be cleared, so the button shows, yet the counter treats them
    // as no query.
    QVERIFY(search->findChild<QAction *>(u"clear"_s)->isVisible());
    QCOMPARE(label(u"counter"_s), u"Клиентов: 3"_s);

    // A change pushed while a query is typed keeps the query and filters the new list.
    search->setText(u"сиб"_s);
    QCOMPARE(label(u"counter"_s), u"Найдено: 1 из 3"_s);
    QJsonArray more = register3();
    // The new name also contains сиб, so the counter must go from 1 of 3 to 2 of 4; an unfiltered
    // or an old list would give other numbers.
    more << client(4, u"Сибирь"_s);
    env.server.on("GET", u"/service/clients"_s, listOf(more));
    Realtime::serviceRev.bump();
    QTRY_COMPARE(label(u"counter"_s), u"Найдено: 2 из 4"_s);
    QCOMPARE(search->text(), u"сиб"_s);
}

// A first load that fails leaves nothing to show, so the page carries the error and a retry
// button. A failed refresh has a list to keep and reports through a toast.
void TestServiceClientsScreen::failedLoads()
{
    ServiceClientsScreen *screen = openRegister(Answer::raw("<html>oops</html>", "text/html", 500));
    QTRY_COMPARE(label(u"errorText"_s), u"Сервер прислал ответ, который не удалось прочитать."_s);
    env.server.on("GET", u"/service/clients"_s, listOf(register3()));
    QTest::mouseClick(screen->findChild<QPushButton *>(u"retry"_s), Qt::LeftButton);
    QTRY_COMPARE(label(u"counter"_s), u"Клиентов: 3"_s);

    // A silent reload that fails keeps the list and its count on show, and says the refresh failed.
    env.server.on("GET", u"/service/clients"_s,
                  Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}}));
    // Created after the two earlier loads have ended, so it counts the silent reload alone.
    QSignalSpy finished(&Api::network(), &QNetworkAccessManager::finished);
    Realtime::serviceRev.bump();
    QTRY_COMPARE(finished.size(), 1);
    // The signal tells only that the reply has ended. Pending events are run before checking that
    // no error text appeared, because an absence cannot be waited for.
    QCoreApplication::processEvents();
    QVERIFY(label(u"errorText"_s).isEmpty());
    QCOMPARE(screen->findChild<QListView *>()->model()->rowCount(), 3);
    QCOMPARE(label(u"counter"_s), u"Клиентов: 3"_s);
    QCOMPARE(toast(), u"Не удалось обновить: сервер ответил ошибкой."_s);
}

void TestServiceClientsScreen::lateAnswerDoesNotUndoNewer()
{
    int asked = 0;
    // The first request is held back under the name old; later ones are answered at once. That
    // lets the second answer overtake the first.
    env.server.on("GET", u"/service/clients"_s, [&asked](const LocalServer::Request &) {
        return ++asked == 1 ? listOf({client(1, u"Старый"_s)}).held(u"old"_s) : listOf(register3());
    });
    auto *screen = new ServiceClientsScreen(u"m@q"_s);
    navigator->push(screen);
    QSignalSpy finished(&Api::network(), &QNetworkAccessManager::finished);
    // Starts the second load while the first is still unanswered.
    Realtime::serviceRev.bump();
    QTRY_COMPARE(label(u"counter"_s), u"Клиентов: 3"_s);
    QCOMPARE(env.server.release(u"old"_s), 1);
    // Waits for both replies to end, the newer one and the released one. If the late answer were
    // applied, the counter would now read 1 client.
    QTRY_COMPARE(finished.size(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(label(u"counter"_s), u"Клиентов: 3"_s);
}

void TestServiceClientsScreen::cardCancelDoesNotReload()
{
    ServiceClientsScreen *screen = openRegister(listOf(register3()));
    QTRY_COMPARE(label(u"counter"_s), u"Клиентов: 3"_s);
    auto *list = screen->findChild<QListView *>();
    // An item view takes its mouse events on the viewport, so the click goes there, at the centre
    // of the second row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(1, 0)).center());
    ServiceClientEditScreen *card = nullptr;
    QTRY_VERIFY((card = qobject_cast<ServiceClientEditScreen *>(navigator->top())));
    QCOMPARE(card->findChild<ElidedLabel *>(u"title"_s)->fullText(), u"Сибмаш"_s);
    QTest::mouseClick(card->findChild<QPushButton *>(u"cancel"_s), Qt::LeftButton);
    QTRY_COMPARE(navigator->top(), screen);
    // Gives an unwanted reload the chance to start before the requests are counted; the single one
    // is the first load.
    QCoreApplication::processEvents();
    QCOMPARE(env.server.requestsTo(u"/service/clients"_s).size(), 1);

    // A save pops with true and reloads silently.
    env.server.on("POST", u"/service/client/save"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"id"_s, 9}}));
    QTest::mouseClick(screen->findChild<QPushButton *>(u"newClient"_s), Qt::LeftButton);
    QTRY_VERIFY((card = qobject_cast<ServiceClientEditScreen *>(navigator->top())));
    card->findChild<QLineEdit *>(u"name"_s)->setText(u"Новый"_s);
    QTest::mouseClick(card->findChild<QPushButton *>(u"save"_s), Qt::LeftButton);
    QTRY_COMPARE(navigator->top(), screen);
    QCOMPARE(toast(), u"Клиент заведён и добавлен в справочник проектов"_s);
    // The second request is the reload after the save. It may start after the page has returned,
    // hence the wait.
    QTRY_COMPARE(env.server.requestsTo(u"/service/clients"_s).size(), 2);
}

void TestServiceClientsScreen::saveChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("months");
    QTest::addColumn<QString>("toast");
    QTest::newRow("spaces only name") << u"   "_s << QStringList{} << u"Заполните «Название в программе»."_s;
    // Rows two and three are both wrong; the message names the first of them, counting from 1.
    QTest::newRow("second row bad month")
        << u"Альфа"_s << QStringList{u"5.2024"_s, u"13.2024"_s, u"x"_s}
        << u"Оборудование, строка 2: дата выпуска — месяц и год, например 05.2024."_s;
}

// Checks that a card with bad input is stopped before anything is sent.
void TestServiceClientsScreen::saveChecks()
{
    QFETCH(QString, name);
    QFETCH(QStringList, months);
    ServiceClientEditScreen *card = openCard({});
    card->findChild<QLineEdit *>(u"name"_s)->setText(name);
    auto *add = card->findChild<QPushButton *>(u"addRow"_s);
    for (int i = 0; i < months.size(); ++i) {
        add->click();
        // Fields are looked up again after each click because the click has just created one; the
        // newest is taken at index i.
        card->findChildren<QLineEdit *>(u"eqMonth"_s).at(i)->setText(months[i]);
    }
    QTest::mouseClick(card->findChild<QPushButton *>(u"save"_s), Qt::LeftButton);
    // Compared at once: the check runs within the click and needs no answer from the server.
    QTEST(toast(), "toast");
    QVERIFY(env.server.requestsTo(u"/service/client/save"_s).isEmpty());
}

// The question about renaming depends on an exact comparison after outer spaces are removed, so a
// change of letter case alone counts as a rename.
void TestServiceClientsScreen::renameAsksOnExactChange()
{
    env.server.on("POST", u"/service/client/save"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"renamed"_s, true}, {u"tasksMoved"_s, 0}}));
    ServiceClientEditScreen *card = openCard(client(5, u"Альфа"_s));
    auto *name = card->findChild<QLineEdit *>(u"name"_s);
    auto *save = card->findChild<QPushButton *>(u"save"_s);

    name->setText(u"  Альфа  "_s); // spaces around only: no question
    QTest::mouseClick(save, Qt::LeftButton);
    QTRY_COMPARE(env.server.requestsTo(u"/service/client/save"_s).size(), 1);
    // The answer says renamed but moved no tasks, so the toast is the plain one without a count.
    QTRY_COMPARE(toast(), u"Сохранено"_s);

    card = openCard(client(5, u"Альфа"_s));
    name = card->findChild<QLineEdit *>(u"name"_s);
    name->setText(u"АЛЬФА"_s);
    QTest::mouseClick(card->findChild<QPushButton *>(u"save"_s), Qt::LeftButton);
    answerDialog(u"Отмена"_s);
    QTRY_VERIFY(!openDialog());
    QCoreApplication::processEvents();
    // Still the one request of the first save: cancelling the question sends nothing, and the
    // typed name stays in the field for the next attempt.
    QCOMPARE(env.server.requestsTo(u"/service/client/save"_s).size(), 1);
    QVERIFY(name->isEnabled());
    QCOMPARE(card->findChild<ElidedLabel *>(u"title"_s)->fullText(), u"Альфа"_s);

    env.server.on("POST", u"/service/client/save"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"renamed"_s, true}, {u"tasksMoved"_s, 4}}));
    QTest::mouseClick(card->findChild<QPushButton *>(u"save"_s), Qt::LeftButton);
    answerDialog(u"Переименовать"_s);
    QTRY_COMPARE(toast(), u"Сохранено. Название обновлено в задачах: 4"_s);
    QCOMPARE(env.server.lastRequest(u"/service/client/save"_s)->json().value(u"name"_s).toString(),
             u"АЛЬФА"_s);
}

// The server refuses the save on purpose: the request is still recorded for inspection and the
// card stays open.
void TestServiceClientsScreen::removeMiddleRowKeepsTexts()
{
    env.server.on("POST", u"/service/client/save"_s,
                  Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"eq_too_long"_s}}));
    const QJsonArray machines{QJsonObject{{u"name"_s, u"Первый"_s}, {u"madeYm"_s, u"2024-05"_s}},
                              QJsonObject{{u"name"_s, u"Второй"_s}},
                              QJsonObject{{u"name"_s, u"Третий"_s}, {u"serial"_s, u"S3"_s}}};
    ServiceClientEditScreen *card = openCard(client(5, u"Альфа"_s, {{u"equipment"_s, machines}}));
    // The stored 2024-05 is shown as 05.2024 and must be sent in its stored form again, as checked
    // below.
    QCOMPARE(card->findChildren<QLineEdit *>(u"eqMonth"_s).first()->text(), u"05.2024"_s);
    QTest::mouseClick(card->findChildren<QToolButton *>(u"eqRemove"_s).at(1), Qt::LeftButton);
    QTest::mouseClick(card->findChild<QPushButton *>(u"save"_s), Qt::LeftButton);
    QTRY_COMPARE(toast(), u"Слишком длинное наименование или заводской номер."_s);
    const QJsonArray sent =
        env.server.lastRequest(u"/service/client/save"_s)->json().value(u"equipment"_s).toArray();
    // After the removal the third machine takes index 1 and has to bring its own name and serial
    // number, not those of the removed row.
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0].toObject().value(u"madeYm"_s).toString(), u"2024-05"_s);
    QCOMPARE(sent[1].toObject().value(u"name"_s).toString(), u"Третий"_s);
    QCOMPARE(sent[1].toObject().value(u"serial"_s).toString(), u"S3"_s);
    QVERIFY(card->findChild<QPushButton *>(u"save"_s)->isEnabled()); // a refusal leaves the card usable
}

void TestServiceClientsScreen::deleteInUseAsksTwice()
{
    AppSession::superAdmin = true;
    // An unconfirmed delete is refused with the number of tasks, a confirmed one without it, so
    // both kinds of refusal reach the card.
    env.server.on("POST", u"/service/client/delete"_s, [](const LocalServer::Request &request) {
        const bool confirmed = request.json().value(u"confirm"_s).toBool();
        return confirmed
                   ? Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"in_use"_s}})
                   : Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"in_use"_s}, {u"total"_s, 3}});
    });
    ServiceClientEditScreen *card = openCard(client(5, u"Альфа"_s));
    auto *remove = card->findChild<QPushButton *>(u"delete"_s);
    QTest::mouseClick(remove, Qt::LeftButton);
    answerDialog(u"Удалить"_s);
    QDialog *second = nullptr;
    // The second question can appear only after the server's refusal, whose total of 3 must turn
    // up in its text.
    QTRY_VERIFY((second = openDialog()) && second->findChild<QLabel *>(u"body"_s));
    QVERIFY(second->findChild<QLabel *>(u"body"_s)
                ->property("plainText")
                .toString()
                .startsWith(u"Клиент указан проектом в задачах: 3.\n"_s));
    answerDialog(u"Нет"_s);
    QTRY_VERIFY(!openDialog());
    QCOMPARE(env.server.requestsTo(u"/service/client/delete"_s).size(), 1);
    QCOMPARE(navigator->top(), card);

    QTest::mouseClick(remove, Qt::LeftButton);
    answerDialog(u"Удалить"_s);
    // Request 2 is this round's unconfirmed attempt. Waiting for it as well as for a dialog keeps
    // the next answer from going to the first question.
    QTRY_VERIFY(openDialog() && openDialog()->findChild<QPushButton *>() &&
                env.server.requestsTo(u"/service/client/delete"_s).size() == 2);
    answerDialog(u"Да, удалить"_s);
    QTRY_COMPARE(env.server.requestsTo(u"/service/client/delete"_s).size(), 3);
    QVERIFY(env.server.lastRequest(u"/service/client/delete"_s)->json().value(u"confirm"_s).toBool());
    // Refused again as still in use: the server sends no text, the card still says what happened.
    QTRY_COMPARE(toast(), u"Не удалось удалить. Попробуйте ещё раз."_s);
    QCOMPARE(navigator->top(), card);
}

// findChild finds hidden widgets too, so these checks mean the button is not created at all. It
// needs both the super flag and an existing client, and each card is opened after the flag is set.
void TestServiceClientsScreen::deleteOnlyForSuper()
{
    QVERIFY(!openCard(client(5, u"Альфа"_s))->findChild<QPushButton *>(u"delete"_s));
    AppSession::superAdmin = true;
    QVERIFY(!openCard({})->findChild<QPushButton *>(u"delete"_s));
    QVERIFY(openCard(client(5, u"Альфа"_s))->findChild<QPushButton *>(u"delete"_s));
}

// The Q_OBJECT class is defined in this source file, so its moc output is included below, after
// the class.
QTEST_MAIN(TestServiceClientsScreen)
#include "tst_service_clients_screen.moc"
