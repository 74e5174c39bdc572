/*
 * Drives the messenger screen through its real widgets against a local HTTP server and checks what
 * it shows, what it keeps and what it asks for. The server's chat list comes from one shared JSON
 * object, so a test changes the server's state by assigning that object and then waits for the
 * screen to read it. Seams give the tests the screen's private model, pane, selection and search,
 * while clicks and typed text go in as a user's would. Answers can be held back, cut short or
 * replaced between steps, which is how races and failures are staged. Before each run the handlers
 * and the list are set afresh; after it the screen goes first, then the realtime connection is
 * stopped and the base address put back.
 */
#include "chat_pane_seam.h"
#include "core/net/api_base.h"
#include "core/net/server_config.h"
#include "core/realtime/realtime.h"
#include "core/ui/keys/keyboard_rules.h"
#include "core/ui/load_state_page.h"
#include "core/ui/navigator.h"
#include "messenger/chat_list_view.h"
#include "messenger/chat_pane.h"
#include "messenger/chat_rows.h"
#include "messenger/messenger_screen.h"
#include "messenger/new_group_dialog.h"
#include "support/answers_taken.h"
#include "support/click_button.h"
#include "support/failure_modes.h"
#include "support/shown_toast.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using PaneSeam = ChatPane::TestSeam;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;
using Request = LocalServer::Request;

// Lets an Answer be stored in a QVariant, which the data tables with an Answer column and the
// QFETCH calls that read them need.
Q_DECLARE_METATYPE(LocalServer::Answer)

// The list, the selection, the open conversation and the search as the screen holds them, and a shorter
// wait before a search.
struct MessengerScreen::TestSeam
{
    // A nested type may use the private members of the class around it, so these functions reach
    // the fields without the screen having public getters for them.
    static ChatListModel *listModel(const MessengerScreen &screen) { return screen.m_model; }
    static LoadStatePage *listPage(const MessengerScreen &screen) { return screen.m_listPage; }
    static std::optional<qint64> selectedChat(const MessengerScreen &screen) { return screen.m_selected; }
    // The hits of the text searched; none before they read, nor when the search failed.
    static QList<ChatSearchHit> searchHits(const MessengerScreen &screen)
    {
        // One empty list stands for both cases, so a test that must tell a failed search from a
        // pending one also looks at the panel or the toast.
        return screen.m_hits.hasValue() ? screen.m_hits.value() : QList<ChatSearchHit>();
    }
    // Asks whether the panel itself was hidden, not whether it can be seen, so the answer does not
    // depend on the window around it being shown.
    static bool searchPanelShown(const MessengerScreen &screen) { return !screen.m_searchPanel->isHidden(); }
    static void setSearchDelay(MessengerScreen &screen, int ms) { screen.m_searchTimer.setInterval(ms); }
    static ChatPane *pane(const MessengerScreen &screen) { return screen.m_pane; }
    // No list has come yet, nor a failure of its first read.
    static bool loading(const MessengerScreen &screen)
    {
        // A failed first read ends this stage as well, so "not loading" alone does not mean that a
        // list has come.
        return screen.m_read.stage() == ReadStatus::Stage::Reading;
    }
    static QLineEdit *searchField(const MessengerScreen &screen) { return screen.m_search; }
};
using Seam = MessengerScreen::TestSeam;

// The new group's name field, which carries no name of its own.
struct NewGroupDialog::TestSeam
{
    static QLineEdit *nameField(const NewGroupDialog &dialog) { return dialog.m_name; }
};

namespace {

// The expected request bodies below spell this address out as bytes, so a change here has to be
// made there too.
const auto kMe = u"admin@quilmo.local"_s;

// Gives a time in milliseconds since the epoch, counted back from now.
qint64 hoursAgo(int hours)
{
    // The hours are widened before the multiplication: as plain ints, 597 hours would make
    // 2,149,200,000 ms, past the int limit of 2,147,483,647.
    return QDateTime::currentMSecsSinceEpoch() - qint64(hours) * 3'600'000;
}

// Builds the group through fromJson, so the fields pass through the same reading code as a JSON
// object from the server. It sends no lastText, even when lastAt is set.
ChatSummary group(qint64 id, const QString &title, qint64 lastAt, int unread)
{
    return ChatSummary::fromJson(QJsonObject{{u"id"_s, id},
                                             {u"kind"_s, u"group"_s},
                                             {u"title"_s, title},
                                             {u"lastAt"_s, lastAt},
                                             {u"unread"_s, unread}});
}

MsgrContact contact(const QString &email, const QString &name, qint64 chatId, qint64 lastAt, int unread)
{
    // A lastAt of 0 stands for a chat without messages, so the last text is left empty with it;
    // the two must agree for the row to make sense.
    return MsgrContact::fromJson(QJsonObject{{u"email"_s, email},
                                             {u"name"_s, name},
                                             {u"chatId"_s, chatId},
                                             {u"lastText"_s, lastAt > 0 ? u"текст"_s : QString()},
                                             {u"lastAt"_s, lastAt},
                                             {u"unread"_s, unread}});
}

// What the rows show, one word each: a section's title, "g<id>" for a group, "c<e-mail>" for a contact.
QStringList describe(const QList<ChatRow> &rows, const QList<ChatSummary> &groups,
                     const QList<MsgrContact> &contacts)
{
    // A row holds an index, not the chat itself, so the groups and contacts given here must be the
    // very lists the rows were built from, in the same order.
    QStringList out;
    for (const ChatRow &row : rows) {
        if (row.type == ChatRow::Type::section)
            out << row.section;
        else if (row.type == ChatRow::Type::group)
            out << u"g%1"_s.arg(groups.at(row.index).id);
        else if (row.type == ChatRow::Type::contact)
            out << u"c"_s + contacts.at(row.index).email;
    }
    return out;
}

QJsonObject listJson(const QJsonArray &groups, const QJsonArray &contacts)
{
    return QJsonObject{{u"chats"_s, groups}, {u"contacts"_s, contacts}};
}

// The avatar version of 3 is checked later on the opened pane. The last message is dated an hour
// before the call, so the row counts as having one.
QJsonObject groupJson(qint64 id, const QString &title, int unread = 0)
{
    return QJsonObject{
        {u"id"_s, id},           {u"kind"_s, u"group"_s}, {u"title"_s, title}, {u"lastAt"_s, hoursAgo(1)},
        {u"lastText"_s, u"x"_s}, {u"unread"_s, unread},   {u"avatarVer"_s, 3}};
}

QJsonObject contactJson(const QString &email, qint64 chatId)
{
    return QJsonObject{{u"email"_s, email}, {u"name"_s, email.section(u'@', 0, 0)}, {u"chatId"_s, chatId}};
}

// A conversation as the server sends it, without a message yet.
QJsonObject emptyChat()
{
    return QJsonObject{{u"chat"_s, QJsonObject{{u"kind"_s, u"group"_s}}},
                       {u"members"_s, QJsonArray{}},
                       {u"messages"_s, QJsonArray{}}};
}

} // namespace

