// Screens whose action is held by the register rather than a flag of their own: while the action is out, a
// screen opened again shows it under way and sends nothing for it.

#include "admin/apk_upload_screen.h"
#include "admin/dict_edit_dialog.h"
#include "admin/dict_manage_screen.h"
#include "admin/proekt_manage_screen.h"
#include "admin/server_storage_screen.h"
#include "admin/upload_parts.h"
#include "core/net/action.h"
#include "core/ui/navigator.h"
#include "finance/cash_fixture.h"
#include "finance/cash_screen.h"
#include "finance/prices_screen.h"
#include "hr/hr_hire_dialog.h"
#include "hr/hr_memo_screen.h"
#include "hr/hr_memo_screen_seam.h"
#include "hr/hr_tab_plan_dialog.h"
#include "hr/hr_tab_plan_model.h"
#include "hr/hr_tab_review_screen.h"
#include "hr/hr_vac_plan_screen.h"
#include "hr/memo_card_delegate.h"
#include "hr/memo_list_model.h"
#include "messenger/chat_fixtures.h"
#include "messenger/prod_chat.h"
#include "messenger/prod_chat_seam.h"
#include "procurement/kompl_tab.h"
#include "procurement/supply_chat_panel.h"
#include "procurement/supply_chat_panel_seam.h"
#include "procurement/writeoff_dialog.h"
#include "service/service_client_edit_screen.h"
#include "shared/chat/chat_input.h"
#include "shared/chat/composer_row.h"
#include "support/failure_modes.h"
#include "support/recording_file_dialogs.h"
#include "support/shown_dialogs.h"
#include "support/signature_driver.h"
#include "support/test_env.h"
#include "support/test_time.h"
#include "support/vac_plan_fixture.h"
#include "tasks/task_chat.h"
#include "tasks/task_detail_fixture.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

// Label under which the local server holds back the answer to a row's POST. heldCount(kHeld) tells
// how many requests wait under it and release(kHeld) lets them be answered. Rows can share the one
// label because each run of the test builds its own TestEnv.
const auto kHeld = u"action"_s;

// One screen of the table: its routes, how it opens, how its action starts and how it shows it out.
struct Screen
{
    // Rows are created as their own types but owned and deleted through std::unique_ptr<Screen>,
    // so the destructor has to be virtual for the widgets and temporary folders in the derived
    // structs to be released.
    virtual ~Screen() = default;
    // The path the screen posts its action to. The test holds the answer on it and counts the
    // POSTs that reach it, so it must match what the screen really sends: with another path
    // heldCount() would stay at 0 and the row would time out.
    virtual QString actionPath() const = 0;
    // Registers the reads the screen needs. The test calls it once, on the first of the two
    // instances, and the second is served by the same answers, so nothing here may depend on which
    // instance opened. The action's own POST is registered by the test, not here.
    virtual void routes(LocalServer &server) const = 0;
    // Runs twice in a row of the table, the second time with the action of the first instance
    // still unanswered. Whatever it waits for must therefore be reachable while the action is out.
    virtual void open() = 0;
    // Destroys the widgets. On the first instance this happens while its POST is still held, which
    // is the point of the test: the action has to outlive the screen that sent it.
    virtual void close() = 0;
    // On the first instance this must send the action. On the reopened one it must try just as
    // hard and send nothing, so implementations with a button also emit its signal when it is
    // disabled.
    virtual void start() = 0;
    // The screen shows the action under way and offers nothing that would start it.
    virtual bool showsUnderWay() const = 0;
};

// A button held back while the action is out, saying so.
bool heldBack(const QPushButton *button)
{
    // A null button counts as not held back. The tooltip is compared as well because a button can
    // be disabled for other reasons; one greyed out without the under-way text does not pass.
    return button && !button->isEnabled() && button->toolTip() == QString::fromUtf8(Api::kActionUnderWay);
}

// A screen on a navigator whose action starts from one button: clicked as the person does, and sent past a
// disabled button too.
struct ButtonScreen : Screen
{
    // Holds the window the screen is pushed on; close() resets this alone.
    std::unique_ptr<Navigator> navigator;
    // Set by open() and usable until close(), which drops the navigator it was pushed on. button()
    // and the ready() checks go through it, so they must not be called outside that span.
    QWidget *screen = nullptr;

    virtual QWidget *make() const = 0;
    virtual QString buttonName() const = 0;
    // The screen has read what it shows.
    virtual bool ready() const { return true; }
    // What the person does before pressing the button of a screen that offers it.
    virtual void fill() {}