namespace {

// Clicks the list's row of that chat: a group, or the contact whose direct chat it is (with 0, the contact of
// that e-mail).
void clickChat(MessengerScreen *messenger, qint64 chatId, const QString &email = {})
{
    // Walks the model's rows to find the chat, then clicks the middle of that row in the view, so
    // that the click takes the same path as a user's.
    ChatListModel *model = Seam::listModel(*messenger);
    auto *view = messenger->findChild<ChatListView *>();
    for (int i = 0; i < model->rows().size(); ++i) {
        const ChatRow &row = model->rows().at(i);
        // A group matches by its id. A contact matches by chat id when one is given; with 0 the
        // e-mail decides, because contacts without a chat all share the id 0.
        const bool hit = (row.type == ChatRow::Type::group && model->groups().at(row.index).id == chatId) ||
                         (row.type == ChatRow::Type::contact &&
                          (chatId > 0 ? model->contacts().at(row.index).chatId == chatId
                                      : model->contacts().at(row.index).email == email));
        if (hit) {
            const QModelIndex index = model->index(i);
            // Must come before visualRect: the rectangle is in viewport coordinates, and a row
            // outside the viewport could not be hit by the click.
            view->scrollTo(index);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
            // Leaves at once, since the click runs the screen's own handlers and these may change
            // the rows that the loop is walking.
            return;
        }
    }
    // Marks the running test as failed but does not stop it: control goes back to the caller.
    QTest::qFail("no such row in the chat list", __FILE__, __LINE__);
}

// A realtime nudge to the chat list, waited for until its answer has been dealt with.
void reload()
{
    // Made before the nudge, so that the answer to it is counted however quickly it comes.
    AnswersTaken taken(QStringLiteral("/chats"));
    Realtime::chatsRev.bump();
    QTRY_VERIFY_WITH_TIMEOUT(taken.count() >= 1, TestTime::ceilingMs());
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init and cleanup around each
// test function and each of its data rows. A slot ending in _data fills the table for the function
// of the same name and is not a test itself.
class TestMessengerScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void droppedGroupCreationOpensTheGroup();
    void droppedDirectOpeningOpensTheChat();
    void rowsAreSortedAndSplit_data();
    void rowsAreSortedAndSplit();
    void shortTime();
    void opensChatNotInList();
    void openingClearsUnreadAndMarksSeen();
    void seenOnlyOnceTheChatShows_data();
    void seenOnlyOnceTheChatShows();
    void chatIdPastTwoToThe53IsTheServersOwn();
    void failedReloadKeepsEverything_data();
    void failedReloadKeepsEverything();
    void firstLoadWithoutServerLoadsOnConnection();
    void failedFirstLoadLoadsAgain_data();
    void failedFirstLoadLoadsAgain();
    void successfulReloadDropsMissingChat();
    void eventsDuringAReadAreReadAfterIt();
    void searchWaitsForTyping();
    void staleSearchAnswerIsIgnored();
    void failedSearchIsTold_data();
    void failedSearchIsTold();
    void searchHitOpensChat();
    void contactWithoutChat();
    void refusedDirectChat_data();
    void refusedDirectChat();
    void reloadsOnChatsRevision();
    void standaloneHasNoWayOut();
    // Last: it installs the program's keyboard rules, which stay for the rest of the run.
    void escapeClearsTheSearchFirst();

private:
    // The screen stays owned by the field below. The returned pointer is good until the next call
    // of this method or until cleanup, whichever comes first.
    MessengerScreen *shown(qint64 openChatId = 0, bool standalone = false);

    QJsonObject list; // before the server, whose handlers read it until it goes
    TestEnv env{800ms};
    // Declared last and so destroyed first: members go in reverse order, which leaves the
    // environment and the list alive while the screen is torn down.
    std::unique_ptr<MessengerScreen> screen;
};

void TestMessengerScreen::init()
{
    // No screen may be left when the requests are cleared, or a late request of its own could be
    // counted in the next test.
    screen.reset();
    env.server.clearRequests();
    // The starting state the tests rely on: group 7 with two unread messages, group 8 with none, a
    // contact whose direct chat is 101, and a contact with chat id 0, who has no chat yet.
    list = listJson(
        QJsonArray{groupJson(7, u"Цех"_s, 2), groupJson(8, u"Склад"_s)},
        QJsonArray{contactJson(u"buyer@quilmo.local"_s, 101), contactJson(u"master@quilmo.local"_s, 0)});
    // The handler reads the list at the time of each request, so assigning a new list is enough to
    // change the next answer.
    env.server.on("GET", u"/chats"_s, [this](const Request &) { return Answer::json(list); });
    // The prefix handlers answer for whichever chat a test opens. A test that needs another answer
    // registers the exact path after this.
    env.server.onPrefix("POST", u"/chats/"_s, [](const Request &) {
        return Answer::json(QJsonObject{{u"ok"_s, true}});
    });
    env.server.onPrefix("GET", u"/chats/"_s, [](const Request &) { return Answer::json(emptyChat()); });
}

void TestMessengerScreen::cleanup()
{
    // The screen goes before the realtime connection is stopped, so it gets no events while that
    // is shutting down. The wait keeps a stop still under way from running into the next test.
    screen.reset();
    await(Realtime::stop());
    // The intervals and the address are process-wide, and one test shortens the retry and points
    // the address at a port where nobody listens. Both are put back after each test, whether it
    // needed them or not.
    Realtime::setIntervals({});
    ServerConfig::overrideBaseUrl(env.server.baseUrl());
}

MessengerScreen *TestMessengerScreen::shown(qint64 openChatId, bool standalone)
{
    // The new screen is built before the assignment destroys an earlier one, so on a second call
    // in one test both exist for a moment and the earlier pointer is then dead.
    screen = std::make_unique<MessengerScreen>(
        kMe, MessengerOptions{.rights = {.canDeleteMessages = true, .canManageGroups = true},
                              .openChatId = openChatId,
                              .standalone = standalone});
    // Set before anything is typed: 60 ms keeps the tests short, yet two insertions made one right
    // after the other still fall within one wait.
    Seam::setSearchDelay(*screen, 60);
    screen->resize(1100, 700);
    screen->show();
    return screen.get();
}

void TestMessengerScreen::rowsAreSortedAndSplit_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("rows");
    // Traced on the lists below: b@x (unread, 1 hour old) and group 2 (unread, 500 hours old)
    // lead, the newer of them first. Then come group 1, read and 2 hours old, and group 3, which
    // has no date. c@x and d@x have no message and go under the colleagues.
    QTest::newRow("no filter") << QString()
                               << QStringList{u"ПЕРЕПИСКИ"_s, u"cb@x"_s,       u"g2"_s,   u"g1"_s,
                                              u"g3"_s,        u"СОТРУДНИКИ"_s, u"cc@x"_s, u"cd@x"_s};
    // A section left without a matching row loses its title as well, so the title of the
    // conversations is missing here.
    QTest::newRow("filter on a name, any case, trimmed")
        << u"  ВАСЯ "_s << QStringList{u"СОТРУДНИКИ"_s, u"cc@x"_s};
    QTest::newRow("filter on an e-mail") << u"b@x"_s << QStringList{u"ПЕРЕПИСКИ"_s, u"cb@x"_s};
    QTest::newRow("only spaces filter nothing")
        << u"   "_s << QStringList{u"ПЕРЕПИСКИ"_s, u"cb@x"_s,       u"g2"_s,   u"g1"_s,
                                   u"g3"_s,        u"СОТРУДНИКИ"_s, u"cc@x"_s, u"cd@x"_s};
    // No match leaves no rows at all, not even the two section titles.
    QTest::newRow("nobody") << u"зз"_s << QStringList{};
}