    // QVERIFY returns from the function it stands in, which is why open(), start() and fill()
    // return void. The wait on ready() keeps start() from looking for rows or values that the
    // screen's reads have not yet brought.
    void open() override
    {
        navigator = std::make_unique<Navigator>();
        navigator->resize(1280, 800);
        screen = make();
        navigator->push(screen);
        navigator->show();
        QVERIFY(QTest::qWaitFor([this] { return ready(); }, TestTime::ceilingMs()));
    }
    void close() override { navigator.reset(); }
    // Looked up by object name at each call rather than kept, so a button the screen has built
    // anew is found. The result is null when there is none, which heldBack() accepts.
    QPushButton *button() const { return screen->findChild<QPushButton *>(buttonName()); }
    void start() override
    {
        // QAbstractButton::click() does nothing on a disabled button, so the signal is emitted
        // directly to reach the screen's own handler. This proves that the handler refuses the
        // second start, not just that the button is grey. The check comes before fill(), since
        // filling may set up steps for an action that is not going to start, such as the signature
        // in CashDesk.
        if (showsUnderWay()) {
            emit button()->clicked();
            return;
        }
        fill();
        button()->click();
    }
    bool showsUnderWay() const override { return heldBack(button()); }
};

// Needs no fill(): the button is pressed as soon as the one served price is in the list.
struct PricesSync : ButtonScreen
{
    QString actionPath() const override { return u"/cost/prices/sync"_s; }
    void routes(LocalServer &server) const override
    {
        const QJsonObject row{
            {u"id"_s, 1}, {u"material"_s, u"Ст20"_s}, {u"thickness"_s, u"16"_s}, {u"price"_s, 95.5}};
        server.on("GET", u"/cost/prices"_s, Answer::json(QJsonObject{{u"prices"_s, QJsonArray{row}}}));
    }
    QWidget *make() const override { return new PricesScreen(u"buyer@quilmo.local"_s, true); }
    QString buttonName() const override { return u"sync"_s; }
    bool ready() const override
    {
        // The route serves a single price, so a count of 1 means the read has arrived and been put
        // in the model.
        return screen->findChild<QListView *>(u"rows"_s)->model()->rowCount() == 1;
    }
};

// The client is handed to the constructor, so there is nothing to read and the default ready()
// holds from the start. Saving it unchanged is enough to send the action.
struct ServiceClientSave : ButtonScreen
{
    QString actionPath() const override { return u"/service/client/save"_s; }
    void routes(LocalServer &) const override {}
    QWidget *make() const override
    {
        const QJsonObject client{{u"id"_s, 8}, {u"name"_s, u"Альфа"_s}, {u"city"_s, u"Омск"_s}};
        return new ServiceClientEditScreen(u"m@q"_s, ServiceClient::fromJson(client));
    }
    QString buttonName() const override { return u"save"_s; }
};

// The longest way to an action in the table: an employee, a reason and an amount are filled in,
// and the signature pad that follows the button has to be signed before the POST goes out.
struct CashDesk : ButtonScreen
{
    QString actionPath() const override { return u"/cash/add"_s; }
    void routes(LocalServer &server) const override
    {
        const QJsonObject desk{{u"ok"_s, true},       {u"ops"_s, QJsonArray{}}, {u"sheets"_s, QJsonArray{}},
                               {u"balance"_s, 1000},  {u"totalIn"_s, 1000},     {u"totalOut"_s, 0},
                               {u"canManage"_s, true}};
        server.on("GET", u"/cash/state"_s, Answer::json(desk));
        CashFixture::serveStaff(server);
    }
    QWidget *make() const override { return new CashScreen(CashFixture::kActor); }
    QString buttonName() const override { return u"submit"_s; }
    // isVisibleTo() asks whether the label is shown within the screen, whatever the state of the
    // window around it. The balance appearing is taken as the sign that the desk's state has been
    // read.
    bool ready() const override { return screen->findChild<QLabel *>(u"balance"_s)->isVisibleTo(screen); }
    void fill() override
    {
        // ready() covers the balance alone. Picking a name before the staff list has arrived would
        // find nobody to pick.
        QTRY_VERIFY_WITH_TIMEOUT(!TestEnv::requestsUnderWay(), TestTime::ceilingMs()); // the staff has read
        QVERIFY(CashFixture::pickThrough(screen->findChild<QPushButton *>(u"employee"_s), u"Иванов Иван"_s));
        screen->findChild<QPlainTextEdit *>(u"reason"_s)->setPlainText(u"Расходники"_s);
        screen->findChild<QLineEdit *>(u"amount"_s)->setText(u"100"_s);
        // The pad opens once the button is pressed, and is signed.
        QTimer::singleShot(0, [] {
            // This runs from the event loop, after fill() has returned and start() has clicked the
            // button. Called in place, it would wait for a pad that no click had asked for yet.
            QWidget *pad = nullptr;
            QVERIFY(QTest::qWaitFor([&pad] { return (pad = SignatureDriver::openPad()) != nullptr; },
                                    TestTime::ceilingMs()));
            SignatureDriver::sign(pad);
        });
    }
};

struct ApkUpload : ButtonScreen
{
    // Removed with its contents when this struct is destroyed. The test keeps both instances until
    // the row ends, so the file outlasts the held upload even though the screen is closed.
    QTemporaryDir dir;
    std::unique_ptr<RecordingFileDialogs> dialogs; // installed when the file is chosen