// Unread rows first however old, then the newest; a direct chat without a message stays among the colleagues.
void TestMessengerScreen::rowsAreSortedAndSplit()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, rows);
    // The three groups cover a read chat, a chat unread for a long time, and one with a last time
    // of 0, that is, without messages.
    const QList<ChatSummary> groups{group(1, u"Цех"_s, hoursAgo(2), 0),
                                    group(2, u"Склад"_s, hoursAgo(500), 120), group(3, u"Идеи"_s, 0, 0)};
    // c@x has chat 12 but no message in it, and d@x has neither a name nor a chat; these are the
    // cases for the second section and for the fallback title.
    const QList<MsgrContact> contacts{contact(u"b@x"_s, u"Олег"_s, 11, hoursAgo(1), 1),
                                      contact(u"c@x"_s, u"Вася"_s, 12, 0, 0),
                                      contact(u"d@x"_s, QString(), 0, 0, 0)};
    QCOMPARE(describe(buildChatRows(groups, contacts, filter), groups, contacts), rows);

    // What the rows show.
    ChatListModel model;
    // The model is given no filter, so its rows are in the "no filter" order in every data row:
    // index 2 is group 2, index 6 is c@x and index 7 is d@x.
    model.setLists(groups, contacts);
    // The selection is a chat id, not a row: 12 is the chat of c@x, so row 6 must look selected
    // and row 7, with chat id 0, must not.
    model.setSelected(12);
    const QList<ChatRow> built = model.rows();
    const ChatListModel::Look unread = model.look(built.at(2));
    QCOMPARE(unread.unread, 120);
    // The group has a last time but its JSON carried no last text, and the subtitle goes by the
    // text.
    QCOMPARE(unread.subtitle, u"Нет сообщений"_s);
    const ChatListModel::Look nameless = model.look(built.at(7));
    // Without a name the e-mail serves as the title.
    QCOMPARE(nameless.title, u"d@x"_s);
    QCOMPARE(nameless.subtitle, u"Написать сообщение"_s);
    QVERIFY(nameless.subtitleHint && nameless.time.isEmpty() && !nameless.selected);
    QVERIFY(model.look(built.at(6)).selected);
}

void TestMessengerScreen::shortTime()
{
    // Today is passed in rather than taken from the clock, so the results do not depend on the day
    // of the run. The times are built in local time, the same in which they are expected back.
    const QDate today(2026, 3, 14);
    // A time of 0 means there is no message and gives an empty text, not a date in 1970.
    QCOMPARE(chat::shortTime(0, today), QString());
    QCOMPARE(chat::shortTime(QDateTime(today, QTime(9, 5)).toMSecsSinceEpoch(), today), u"09:05"_s);
    // Five minutes before midnight is already another day: the calendar date decides between time
    // and date, not the hours gone by.
    QCOMPARE(chat::shortTime(QDateTime(QDate(2026, 3, 13), QTime(23, 55)).toMSecsSinceEpoch(), today),
             u"13.03"_s);
    // A date in another year looks the same as one in this year: day and month, without the year.
    QCOMPARE(chat::shortTime(QDateTime(QDate(2024, 11, 3), QTime(12, 0)).toMSecsSinceEpoch(), today),
             u"03.11"_s);
}

void TestMessengerScreen::opensChatNotInList()
{
    // The chat is opened by id before the list is known. It is trusted until the first list
    // arrives without it, and then both the selection and the pane are dropped.
    MessengerScreen *messenger = shown(55);
    // Checked without waiting: the selection and the pane must be there before any answer has been
    // read.
    QCOMPARE(Seam::selectedChat(*messenger), 55);
    QVERIFY(Seam::pane(*messenger));
    QCOMPARE(Seam::pane(*messenger)->chatId, 55);
    // Waited for before the list is judged, to show that the pane did ask for the messages of a
    // chat that no list had confirmed.
    QTRY_VERIFY(env.server.lastRequest(u"/chats/55/messages"_s));
    QTRY_VERIFY(!Seam::loading(*messenger));
    QCOMPARE(Seam::selectedChat(*messenger), std::nullopt);
    // The selection is checked at once but the pane is waited for, so its removal may take further
    // turns of the event loop.
    QTRY_VERIFY(!Seam::pane(*messenger));
}