    QString actionPath() const override { return u"/release/upload-apk"_s; }
    void routes(LocalServer &server) const override
    {
        server.on("GET", u"/version-android"_s, Answer::json(QJsonObject{{u"version"_s, u"0.2.0"_s}}));
    }
    QWidget *make() const override { return new ApkUploadScreen(u"boss@q"_s); }
    QString buttonName() const override { return u"upload"_s; }
    bool ready() const override { return screen->findChild<QLabel *>(u"current"_s)->text() == u"0.2.0"_s; }
    void fill() override
    {
        QFile file(dir.filePath(u"quilmo.apk"_s));
        // write() returns the number of bytes taken, so 2 confirms that both characters went in.
        // The && keeps it from being tried on a file that did not open.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("PK") == 2);
        // Closing flushes the buffered bytes; until then the upload could find an empty file under
        // this path.
        file.close();
        dialogs = std::make_unique<RecordingFileDialogs>();
        // The answer has to be in place before tapped() is emitted, because the slot's handler
        // asks for a file in response to that signal.
        dialogs->answer(file.fileName());
        emit screen->findChild<FileSlot *>(u"apkSlot"_s)->tapped();
        screen->findChild<QLineEdit *>(u"version"_s)->setText(u"0.3.0"_s);
    }
};

// The action starts from the keyboard and not from a button, so there is no disabled button to go
// past: start() types and presses Return in the same way on both instances, and on the second
// nothing may be sent.
struct SupplyDiscussion : Screen
{
    std::unique_ptr<SupplyChatPanel> panel;

    QString actionPath() const override { return u"/supply/chat-send"_s; }
    void routes(LocalServer &server) const override
    {
        server.on("GET", u"/supply/chat/quilmo_5"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"messages"_s, QJsonArray{}}}));
    }
    void open() override
    {
        panel = std::make_unique<SupplyChatPanel>(u"buyer@quilmo.local"_s, true);
        panel->resize(460, 700);
        panel->show();
        // The second argument is the last part of the path served in routes(). Changing one
        // without the other leaves the panel without its messages.
        panel->open(u"77"_s, u"quilmo_5"_s);
        QVERIFY(QTest::qWaitFor([this] { return !SupplyChatPanel::TestSeam::isLoading(*panel); },
                                TestTime::ceilingMs()));
    }
    void close() override { panel.reset(); }
    void start() override
    {
        // setPlainText() leaves the cursor at the start of the text; it is moved to the end below
        // so that Return arrives as it would after typing.
        panel->input()->setPlainText(u"Лист"_s);
        panel->input()->setFocus();
        panel->input()->moveCursor(QTextCursor::End);
        QTest::keyClick(panel->input(), Qt::Key_Return);
    }
    bool showsUnderWay() const override { return panel->sending(); }
};

struct MessengerFile : Screen
{
    // Each instance has a folder of its own, so the reopened pane drops a separate file of the
    // same name and does not overwrite the one the first pane is sending.
    QTemporaryDir dir;
    std::unique_ptr<ChatPane> pane;

    QString actionPath() const override { return u"/chats/5/send-file"_s; }
    void routes(LocalServer &server) const override
    {
        server.on("GET", u"/chats/5/messages"_s, Answer::json(chatfix::content(chatfix::many(2))));
    }
    void open() override { pane = chatfix::shownPane({}); }
    void close() override { pane.reset(); }
    void start() override
    {
        // The file is written and closed before it is dropped, so the pane finds all four bytes of
        // it. On the reopened pane the same drop and press are repeated while the first file is
        // still out, and must not lead to a second POST.
        QFile file(dir.filePath(u"чертёж.pdf"_s));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("%PDF") == 4);
        file.close();
        chatfix::dropFiles(pane.get(), {file.fileName()});
        chatfix::press(pane.get(), u"send"_s);
    }
    bool showsUnderWay() const override
    {
        // The row is searched for at each call, and a pane without one counts as not under way.
        auto *row = pane->findChild<ComposerRow *>();
        return row && row->busy();
    }
};

struct DictionaryEdit : Screen
{
    std::unique_ptr<DictEditDialog> dialog;

    QString actionPath() const override { return u"/dict/supplier/edit"_s; }
    void routes(LocalServer &) const override {}
    void open() override
    {
        const DictItem entry{1, u"ООО «Ёлка»"_s, u"5406123456"_s, {}};
        dialog = std::make_unique<DictEditDialog>(u"admin@quilmo.local"_s, u"supplier"_s, u"поставщика"_s,
                                                  entry, nullptr);
        dialog->show();
    }
    void close() override { dialog.reset(); }
    // Finds the button by its being the dialog's default one, the one Return presses, and not by
    // an object name. A dialog with several default buttons would yield the first in child order.
    QPushButton *save() const
    {
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->isDefault())
                return button;
        }
        return nullptr;
    }
    // Chooses by isEnabled() alone: an enabled button is clicked as a person would, while a
    // disabled one gets its signal emitted, since click() would be ignored. The entry is saved
    // without any change.
    void start() override
    {
        if (save()->isEnabled())
            save()->click();
        else
            emit save()->clicked();
    }
    bool showsUnderWay() const override { return heldBack(save()); }
};

// Edits an existing request, number 9, with all its fields already filled. open() does not wait
// for the two reads in routes().
struct HireEdit : Screen
{
    std::unique_ptr<HrHireDialog> dialog;