void TestMessengerScreen::openingClearsUnreadAndMarksSeen()
{
    MessengerScreen *messenger = shown();
    QTRY_VERIFY(!Seam::loading(*messenger));
    QCOMPARE(Seam::listModel(*messenger)->groups().first().unread, 2);
    clickChat(messenger, 7);
    QTRY_COMPARE(Seam::listModel(*messenger)->groups().first().unread, 0);
    QCOMPARE(Seam::pane(*messenger)->chatId, 7);
    QCOMPARE(Seam::pane(*messenger)->avatarVer, 3);
    QCOMPARE(Seam::pane(*messenger)->email, kMe);
    QVERIFY(Seam::pane(*messenger)->canDeleteMessages);
    QTRY_VERIFY(env.server.lastRequest(u"/chats/7/seen"_s));
    // Compared byte for byte, so the body must hold the actor's e-mail and nothing else.
    QCOMPARE(env.server.lastRequest(u"/chats/7/seen"_s)->body,
             QByteArray(R"({"actorEmail":"admin@quilmo.local"})"));

    // The pane's onChanged reloads the list; the pane itself stays.
    const QPointer<ChatPane> pane = Seam::pane(*messenger);
    // Counted before the callback, so that exactly one new read of the list can be told from those
    // made earlier.
    const auto loads = env.server.requestsTo(u"/chats"_s).size();
    pane->onChanged();
    QTRY_COMPARE(env.server.requestsTo(u"/chats"_s).size(), loads + 1);
    // The same object, not merely a pane for the same chat: a rebuilt pane would lose the text
    // being typed in it.
    QCOMPARE(Seam::pane(*messenger), pane.data());

    // Another chat gets a new pane.
    clickChat(messenger, 101);
    // The QPointer turned null by itself when the old pane was deleted, and this must have
    // happened by the time the click returned.
    QVERIFY(!pane);
    QCOMPARE(Seam::pane(*messenger)->chatId, 101);
    // The contact's JSON has no avatar version, so the 3 of the group opened before must not carry
    // over.
    QCOMPARE(Seam::pane(*messenger)->avatarVer, 0);
}

void TestMessengerScreen::seenOnlyOnceTheChatShows_data()
{
    QTest::addColumn<Answer>("failed");
    // One row has a server that answers with an error, the other a connection that ends without an
    // answer; neither shows the chat.
    QTest::newRow("status 500") << Answer::raw("<html>500</html>", "text/html", 500);
    QTest::newRow("connection dropped") << Answer::cutShort({});
}

// A chat whose messages never came is not marked seen and keeps its unread count; once they show, it is
// marked seen, once, however often it is read again.
void TestMessengerScreen::seenOnlyOnceTheChatShows()
{
    QFETCH(Answer, failed);
    // The exact path takes over from the general handler set in init, for this one chat.
    env.server.on("GET", u"/chats/7/messages"_s, failed);
    MessengerScreen *messenger = shown();
    QTRY_VERIFY(!Seam::loading(*messenger));
    clickChat(messenger, 7);
    ChatPane *pane = Seam::pane(*messenger);
    // The spy is set up before the event loop runs again, so the first signal cannot slip by. The
    // signal comes for a failed read too, which the wait below relies on.
    QSignalSpy loaded(pane, &ChatPane::loaded);
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    // An absence proves something only once nothing is under way; otherwise a "seen" request still
    // on its way to the server would be missed.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    QVERIFY(env.server.requestsTo(u"/chats/7/seen"_s).isEmpty());
    QCOMPARE(Seam::listModel(*messenger)->groups().first().unread, 2);

    // The good answer has to be in place before the retry button is pressed, since the press sends
    // the request.
    env.server.on("GET", u"/chats/7/messages"_s, Answer::json(emptyChat()));
    QVERIFY(clickButton(pane, u"retry"_s));
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    QTRY_COMPARE(env.server.requestsTo(u"/chats/7/seen"_s).size(), 1);
    QCOMPARE(Seam::listModel(*messenger)->groups().first().unread, 0);

    // Read again on a realtime nudge: the chat was seen already.
    Realtime::chatsRev.bump();
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    // Still one after the second successful read, again counted only when no request is left under
    // way.
    QCOMPARE(env.server.requestsTo(u"/chats/7/seen"_s).size(), 1);
}

// A chat id a double cannot hold is opened, read and marked seen as the server sent it, not as its neighbour.
void TestMessengerScreen::chatIdPastTwoToThe53IsTheServersOwn()
{
    // This is 2^53 + 1, the first whole number a double cannot hold; on a trip through a double it
    // becomes 9007199254740992, its even neighbour.
    constexpr qint64 kBig = 9007199254740993LL;
    list = listJson(QJsonArray{groupJson(kBig, u"Цех"_s, 1)}, QJsonArray{});
    MessengerScreen *messenger = shown();
    QTRY_VERIFY(!Seam::loading(*messenger));
    clickChat(messenger, kBig);
    QCOMPARE(Seam::pane(*messenger)->chatId, kBig);
    QTRY_VERIFY(env.server.lastRequest(u"/chats/9007199254740993/seen"_s));
    QVERIFY(env.server.lastRequest(u"/chats/9007199254740993/messages"_s));
    // Looks through every request made, so one path built from a rounded id is enough to fail,
    // whichever part of the screen sent it.
    for (const LocalServer::Request &request : env.server.requests())
        QVERIFY2(!request.path.contains(u"9007199254740992"), qPrintable(request.path));
}

void TestMessengerScreen::failedReloadKeepsEverything_data()
{
    QTest::addColumn<Answer>("answer");
    // The rows differ in where the failure lies: the HTTP status, a well-formed refusal without or
    // with an error code, and JSON that breaks off although the status is 200.
    QTest::newRow("status 500") << Answer::raw("<html>500</html>", "text/html", 500);
    QTest::newRow("refused without a code") << Answer::json(QJsonObject{{u"ok"_s, false}});
    QTest::newRow("refused with a code") << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"x"_s}});
    QTest::newRow("unreadable body") << Answer::raw(R"({"chats":[)", "application/json", 200);
}