    QString actionPath() const override { return u"/hr/hire/update"_s; }
    void routes(LocalServer &server) const override
    {
        server.on("GET", u"/dict/dolzhnost"_s,
                  okAnswer({{u"items"_s, QJsonArray{QJsonObject{{u"id"_s, 1}, {u"name"_s, u"Токарь"_s}}}}}));
        server.on("GET", u"/hr/depts"_s,
                  okAnswer({{u"depts"_s, QJsonArray{QJsonObject{{u"name"_s, u"УТО"_s}}}}}));
    }
    void open() override
    {
        const QJsonObject request{
            {u"id"_s, 9},          {u"fio"_s, u"Гусев П."_s},       {u"position"_s, u"Токарь"_s},
            {u"dept"_s, u"УТО"_s}, {u"schedule"_s, u"3/3"_s},       {u"payMode"_s, u"hour"_s},
            {u"rate"_s, 350.5},    {u"hireDate"_s, u"2026-02-01"_s}};
        dialog = std::make_unique<HrHireDialog>(u"hr@quilmo.local"_s, HireRequest::fromJson(request));
        dialog->show();
    }
    void close() override { dialog.reset(); }
    QPushButton *save() const { return dialog->findChild<QPushButton *>(u"save"_s); }
    void start() override
    {
        if (save()->isEnabled())
            save()->click();
        else
            emit save()->clicked();
    }
    // Asks for both signs: the button held back with its tooltip, and the dialog as a whole
    // reporting itself busy.
    bool showsUnderWay() const override { return heldBack(save()) && dialog->isBusy(); }
};

struct DictionaryAdd : ButtonScreen
{
    QString actionPath() const override { return u"/dict/supplier/add"_s; }
    void routes(LocalServer &server) const override
    {
        const QJsonObject entry{{u"id"_s, 1}, {u"name"_s, u"ООО «Ёлка»"_s}, {u"inn"_s, u"5406123456"_s}};
        server.on("GET", u"/dict/supplier"_s, okAnswer({{u"items"_s, QJsonArray{entry}}}));
    }
    QWidget *make() const override
    {
        return new DictManageScreen(u"admin@quilmo.local"_s, u"supplier"_s, u"поставщика"_s, u"Поставщики"_s);
    }
    QString buttonName() const override { return u"add"_s; }
    bool ready() const override { return screen->findChild<QListView *>()->model()->rowCount() == 1; }
    void fill() override
    {
        // Name and number both differ from those of the entry already served, so this is a new
        // supplier and not a repeat of the listed one.
        screen->findChild<QLineEdit *>(u"name"_s)->setText(u"АО Сталь"_s);
        screen->findChild<QLineEdit *>(u"inn"_s)->setText(u"5402000001"_s);
    }
};

// One task as the kitting list serves it. The displayed number is derived from the id so that the
// two never coincide: id 1 gives 51.
QJsonObject komplTask(qint64 id)
{
    return {{u"id"_s, id},
            {u"quilmoNum"_s, id + 50},
            {u"projectId"_s, 10},
            {u"subarea"_s, u"main"_s},
            {u"title"_s, u"Пресс"_s},
            {u"projectName"_s, u"Пресс"_s},
            {u"partCount"_s, 3},
            {u"komplState"_s, u"sent"_s}};
}

struct Kitting : Screen
{
    std::unique_ptr<KomplTab> tab;

    QString actionPath() const override { return u"/prod/task/kompl"_s; }
    void routes(LocalServer &server) const override
    {
        server.on("GET", u"/prod/kompl"_s, okAnswer({{u"tasks"_s, QJsonArray{komplTask(1)}}}));
    }
    void open() override
    {
        tab = std::make_unique<KomplTab>(u"admin@quilmo.local"_s, [](int) {});
        tab->resize(1200, 700);
        tab->show();
        // Awaits the load itself instead of polling for its effect, so the list is in place when
        // open() returns and accept() can find its button.
        await(tab->_loadKompl());
    }
    void close() override { tab.reset(); }
    // Gives the button only when exactly one exists. With none or with several the answer is null,
    // so start() presses nothing and showsUnderWay() is false, instead of an arbitrary one of them
    // being used.
    QPushButton *accept() const
    {
        const QList<QPushButton *> buttons = tab->findChildren<QPushButton *>(u"komplAccept"_s);
        return buttons.size() == 1 ? buttons.first() : nullptr;
    }
    void start() override
    {
        // Clicked as the person does, and sent past a disabled button too.
        if (QPushButton *button = accept())
            QTest::mouseClick(button, Qt::LeftButton);
        // The button is looked up again because the click above may have changed the list. On the
        // first instance both presses happen, the second right after the action has started, so
        // the single POST counted at the end of the test also covers a double press.
        if (QPushButton *button = accept())
            emit button->clicked();
    }
    bool showsUnderWay() const override { return heldBack(accept()); }
};

struct Discussion : Screen
{
    std::unique_ptr<QWidget> window;
    // Found through the window in open() and not usable once close() has reset that window.
    ProdChatDialog *panel = nullptr;
    // Tells whether the coroutine started in open() has run to its end. It is shared because the
    // coroutine keeps its own copy and does not depend on this struct still being there. It starts
    // as true, so close() has nothing to wait for if open() never ran.
    std::shared_ptr<bool> finished = std::make_shared<bool>(true);

    QString actionPath() const override { return u"/prod/task/5/chat"_s; }
    void routes(LocalServer &server) const override
    {
        server.on("GET", u"/prod/task/5/chat"_s, okAnswer({{u"messages"_s, QJsonArray{}}}));
    }
    void open() override
    {
        window = std::make_unique<QWidget>();
        window->resize(1500, 800);
        window->show();
        *finished = false;
        // Window and flag are passed as parameters, not captured: a coroutine copies its
        // parameters into its frame, while captures live in the lambda object, which is gone at
        // the end of this statement although the coroutine is still suspended.
        [](QWidget *context, std::shared_ptr<bool> done) -> QCoro::Task<> {
            co_await showProdChatPanel(context, u"Участок сборки"_s, 5, u"24-101"_s, u"master@quilmo.local"_s,
                                       117);
            *done = true;
        }(window.get(), finished);
        // A QCoro task runs at once up to its first suspension, so by this line the call above has
        // already been made and the panel can be looked up.
        panel = openProdChatPanel(window.get());
        QVERIFY(panel);
        QVERIFY(QTest::qWaitFor([this] { return !ProdChatDialog::TestSeam::isLoading(*panel); },
                                TestTime::ceilingMs()));
    }
    void close() override
    {
        window.reset();
        // Destroying the window ends the awaited panel, and the coroutine then sets the flag.
        // Waiting for it keeps a leftover coroutine from running into the next step of the test.
        QTRY_VERIFY(*finished);
    }
    void start() override
    {
        panel->input()->field()->setPlainText(u"Лист"_s);
        panel->input()->field()->setFocus();
        panel->input()->field()->moveCursor(QTextCursor::End);
        QTest::keyClick(panel->input()->field(), Qt::Key_Return);
    }
    bool showsUnderWay() const override { return panel->sending(); }
};

struct Storage : Screen
{
    std::unique_ptr<ServerStorageScreen> screen;

    QString actionPath() const override { return u"/storage/cleanup"_s; }
    void routes(LocalServer &server) const override
    {
        const QJsonObject summary{{u"ok"_s, true},
                                  {u"disk"_s, QJsonObject{{u"total"_s, 1000}, {u"free"_s, 100}}},
                                  {u"dbBytes"_s, 2048},
                                  {u"groups"_s, QJsonArray{}},
                                  {u"projects"_s, QJsonArray{}},
                                  {u"orphans"_s, QJsonObject{{u"count"_s, 2}, {u"bytes"_s, 3072}}}};
        server.on("GET", u"/storage/summary"_s, Answer::json(summary));
    }
    void open() override
    {
        screen = std::make_unique<ServerStorageScreen>(u"me@q"_s);
        screen->resize(900, 800);
        screen->show();
        // The cleanup button is not there until the summary has been read, so its appearance
        // serves as the sign that the screen is ready.
        QVERIFY(QTest::qWaitFor([this] { return clean() != nullptr; }, TestTime::ceilingMs()));
    }
    void close() override { screen.reset(); }
    QPushButton *clean() const { return screen->findChild<QPushButton *>(u"clean"_s); }
    void start() override
    {
        // A disabled button takes no click; sent past it, the screen starts nothing either.
        if (!clean()->isEnabled()) {
            emit clean()->clicked();
            return;
        }
        // Posted instead of called, because a click that opens a question may not return until the
        // question is answered, and the answer is given further down in this same function. With
        // the button as context, the click is dropped if the button is destroyed first.
        QTimer::singleShot(0, clean(), &QPushButton::click);
        QDialog *question = nullptr;
        QVERIFY(QTest::qWaitFor([&question] { return (question = shownDialog()) != nullptr; },
                                TestTime::ceilingMs()));
        // The POST follows this answer, not the click on the cleanup button.
        QVERIFY(pressDialogButton(question, u"Убрать"_s));
    }
    bool showsUnderWay() const override { return heldBack(clean()); }
};

// The memo cards are painted by a delegate and have no button widgets, so the press is a mouse
// click at a computed point and the busy state is read from the screen and its filter.
struct Memos : Screen
{
    std::unique_ptr<Navigator> navigator;
    HrMemoScreen *screen = nullptr;