// The list, the open chat and the text typed there outlive a reload the server turns down, and the next good
// list leaves them too.
void TestMessengerScreen::failedReloadKeepsEverything()
{
    QFETCH(Answer, answer);
    MessengerScreen *messenger = shown();
    QTRY_VERIFY(!Seam::loading(*messenger));
    clickChat(messenger, 8);
    const QPointer<ChatPane> pane = Seam::pane(*messenger);
    // The draft lives in the pane's input alone, so it shows whether the pane was kept or rebuilt.
    PaneSeam::input(*pane)->setPlainText(u"черновик"_s);
    env.server.on("GET", u"/chats"_s, answer);
    // Returns only after the failed answer has been dealt with, so the checks below look at the
    // state after the failure and not before it.
    reload();
    QCOMPARE(Seam::listModel(*messenger)->groups().size(), 2);
    QCOMPARE(Seam::listModel(*messenger)->contacts().size(), 2);
    // The failure page is for a first read that failed; once there is a list, it stays on view.
    QCOMPARE(Seam::listPage(*messenger)->state(), LoadStatePage::State::Content);
    QCOMPARE(Seam::selectedChat(*messenger), 8);
    QCOMPARE(Seam::pane(*messenger), pane.data());

    // The handler of init is put back, because the failing answer replaced it for the same path.
    env.server.on("GET", u"/chats"_s, [this](const Request &) { return Answer::json(list); });
    reload();
    QCOMPARE(Seam::selectedChat(*messenger), 8);
    QCOMPARE(Seam::pane(*messenger), pane.data());
    QCOMPARE(PaneSeam::input(*pane)->toPlainText(), u"черновик"_s);
}

// The separate window started before its server: the list says it could not be loaded, and loads once the
// realtime connection comes up.
void TestMessengerScreen::firstLoadWithoutServerLoadsOnConnection()
{
    // Listening and closing again yields a port that was free a moment ago, so connections to it
    // are refused quickly instead of waiting for a timeout.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 nobody = probe.serverPort();
    probe.close();
    ServerConfig::overrideBaseUrl(u"http://127.0.0.1:%1"_s.arg(nobody));
    // A short retry lets the connection come up soon after the address is put right; cleanup
    // restores the intervals.
    Realtime::setIntervals({.retry = 50ms});
    Realtime::start(kMe);
    MessengerScreen *messenger = shown();
    // Loading ends here through the failure, as there is no server to give a list.
    QTRY_VERIFY_WITH_TIMEOUT(!Seam::loading(*messenger), TestTime::ceilingMs());
    QCOMPARE(Seam::listPage(*messenger)->state(), LoadStatePage::State::Failed);
    const auto *failure = messenger->findChild<QLabel *>(u"listFailed"_s);
    QVERIFY(failure && failure->isVisible());
    QCOMPARE(failure->text(), u"Не удалось загрузить список.\nПроверьте связь с сервером."_s);
    // Typing a filter does not hide the failure behind "nobody found".
    Seam::searchField(*messenger)->setText(u"Цех"_s);
    QCOMPARE(Seam::listPage(*messenger)->state(), LoadStatePage::State::Failed);
    Seam::searchField(*messenger)->clear();

    // Nothing is clicked or bumped after this: the next realtime retry finds the server, and the
    // connection coming up is what makes the list load.
    ServerConfig::overrideBaseUrl(env.server.baseUrl());
    QTRY_COMPARE_WITH_TIMEOUT(Seam::listPage(*messenger)->state(), LoadStatePage::State::Content,
                              TestTime::ceilingMs());
    QCOMPARE(Seam::listModel(*messenger)->groups().size(), 2);
}

void TestMessengerScreen::failedFirstLoadLoadsAgain_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("byEvent"); // loaded again by the server's event, else by the retry button
    // Three wordings are told apart: the server answered with a refusal, its answer could not be
    // read, or there was no answer to speak of.
    const auto answered = u"Не удалось загрузить список.\nСервер ответил ошибкой."_s;
    QTest::newRow("error page, retried")
        << Answer::raw("<html>502</html>", "text/html", 502)
        << u"Не удалось загрузить список.\nСервер прислал ответ, который не удалось прочитать."_s << false;
    QTest::newRow("refused, pushed") << Answer::json(QJsonObject{{u"ok"_s, false}}) << answered << true;
    QTest::newRow("connection dropped, retried")
        << Answer::cutShort({}) << u"Не удалось загрузить список.\nПроверьте связь с сервером."_s << false;
}

// A first list that did not come says whether the server answered, and comes by the retry button or the next
// event of the chats.
void TestMessengerScreen::failedFirstLoadLoadsAgain()
{
    QFETCH(Answer, answer);
    QFETCH(QString, words);
    QFETCH(bool, byEvent);
    env.server.on("GET", u"/chats"_s, answer);
    MessengerScreen *messenger = shown();
    QTRY_COMPARE_WITH_TIMEOUT(Seam::listPage(*messenger)->state(), LoadStatePage::State::Failed,
                              TestTime::ceilingMs());
    QCOMPARE(messenger->findChild<QLabel *>(u"listFailed"_s)->text(), words);
    // Replaced before the event or the click, so the second read gets a good list.
    env.server.on("GET", u"/chats"_s, [this](const Request &) { return Answer::json(list); });
    if (byEvent)
        Realtime::chatsRev.bump();
    else
        messenger->findChild<QPushButton *>(u"retry"_s)->click();
    QTRY_COMPARE_WITH_TIMEOUT(Seam::listPage(*messenger)->state(), LoadStatePage::State::Content,
                              TestTime::ceilingMs());
    QCOMPARE(Seam::listModel(*messenger)->groups().size(), 2);
}

void TestMessengerScreen::successfulReloadDropsMissingChat()
{
    MessengerScreen *messenger = shown();
    QTRY_VERIFY(!Seam::loading(*messenger));
    clickChat(messenger, 101);
    // The direct chat is still listed through its contact.
    list = listJson(QJsonArray{}, QJsonArray{contactJson(u"buyer@quilmo.local"_s, 101)});
    // The groups are gone but chat 101 is still named by a contact, so the selection must hold:
    // both halves of the list count as listing a chat.
    reload();
    QCOMPARE(Seam::selectedChat(*messenger), 101);
    // Now neither half names chat 101, and the successful answer, unlike a failed one, closes it.
    list = listJson(QJsonArray{groupJson(8, u"Склад"_s)}, QJsonArray{});
    reload();
    QCOMPARE(Seam::selectedChat(*messenger), std::nullopt);
    QVERIFY(!Seam::pane(*messenger));
}