    QString actionPath() const override { return u"/hr/memo/sign"_s; }
    void routes(LocalServer &server) const override
    {
        const QJsonObject memo{{u"id"_s, 4},
                               {u"kind"_s, u"premium"_s},
                               {u"status"_s, u"approval"_s},
                               {u"empFio"_s, u"Орлов Илья"_s},
                               {u"createdBy"_s, u"admin@quilmo.local"_s}};
        // The rights come with the list, and start() hands them to memoActions(). Without canSign
        // the layout could have no sign button to click on.
        server.on("GET", u"/hr/memo/list"_s,
                  okAnswer({{u"memos"_s, QJsonArray{memo}},
                            {u"canCreate"_s, true},
                            {u"canSign"_s, true},
                            {u"canDelete"_s, false}}));
        server.on("GET", u"/hr/employees"_s, okAnswer({{u"items"_s, QJsonArray{}}}));
    }
    void open() override
    {
        navigator = std::make_unique<Navigator>();
        screen = new HrMemoScreen(u"hr@quilmo.local"_s);
        navigator->push(screen);
        navigator->resize(1400, 900);
        navigator->show();
        QVERIFY(QTest::qWaitFor([this] { return !HrMemoScreen::TestSeam::isLoading(*screen); },
                                TestTime::ceilingMs()));
    }
    void close() override { navigator.reset(); }
    void start() override
    {
        // The card's «Подписать», where the card paints it.
        auto *view = screen->findChild<QListView *>(u"memos"_s);
        // Row 0 is the one memo that routes() serves; open() has waited for the load, so it
        // exists.
        const QModelIndex index = screen->model()->index(0);
        const HrMemo &memo = screen->model()->memo(0);
        MemoCardMetrics metrics;
        const auto layout = memoCardLayout(memo, memoActions(memo, screen->model()->rights()),
                                           view->visualRect(index), metrics);
        // visualRect() gives viewport coordinates, and an item view receives its mouse events on
        // the viewport, so the click goes there and not to the view. The reopened screen gets the
        // same click while it is busy.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, layout.button(MemoAction::Sign).center());
    }
    bool showsUnderWay() const override
    {
        // Looks at a control other than the one that started the action: the filter has to be
        // locked too.
        return screen->isBusy() && !screen->findChild<QComboBox *>(u"kind"_s)->isEnabled();
    }
};

struct Arrival : Screen
{
    std::unique_ptr<WriteoffDialog> dialog;

    QString actionPath() const override { return u"/supply/task/7/writeoff"_s; }
    void routes(LocalServer &) const override {}
    void open() override
    {
        DeskTask task;
        // The id is part of the path in actionPath(), so the two change together.
        task.id = 7;
        task.quilmoNum = 1203;
        task.summaScheta = 1000;
        dialog = std::make_unique<WriteoffDialog>(
            task, QList<WriteOff>{}, WriteoffDialog::Context{u"buyer@quilmo.local"_s, false, {}});
        dialog->show();
    }
    void close() override { dialog.reset(); }
    void start() override
    {
        // A disabled button is taken to mean that the action is already out, so its signal is
        // emitted and no amount is typed. Otherwise 500 is entered, half of the 1000 set on the
        // task.
        if (!dialog->addButton()->isEnabled()) {
            emit dialog->addButton()->clicked();
            return;
        }
        dialog->findChild<QLineEdit *>(u"amount"_s)->setText(u"500"_s);
        dialog->addButton()->click();
    }
    bool showsUnderWay() const override { return heldBack(dialog->addButton()); }
};

struct ProjectNumberAdd : ButtonScreen
{
    QString actionPath() const override { return u"/proekt/add"_s; }
    void routes(LocalServer &server) const override
    {
        const QJsonObject entry{{u"id"_s, 1}, {u"num"_s, u"458"_s}, {u"subtype"_s, u"osnova"_s}};
        server.on("GET", u"/proekt/list"_s, okAnswer({{u"items"_s, QJsonArray{entry}}}));
    }
    QWidget *make() const override { return new ProektManageScreen(u"admin@quilmo.local"_s); }
    QString buttonName() const override { return u"add"_s; }
    bool ready() const override { return screen->findChild<QListView *>()->model()->rowCount() == 1; }
    // A number other than the 458 already served in the list.
    void fill() override { screen->findChild<QLineEdit *>(u"number"_s)->setText(u"459"_s); }
};

struct TimeSheetReview : ButtonScreen
{
    QString actionPath() const override { return u"/hr/tab/sign-all"_s; }
    void routes(LocalServer &server) const override
    {
        const QJsonObject sheet{{u"id"_s, 1},      {u"dept"_s, u"Сборка"_s}, {u"status"_s, u"check"_s},
                                {u"year"_s, 2026}, {u"month"_s, 11},         {u"canSign"_s, true}};
        server.on("GET", u"/hr/tab/pending"_s,
                  okAnswer({{u"viewOnly"_s, false}, {u"sheets"_s, QJsonArray{sheet}}}));
    }
    QWidget *make() const override { return new HrTabReviewScreen(u"hr@quilmo.local"_s); }
    QString buttonName() const override { return u"signAll"_s; }
    // Waits for the button itself, because start() and showsUnderWay() both look it up and start()
    // dereferences it.
    bool ready() const override { return button() != nullptr; }
    // Replaces the common start() because a question stands between the button and the POST. The
    // click is posted so that the question can be found and answered from here.
    void start() override
    {
        if (showsUnderWay()) {
            emit button()->clicked();
            return;
        }
        QTimer::singleShot(0, button(), &QPushButton::click);
        QDialog *question = nullptr;
        QVERIFY(QTest::qWaitFor([&question] { return (question = shownDialog()) != nullptr; },
                                TestTime::ceilingMs()));
        QVERIFY(pressDialogButton(question, u"Подписать"_s));
    }
};

struct VacationRemoval : Screen
{
    std::unique_ptr<HrVacPlanScreen> screen;

    QString actionPath() const override { return u"/hr/vac-plan/del"_s; }
    void routes(LocalServer &server) const override
    {
        // The year is taken from today's date, so that the served plan is for the current year
        // whenever the test runs. The segment covers 1 to 3 December of it.
        const int year = QDate::currentDate().year();
        const QJsonArray segments{VacFixture::seg(77, QDate(year, 12, 1), QDate(year, 12, 3))};
        server.on(
            "GET", u"/hr/vac-plan"_s,
            Answer::json(VacFixture::plan(year, {VacFixture::row(1, u"Антонов"_s, u"Цех"_s, segments)})));
    }
    void open() override
    {
        screen = std::make_unique<HrVacPlanScreen>(u"master@quilmo.local"_s);
        screen->resize(1400, 900);
        screen->show();
        QVERIFY(
            QTest::qWaitFor([this] { return screen->findChild<QPushButton *>(u"modeList"_s)->isEnabled(); },
                            TestTime::ceilingMs()));
        // The remove buttons are looked for in the list mode, and the switch is pressed once it is
        // enabled.
        screen->findChild<QPushButton *>(u"modeList"_s)->click();
        QVERIFY(QTest::qWaitFor([this] { return remove() != nullptr; }, TestTime::ceilingMs()));
    }
    void close() override { screen.reset(); }
    // The segment's widget is named after its id, so the 77 here is the id given in routes().
    // Returns null while the list has no such segment.
    QToolButton *remove() const
    {
        auto *segment = screen->findChild<QWidget *>(u"segment_77"_s);
        return segment ? segment->findChild<QToolButton *>(u"remove"_s) : nullptr;
    }
    void start() override
    {
        // Dereferenced without a check: open() has waited for the button to exist, and on the
        // reopened screen the test has just seen it through showsUnderWay().
        if (!remove()->isEnabled()) {
            emit remove()->clicked();
            return;
        }
        QTimer::singleShot(0, remove(), &QToolButton::click);
        QDialog *question = nullptr;
        QVERIFY(QTest::qWaitFor([&question] { return (question = shownDialog()) != nullptr; },
                                TestTime::ceilingMs()));
        QVERIFY(pressDialogButton(question, u"Убрать"_s));
    }
    bool showsUnderWay() const override
    {
        // The list is built anew after each read: the segment may be between two builds.
        const QToolButton *button = remove();
        // A missing button gives false, as does a disabled one whose screen still lets the person
        // refresh: both controls have to be locked.
        return button && !button->isEnabled() && !screen->findChild<QToolButton *>(u"refresh"_s)->isEnabled();
    }
};

struct TaskDiscussion : Screen
{
    std::unique_ptr<TaskScreen> screen;

    QString actionPath() const override { return u"/desk/task/7/chat"_s; }
    void routes(LocalServer &server) const override
    {
        server.on("GET", u"/desk/task/7"_s, Answer::json(TaskFixture::detail(7)));
        TaskFixture::serveCardSides(server, 7);
    }
    void open() override
    {
        // The task's id appears here, in the served detail and in actionPath(); all three have to
        // stay the same.
        screen = std::make_unique<TaskScreen>(7, TaskFixture::kBuyer, TaskScreenOptions{.allowToPlan = true});
        screen->resize(1200, 800);
        screen->show();
        QVERIFY(QTest::qWaitFor([this] { return !TaskHost::TestSeam::isLoading(*screen); },
                                TestTime::ceilingMs()));
    }
    void close() override { screen.reset(); }
    void start() override
    {
        QPlainTextEdit *input = screen->chat()->input();
        input->setPlainText(u"Счёт запрошен"_s);
        input->setFocus();
        input->moveCursor(QTextCursor::End);
        QTest::keyClick(input, Qt::Key_Return);
    }
    bool showsUnderWay() const override
    {
        auto *row = screen->chat()->findChild<ComposerRow *>(u"inputRow"_s);
        // Both levels must agree: the input row shows the message going out, and the screen around
        // it counts as busy.
        return row && row->busy() && screen->isBusy();
    }
};

struct WorkPlanDay : Screen
{
    std::unique_ptr<HrTabPlanDialog> dialog;

    QString actionPath() const override { return u"/hr/tab/plan/set"_s; }
    void routes(LocalServer &) const override {}
    void open() override
    {
        HrEmployee person;
        person.id = 1;
        person.fio = u"Антонов"_s;
        person.schedule = u"3/3"_s;
        // The dialog gets its month, its one employee and an empty plan directly, so it has
        // nothing to read and routes() is empty.
        dialog = std::make_unique<HrTabPlanDialog>(u"master@quilmo.local"_s, u"Сборка"_s, 2026, 3,
                                                   QList<HrEmployee>{person}, HrTabPlan{});
        dialog->resize(1400, 400);
        dialog->show();
    }
    void close() override { dialog.reset(); }
    void start() override
    {
        // The fifth of the month, where the grid paints it.
        const QRect cell = dialog->table()->visualRect(dialog->model()->index(1, 5));
        // Column 5 stands for the fifth, so columns match day numbers and the days begin at column
        // 1. One click on the cell is the whole action; there is no button or question to follow.
        QTest::mouseClick(dialog->table()->viewport(), Qt::LeftButton, {}, cell.center());
    }
    bool showsUnderWay() const override { return dialog->isBusy(); }
};