void TestMessengerScreen::eventsDuringAReadAreReadAfterIt()
{
    MessengerScreen *messenger = shown();
    QTRY_VERIFY(!Seam::loading(*messenger));
    // The first answer is slow and old; events while it is out make one read after it.
    env.server.on("GET", u"/chats"_s,
                  Answer::json(listJson(QJsonArray{groupJson(1, u"Старая"_s)}, {})).held(u"old"_s));
    // Counts from here on, so the first load is not among the two answers waited for below.
    AnswersTaken taken(u"/chats"_s);
    Realtime::chatsRev.bump();
    // Makes sure the first read has reached the server and is held there before the next events
    // come; otherwise the events could merge with it.
    QTRY_COMPARE(env.server.heldCount(u"old"_s), 1);
    // Already includes the held request, which is why the final count is one more and not two.
    const int asked = env.server.requestsTo(u"/chats"_s).size();
    list = listJson(QJsonArray{groupJson(2, u"Новая"_s)}, {});
    env.server.on("GET", u"/chats"_s, [this](const Request &) { return Answer::json(list); });
    // Two events while a read is out must lead to a single read after it, not to one each.
    Realtime::chatsRev.bump();
    Realtime::chatsRev.bump();
    QCOMPARE(env.server.release(u"old"_s), 1);
    // Both the old answer and the one after it are in, so the title checked below cannot be
    // overwritten later by the old list.
    QTRY_COMPARE_WITH_TIMEOUT(taken.count(), 2, TestTime::ceilingMs());
    QCOMPARE(env.server.requestsTo(u"/chats"_s).size(), asked + 1);
    QCOMPARE(Seam::listModel(*messenger)->groups().size(), 1);
    QCOMPARE(Seam::listModel(*messenger)->groups().first().title, u"Новая"_s);
}

void TestMessengerScreen::searchWaitsForTyping()
{
    // A hit comes back for the full text "ли" and for nothing else, so a hit shows that the search
    // waited for the second letter.
    env.server.on("GET", u"/chats/search"_s, [](const Request &request) {
        QJsonArray results;
        if (request.queryValue(u"q"_s) == u"ли"_s)
            results.append(QJsonObject{{u"chatId"_s, 7},
                                       {u"chatTitle"_s, u"Цех"_s},
                                       {u"authorName"_s, u"Олег"_s},
                                       {u"text"_s, u"лист"_s},
                                       {u"createdAt"_s, hoursAgo(1)}});
        return Answer::json(QJsonObject{{u"results"_s, results}});
    });
    MessengerScreen *messenger = shown();
    QTRY_VERIFY(!Seam::loading(*messenger));
    // Inserting adds to the text as a keystroke does. The second letter comes within the delay and
    // restarts the wait, so one request goes out for both.
    Seam::searchField(*messenger)->insert(u"л"_s);
    // The panel shows from the first letter, before any request has been sent.
    QVERIFY(Seam::searchPanelShown(*messenger)); // searching
    Seam::searchField(*messenger)->insert(u"и"_s);
    QTRY_COMPARE(Seam::searchHits(*messenger).size(), 1);
    QCOMPARE(env.server.requestsTo(u"/chats/search"_s).size(), 1);
    QCOMPARE(env.server.lastRequest(u"/chats/search"_s)->queryValue(u"q"_s), u"ли"_s);
    QVERIFY(Seam::searchPanelShown(*messenger));
    // The list follows each keystroke at once.
    QVERIFY(Seam::listModel(*messenger)->rows().isEmpty());

    // Spaces only: no search, no hits, no filter.
    Seam::searchField(*messenger)->setText(u"   "_s);
    // Checked without waiting: the old hits, the panel and the filter all go in the same call that
    // changes the text.
    QVERIFY(Seam::searchHits(*messenger).isEmpty());
    QVERIFY(!Seam::searchPanelShown(*messenger));
    QVERIFY(!Seam::listModel(*messenger)->rows().isEmpty());

    // Nothing found: no panel at all, and nothing to tell.
    Seam::searchField(*messenger)->setText(u"зз"_s);
    // The second request is the one for "зз"; had the spaces been searched for, the count would be
    // three.
    QTRY_COMPARE(env.server.requestsTo(u"/chats/search"_s).size(), 2);
    QTRY_VERIFY(!Seam::searchPanelShown(*messenger));
    // An empty result is a good answer, so no toast may appear; that is kept for searches that
    // failed.
    QCOMPARE(shownToast(messenger), QString());
}

void TestMessengerScreen::failedSearchIsTold_data()
{
    // Fills the answer and words columns that the test fetches; the refusal with an error code and
    // the opening words are this search's own part.
    addReadFailureRows(Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"bad_query"_s}}),
                       u"Не удалось выполнить поиск."_s);
}

// A search that failed says so in the failure's words instead of looking like one that found nothing.
void TestMessengerScreen::failedSearchIsTold()
{
    QFETCH(Answer, answer);
    QFETCH(QString, words);
    env.server.on("GET", u"/chats/search"_s, answer);
    MessengerScreen *messenger = shown();
    QTRY_VERIFY(!Seam::loading(*messenger));
    Seam::searchField(*messenger)->setText(u"лист"_s);
    QTRY_COMPARE_WITH_TIMEOUT(shownToast(messenger), words, TestTime::ceilingMs());
    // The panel shown while searching must not stay open after the failure, as if the search were
    // still running.
    QVERIFY(!Seam::searchPanelShown(*messenger));
    QVERIFY(Seam::searchHits(*messenger).isEmpty());
    QCOMPARE(Seam::searchField(*messenger)->text(), u"лист"_s);
}

// A slow answer for an earlier text must not replace the hits of the current one, nor show after a clear.
void TestMessengerScreen::staleSearchAnswerIsIgnored()
{
    env.server.on("GET", u"/chats/search"_s, [](const Request &request) {
        const QString q = request.queryValue(u"q"_s);
        const Answer answer = Answer::json(QJsonObject{
            {u"results"_s, QJsonArray{QJsonObject{{u"chatId"_s, 7}, {u"text"_s, q}, {u"chatTitle"_s, q}}}}});
        // Only the answer for the shorter text is held, so the later search overtakes the earlier
        // one.
        return q == u"ив"_s ? answer.held(u"short"_s) : answer;
    });
    MessengerScreen *messenger = shown();
    QTRY_VERIFY(!Seam::loading(*messenger));
    // Counts replies as the client finishes them. A release by the server tells only that the
    // answer was let go, not that the screen has had it.
    QSignalSpy answers(&Api::network(), &QNetworkAccessManager::finished);
    answers.clear();
    Seam::searchField(*messenger)->setText(u"ив"_s);
    // The first search has to be at the server before more is typed; typing within the delay would
    // restart the timer and "ив" would never be sent.
    QTRY_COMPARE(env.server.requestsTo(u"/chats/search"_s).size(), 1);
    Seam::searchField(*messenger)->setText(u"иванов"_s);
    QTRY_COMPARE(Seam::searchHits(*messenger).size(), 1);
    QCOMPARE(Seam::searchHits(*messenger).first().text, u"иванов"_s);
    QCOMPARE(env.server.release(u"short"_s), 1);
    QTRY_COMPARE(answers.size(), 2); // the late answer for "ив" is in
    QCOMPARE(Seam::searchHits(*messenger).first().text, u"иванов"_s);

    // The same text is asked for anew, which makes the third request, and its answer is held again
    // under the same name.
    Seam::searchField(*messenger)->setText(u"ив"_s);
    QTRY_COMPARE(env.server.requestsTo(u"/chats/search"_s).size(), 3);
    // The field is emptied while the answer is out, so when it arrives there is no text it could
    // belong to.
    Seam::searchField(*messenger)->clear();
    QCOMPARE(env.server.release(u"short"_s), 1);
    QTRY_COMPARE(answers.size(), 3);
    QVERIFY(Seam::searchHits(*messenger).isEmpty());
    QVERIFY(!Seam::searchPanelShown(*messenger));
}