using Make = std::function<std::unique_ptr<Screen>()>;

} // namespace

// QFETCH and addColumn() pass values through QVariant, which needs the type declared as a
// metatype. The macro specializes a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Make)

class TestUnderWay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows carry factories and not screens, because the test needs two separate instances,
    // built after the row's own server exists.
    void reopenedScreenShowsTheActionOut_data()
    {
        // The column's name must be the same as the variable named in QFETCH.
        QTest::addColumn<Make>("make");
        // The explicit Make(...) matters: operator<< takes the type of its argument, and a bare
        // lambda would not match the type of the column.
        QTest::newRow("kitting acceptance") << Make([] { return std::make_unique<Kitting>(); });
        QTest::newRow("production discussion") << Make([] { return std::make_unique<Discussion>(); });
        QTest::newRow("storage cleanup") << Make([] { return std::make_unique<Storage>(); });
        QTest::newRow("memo signature") << Make([] { return std::make_unique<Memos>(); });
        QTest::newRow("prices sync") << Make([] { return std::make_unique<PricesSync>(); });
        QTest::newRow("service client save") << Make([] { return std::make_unique<ServiceClientSave>(); });
        QTest::newRow("cash posting") << Make([] { return std::make_unique<CashDesk>(); });
        QTest::newRow("android upload") << Make([] { return std::make_unique<ApkUpload>(); });
        QTest::newRow("supply discussion") << Make([] { return std::make_unique<SupplyDiscussion>(); });
        QTest::newRow("messenger file") << Make([] { return std::make_unique<MessengerFile>(); });
        QTest::newRow("dictionary edit") << Make([] { return std::make_unique<DictionaryEdit>(); });
        QTest::newRow("hiring request edit") << Make([] { return std::make_unique<HireEdit>(); });
        QTest::newRow("dictionary add") << Make([] { return std::make_unique<DictionaryAdd>(); });
        QTest::newRow("project number add") << Make([] { return std::make_unique<ProjectNumberAdd>(); });
        QTest::newRow("time sheets on review") << Make([] { return std::make_unique<TimeSheetReview>(); });
        QTest::newRow("vacation removal") << Make([] { return std::make_unique<VacationRemoval>(); });
        QTest::newRow("task discussion") << Make([] { return std::make_unique<TaskDiscussion>(); });
        QTest::newRow("work plan day") << Make([] { return std::make_unique<WorkPlanDay>(); });
        QTest::newRow("arrival") << Make([] { return std::make_unique<Arrival>(); });
    }

    // The first screen starts the action and is closed with the answer held; the second is opened,
    // must show the action and is made to try it again; then the answer is released and the second
    // must come free. In the end exactly one POST may have been made.
    void reopenedScreenShowsTheActionOut()
    {
        QFETCH(Make, make);
        // Declared before the two screens, so it is destroyed after them and the server outlives
        // whatever they still do.
        TestEnv env;
        const std::unique_ptr<Screen> first = make();
        const std::unique_ptr<Screen> again = make();
        first->routes(env.server);
        env.server.on("POST", first->actionPath(), okAnswer().held(kHeld));

        first->open();
        first->start();
        // One held request means the action has left the client, reached the server and is still
        // unanswered. Checking the screen before this could look at a state in which nothing had
        // been sent yet.
        QTRY_COMPARE_WITH_TIMEOUT(env.server.heldCount(kHeld), 1, TestTime::ceilingMs());
        QVERIFY(first->showsUnderWay());
        first->close();

        // Held by the register, not the screen: the one opened again shows it and starts nothing.
        again->open();
        // Checked at once, without a retry: the screen must show the action as soon as it has
        // opened, and not after some later update.
        QVERIFY(again->showsUnderWay());
        again->start();
        // Gives a request sent by mistake the time to arrive. Comparing the count straight after
        // start() would pass before a second POST had reached the server.
        QTRY_VERIFY_WITH_TIMEOUT(!TestEnv::requestsUnderWay(), TestTime::ceilingMs());
        QCOMPARE(env.server.heldCount(kHeld), 1);

        QCOMPARE(env.server.release(kHeld), 1);
        // The reopened screen did not send the action itself, yet it must notice its end and offer
        // the button or input again.
        QTRY_VERIFY_WITH_TIMEOUT(!again->showsUnderWay(), TestTime::ceilingMs());
        again->close();
        // Counts what was sent over the whole run, which heldCount() cannot tell once the answers
        // are released. The method is checked because a path can serve both: in the production
        // discussion the messages are read from the same path they are posted to.
        const auto posts = [&env, &first] {
            int count = 0;
            for (const LocalServer::Request &request : env.server.requestsTo(first->actionPath()))
                count += request.method == "POST";
            return count;
        };
        QCOMPARE(posts(), 1);
    }
};

// Provides main() with the application object that widgets need. The class is declared in a source
// file, so the moc output included below is what gives it its meta-object.
QTEST_MAIN(TestUnderWay)
#include "tst_under_way.moc"