void TestMessengerScreen::searchHitOpensChat()
{
    // The title holds markup on purpose, to check that a chat's name is shown as it was written.
    env.server.on(
        "GET", u"/chats/search"_s,
        Answer::json(QJsonObject{{u"results"_s, QJsonArray{QJsonObject{{u"chatId"_s, 8},
                                                                       {u"chatTitle"_s, u"<b>Склад</b>"_s},
                                                                       {u"authorName"_s, u"Олег"_s},
                                                                       {u"text"_s, u"лист"_s}}}}}));
    MessengerScreen *messenger = shown();
    QTRY_VERIFY(!Seam::loading(*messenger));
    Seam::searchField(*messenger)->setText(u"лист"_s);
    QTRY_COMPARE(Seam::searchHits(*messenger).size(), 1);
    QLabel *title = nullptr;
    QTRY_VERIFY((title = messenger->findChild<QLabel *>(u"hitTitle"_s)));
    // With the label's default format Qt would take the tags for rich text, and anyone naming a
    // chat could style the row.
    QCOMPARE(title->textFormat(), Qt::PlainText);
    // The click goes to the row around the title, as the whole hit is meant to open the chat and
    // not just its label.
    QTest::mouseClick(title->parentWidget(), Qt::LeftButton);
    QTRY_COMPARE(Seam::selectedChat(*messenger), 8);
    // Opening a hit also ends the search, so the full list is back beside the chat.
    QCOMPARE(Seam::searchField(*messenger)->text(), QString());
    QVERIFY(!Seam::searchPanelShown(*messenger));
}

void TestMessengerScreen::contactWithoutChat()
{
    // The server's list changes along with the opening. Chat 130 must be in the next list read,
    // since a successful list without it would drop the selection.
    env.server.on("POST", u"/chats/open-direct"_s, [this](const Request &) {
        list = listJson(QJsonArray{}, QJsonArray{contactJson(u"master@quilmo.local"_s, 130)});
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"chatId"_s, 130}});
    });
    MessengerScreen *messenger = shown();
    QTRY_VERIFY(!Seam::loading(*messenger));
    // Taken as a copy: the click leads to a new list, and a reference into the old one might not
    // outlast it.
    const MsgrContact master = Seam::listModel(*messenger)->contacts().at(1);
    QCOMPARE(master.chatId, 0);
    clickChat(messenger, 0, master.email);
    QTRY_COMPARE_WITH_TIMEOUT(Seam::selectedChat(*messenger), 130, TestTime::ceilingMs());
    QCOMPARE(env.server.lastRequest(u"/chats/open-direct"_s)->body,
             QByteArray(R"({"actorEmail":"admin@quilmo.local","email":"master@quilmo.local"})"));
    QCOMPARE(Seam::selectedChat(*messenger), 130);
    QCOMPARE(Seam::pane(*messenger)->chatId, 130);
}

void TestMessengerScreen::refusedDirectChat_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("refused") << Answer::json(QJsonObject{{u"ok"_s, false}});
    // An "ok" without a chat id leaves nothing to open, so it has to count as a failure too.
    QTest::newRow("no chat id") << Answer::json(QJsonObject{{u"ok"_s, true}});
    QTest::newRow("error page") << Answer::raw("<html>", "text/html", 500);
    QTest::newRow("no answer") << Answer::none();
}

// Every failure to open a direct chat reads the same and leaves the selection as it was.
void TestMessengerScreen::refusedDirectChat()
{
    QFETCH(Answer, answer);
    env.server.on("POST", u"/chats/open-direct"_s, answer);
    MessengerScreen *messenger = shown();
    QTRY_VERIFY(!Seam::loading(*messenger));
    // Another chat is opened first, so there is a selection that the failed opening could disturb.
    clickChat(messenger, 7);
    clickChat(messenger, 0, Seam::listModel(*messenger)->contacts().at(1).email);
    QTRY_COMPARE_WITH_TIMEOUT(shownToast(messenger), u"Не удалось открыть переписку"_s,
                              TestTime::ceilingMs());
    QCOMPARE(Seam::selectedChat(*messenger), 7);
}

void TestMessengerScreen::reloadsOnChatsRevision()
{
    MessengerScreen *messenger = shown();
    QTRY_VERIFY(!Seam::loading(*messenger));
    const auto loads = env.server.requestsTo(u"/chats"_s).size();
    list = listJson(QJsonArray{groupJson(9, u"Новая группа"_s, 1)}, QJsonArray{});
    Realtime::chatsRev.bump();
    // One event makes one read, not more.
    QTRY_COMPARE(env.server.requestsTo(u"/chats"_s).size(), loads + 1);
    QTRY_COMPARE(Seam::listModel(*messenger)->groups().first().id, 9);
}

void TestMessengerScreen::standaloneHasNoWayOut()
{
    MessengerScreen *messenger = shown(0, true);
    QVERIFY(!messenger->findChild<QToolButton *>(u"openWindow"_s));
    QVERIFY(messenger->findChild<QToolButton *>(u"newGroup"_s));
    // The way back is looked for by its tooltip on all tool buttons, so it must be missing
    // wherever it might be placed.
    for (QToolButton *button : messenger->findChildren<QToolButton *>())
        QVERIFY(button->toolTip() != u"Назад"_s);

    QString opened;
    // The callback is static, so every screen shares it, and it writes to a local of this test;
    // hence the reset at the end.
    MessengerScreen::openWindow = [&opened](QWidget *, MessengerRights rights, const QString &email) {
        opened = u"%1 %2 %3"_s.arg(rights.canDeleteMessages).arg(rights.canManageGroups).arg(email);
    };
    // This destroys the standalone screen, so the earlier pointer must not be used from here on.
    MessengerScreen *inWindow = shown(0, false);
    inWindow->findChild<QToolButton *>(u"openWindow"_s)->click();
    // The two ones are the rights that shown() grants: a true bool is formatted as 1. The new
    // window must get the same rights and the same user.
    QCOMPARE(opened, u"1 1 admin@quilmo.local"_s);
    MessengerScreen::openWindow = nullptr;
}

// Escape in the search clears the query and the messenger stays, as desktop programs do; the next Escape goes
// back.
void TestMessengerScreen::escapeClearsTheSearchFirst()
{
    installKeyboardRules(*qApp);
    env.server.on("GET", u"/chats/search"_s, Answer::json(QJsonObject{{u"results"_s, QJsonArray{}}}));
    Navigator navigator;
    // A page beneath the messenger gives the second Escape somewhere to go back to: the depth goes
    // from 2 to 1.
    navigator.push(new QWidget);
    navigator.resize(1100, 700);
    navigator.show();
    navigator.activateWindow();
    // Key events and focus need an active window, so the test cannot go on without one.
    QVERIFY(QTest::qWaitForWindowActive(&navigator));
    // Built here and not by shown(), because it has to sit in the navigator; its search delay is
    // therefore the screen's own.
    auto *messenger = new MessengerScreen(kMe, MessengerOptions{});
    navigator.push(messenger);
    QTRY_VERIFY(!Seam::loading(*messenger));
    QLineEdit *search = Seam::searchField(*messenger);
    search->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(search->hasFocus());
    // No group or contact matches this text, so the rows are empty until it is cleared, and rows
    // that are back show that the filter went with the text.
    QTest::keyClicks(search, u"list"_s);

    QTest::keyClick(search, Qt::Key_Escape);
    // The depth is checked as well as the text: the first Escape must be used up by the field and
    // not reach the navigator too.
    QCOMPARE(navigator.depth(), 2);
    QCOMPARE(search->text(), QString());
    QVERIFY(!Seam::listModel(*messenger)->rows().isEmpty());
    QTest::keyClick(search, Qt::Key_Escape);
    QCOMPARE(navigator.depth(), 1);
}

// The server makes the group and the connection drops before its answer: the chat list read back shows the
// group, which opens; the group is made once. A group just made has no message, so nothing in its row dates
// it, and an older group of the same title is not it.
void TestMessengerScreen::droppedGroupCreationOpensTheGroup()
{
    env.server.on("GET", u"/supply/users"_s,
                  Answer::json(QJsonObject{
                      {u"users"_s, QJsonArray{QJsonObject{{u"id"_s, u"2"_s}, {u"email"_s, u"n1@x"_s}}}}}));
    // A trap for a search by title or date: the same title as the new group and an update time of
    // right now, but an id that was there before.
    QJsonObject older = groupJson(4, u"Участок"_s);
    older.insert(u"updatedAt"_s, QDateTime::currentMSecsSinceEpoch());
    // Qt's JSON arrays are values, so this is a copy and has to be put back into the list to have
    // an effect.
    QJsonArray before = list.value(u"chats"_s).toArray();
    before.append(older);
    list.insert(u"chats"_s, before);
    // The group is added to the list first and then the connection is cut, so the work is done but
    // the client is not told. Both times are 0, so id 9 is the newcomer only by having been absent
    // before.
    env.server.on("POST", u"/chats/create"_s, [this](const Request &request) {
        QJsonArray groups = list.value(u"chats"_s).toArray();
        groups.append(QJsonObject{{u"id"_s, 9},
                                  {u"kind"_s, u"group"_s},
                                  {u"title"_s, request.json().value(u"title"_s).toString()},
                                  {u"updatedAt"_s, 0},
                                  {u"lastAt"_s, 0}});
        list.insert(u"chats"_s, groups);
        return Answer::cutShort({});
    });
    MessengerScreen *messenger = shown();
    QTRY_VERIFY(!Seam::loading(*messenger));
    messenger->findChild<QToolButton *>(u"newGroup"_s)->click();
    NewGroupDialog *dialog = nullptr;
    // The dialog is looked up through the window and may appear a little later, so it is both
    // awaited and checked to be visible before it is filled in.
    QTRY_VERIFY((dialog = messenger->window()->findChild<NewGroupDialog *>()) && dialog->isVisible());
    NewGroupDialog::TestSeam::nameField(*dialog)->setText(u"Участок"_s);
    dialog->toggle(u"n1@x"_s);
    dialog->findChild<QPushButton *>(u"create"_s)->click();
    // It has to be 9: opening 4 would mean the older group of the same title was taken for the new
    // one.
    QTRY_COMPARE_WITH_TIMEOUT(Seam::selectedChat(*messenger), std::optional<qint64>(9),
                              TestTime::ceilingMs());
    // A request sent again after the drop would have made a second group.
    QCOMPARE(env.server.requestsTo(u"/chats/create"_s).size(), 1);
}

// The server opens the direct chat and the connection drops before its answer: the chat list read back shows
// the person's chat, which opens; the opening went once.
void TestMessengerScreen::droppedDirectOpeningOpensTheChat()
{
    env.server.on("POST", u"/chats/open-direct"_s, [this](const Request &) {
        // The list already names chat 130 when the connection is cut, so reading it back is enough
        // to find the chat by the person's e-mail.
        list = listJson(QJsonArray{}, QJsonArray{contactJson(u"master@quilmo.local"_s, 130)});
        return Answer::cutShort({});
    });
    MessengerScreen *messenger = shown();
    QTRY_VERIFY(!Seam::loading(*messenger));
    clickChat(messenger, 0, Seam::listModel(*messenger)->contacts().at(1).email);
    QTRY_COMPARE_WITH_TIMEOUT(Seam::selectedChat(*messenger), std::optional<qint64>(130),
                              TestTime::ceilingMs());
    QCOMPARE(env.server.requestsTo(u"/chats/open-direct"_s).size(), 1);
}

// Makes the main function with a QApplication, which the widgets need, and runs the class. The moc
// output is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestMessengerScreen)
#include "tst_messenger_screen.moc"
