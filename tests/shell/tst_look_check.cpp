/*
 * Drives the program's main window against a local demo server and gathers what lookFindings
 * reports about the screens and dialogs it reaches. Two smaller tests come first and try the
 * checker itself: planted faults must be named, and a properly styled window must pass. The long
 * run goes from login to home, down through the tiles, then over the notification routes, the
 * screens and dialogs built by hand, and the question box. Visits add lines to one shared list
 * instead of failing on the spot, so a single run reports everything it found at the end.
 */
#include "core/net/api_base.h"
#include "core/net/api_client.h"
#include "core/realtime/notification_api.h"
#include "core/records/prod_api.h"
#include "core/session/app_session.h"
#include "core/ui/app_bell.h"
#include "core/ui/ask_question.h"
#include "core/ui/card_dialog.h"
#include "core/ui/elided_label.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/navigator.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "demo.h"
#include "finance/cash_api.h"
#include "finance/cash_sheet_screen.h"
#include "hr/hr_calendar_month_dialog.h"
#include "hr/hr_card_pay_dialog.h"
#include "hr/hr_employee_dialog.h"
#include "hr/hr_employee_screen.h"
#include "hr/hr_tab_cell_dialog.h"
#include "hr/hr_tile.h"
#include "hr/hr_vac_year_dialog.h"
#include "hr/reason_dialog.h"
#include "messenger/file_viewer_dialog.h"
#include "messenger/group_info_screen.h"
#include "messenger/msgr_api.h"
#include "service/service_client_edit_screen.h"
#include "shared/dxf/dxf_viewer_dialog.h"
#include "shared/print/print_registry.h"
#include "shared/print/viewer_print.h"
#include "shell/about_screen.h"
#include "shell/home_panel.h"
#include "shell/home_screen.h"
#include "shell/notification_routes.h"
#include "shell/quilmo_app.h"
#include "support/look_check.h"
#include "support/test_env.h"
#include "tasks/new_task_screen.h"
#include "tasks/to_plan_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <QtTest>

#include "core/ui/hub_tile.h"

using namespace Qt::StringLiterals;

namespace {

const auto kAdmin = u"admin@quilmo.local"_s;
// The window as the program opens it, and a small laptop's.
const QList<QSize> kSizes{{1280, 800}, {800, 600}};

// Every request answered and nothing spinning, twice in a row: a screen that reads in steps has asked for
// its next step by then.
bool settled(QWidget *window)
{
    // Static, because qWaitFor calls this function afresh for each poll and the count has to
    // outlive the call. Polls that see busy, quiet, quiet leave it at 0, 1, 2, and the third one
    // returns true.
    static int calm = 0;
    bool quiet = true;
    // Replies are children of the network manager, and a finished one stays there until it is
    // deleted, so its presence alone does not mean that a request is still running.
    for (const QNetworkReply *reply : Api::network().findChildren<QNetworkReply *>())
        quiet = quiet && reply->isFinished();
    for (const Spinner *spinner : window->findChildren<Spinner *>())
        quiet = quiet && !spinner->isVisible();
    // A page left in its loading state on a hidden part of the window does not hold the wait; it
    // has to be both visible and loading.
    for (const LoadStatePage *page : window->findChildren<LoadStatePage *>())
        quiet = quiet && !(page->isVisible() && page->state() == LoadStatePage::State::Loading);
    calm = quiet ? calm + 1 : 0;
    return calm >= 2;
}

// The title a walk names a tile by.
QString tileTitle(QWidget *tile)
{
    if (auto *panel = qobject_cast<HomePanel *>(tile))
        return panel->title();
    if (auto *hub = qobject_cast<HubTile *>(tile))
        return hub->title();
    if (auto *hr = qobject_cast<HrTile *>(tile))
        return hr->title();
    // A null title marks a widget that is no tile, and tilesOf relies on that to filter.
    return {};
}

QList<QWidget *> tilesOf(QWidget *screen)
{
    // Searches the whole widget tree below the screen, so tiles nested in layouts and containers
    // are found too. Hidden tiles are left out because a user could not click them, and so are
    // tiles without a title, since the walk has no other way to name them.
    QList<QWidget *> tiles;
    for (QWidget *w : screen->findChildren<QWidget *>()) {
        if (w->isVisible() && !tileTitle(w).isEmpty())
            tiles << w;
    }
    return tiles;
}

// Screens the tiles and the bell do not open: reached from a list's row or a button, built here as that row
// or button builds them. One line each.
struct Extra
{
    const char *name;
    // A function rather than a finished widget, so the screen and any request it needs are made
    // when its turn comes, after login has filled the session.
    std::function<QWidget *()> make;
};

// The first group chat the user is in: its info screen opens from the chat's header.
qint64 firstGroup()
{
    // Asks the server for one chat after another and stops at the first group. Ids that give no
    // chat are passed over, so gaps in the range do no harm.
    for (qint64 id = 200; id < 240; ++id) {
        const std::optional<ChatContent> chat = await(ApiClient::fetchChatContent(id, kAdmin));
        if (chat && chat->kind == u"group")
            return id;
    }
    // With no group among ids 200 to 239 the caller gets 0 and builds its screen with that id.
    return 0;
}

QList<Extra> extraScreens()
{
    return {
        {"staff card",
         [] { return new HrEmployeeScreen(kAdmin, Demo::staff().first().value(u"id"_s).toInteger()); }},
        {"new supply task", [] { return new NewTaskScreen(kAdmin); }},
        {"new service client", [] { return new ServiceClientEditScreen(kAdmin, std::nullopt); }},
        {"about", [] { return new AboutScreen(VersionInfo{}, false); }},
        {"group info", [] { return new GroupInfoScreen(firstGroup(), kAdmin); }},
        {"cash advances sheet",
         [] {
             // The sheet's id has to come from the server first: sheetOpen is asked for the
             // current year and month, and the screen is then built on the id it returned.
             const QDate today = QDate::currentDate();
             return new CashSheetScreen(kAdmin,
                                        await(CashApi::sheetOpen(kAdmin, today.year(), today.month())).id);
         }},
    };
}

// Dialogs, opened over the home panel as their screens open them. One line each.
struct DialogEntry
{
    const char *name;
    // Receives the screen the dialog is to lie over and passes it on as the parent.
    std::function<QDialog *(QWidget *parent)> make;
};

QList<DialogEntry> dialogs()
{
    return {
        {"send to plan", [](QWidget *p) { return new ToPlanDialog(1203, kAdmin, p); }},
        {"file viewer",
         [](QWidget *p) {
             return new FileViewerDialog(ApiClient::prodFileUrl(901), u"ПГ-200.01.002 Фланец.pdf"_s, u"pdf"_s,
                                         false, p);
         }},
        {"drawing viewer",
         [](QWidget *p) {
             return new DxfViewerDialog(ApiClient::prodFileUrl(101), u"деталь.dxf"_s, u"Деталь"_s, p);
         }},
        {"print",
         [](QWidget *p) {
             return new ViewerPrintDialog(u"счёт"_s, u"pdf"_s, QByteArray("%PDF-1.4"), {}, p);
         }},
        {"staff person", [](QWidget *p) { return new HrEmployeeDialog(kAdmin, std::nullopt, true, p); }},
        {"time sheet cell",
         [](QWidget *p) {
             return new HrTabCellDialog(u"Иванов Иван"_s, u"2026-03-02"_s, nullptr, false, p);
         }},
        {"reason",
         [](QWidget *p) {
             return new ReasonDialog({.title = u"Причина"_s, .text = u"Укажите причину"_s}, p);
         }},
        {"calendar month",
         [](QWidget *p) { return new HrCalendarMonthDialog(kAdmin, 2026, HrMonth{.month = 3}, p); }},
        {"vacation year",
         [](QWidget *p) {
             // A hand-made row stands for one the vacation table would pass; canEdit is set, so
             // the dialog is built for a user who may edit.
             const VacRow row{.empId = 1, .fio = u"Иванов Иван"_s, .dept = u"Сварка"_s, .canEdit = true};
             return new VacYearDialog(row, QDate::currentDate().year(), kAdmin, {}, {}, {}, {}, p);
         }},
        {"print registry",
         [](QWidget *p) { return new PrintRegistryDialog({}, kAdmin, u"Проект"_s, u"Реестр"_s, p); }},
        {"card payout",
         [](QWidget *p) { return new CardPayDialog(CardPayParse{}, u"выплаты.xlsx"_s, 3, p); }},
    };
}

} // namespace

// The walk's helpers all work on the one frame and append to the one findings list. A finding
// starts with the path that led to it, so it can be reproduced by hand.
class TestLookCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void plantedFaultsAreFound_data();
    void plantedFaultsAreFound();
    void theProgramsOwnLookPasses();
    void everyScreenAndDialogLooksRight();

private:
    void check(const QString &name, QWidget *window);
    void checkAtEverySize(const QString &name);
    void walk(const QString &path, int depth);
    void settle(const QString &name);
    void closeDialogs(const QString &name);

    // Declared before frame and therefore destroyed after it, since members go in reverse order:
    // the server outlives the window that talks to it.
    TestEnv env{std::chrono::seconds(10)};
    // Null until everyScreenAndDialogLooksRight builds it, so settle, checkAtEverySize and walk,
    // which use it unchecked, may not be called from the other tests.
    std::unique_ptr<QuilmoApp> frame;
    QStringList findings;
    // Class name and tile title of the screens already checked, which keeps the walk from going
    // through the same screen again when several paths lead to it.
    QSet<QString> walked;
    QString current; // what the walk opened last, for the guard's findings
    QTimer guard;
};

void TestLookCheck::initTestCase()
{
    // The demo answers are in place before any window exists, so even the first request of the
    // login screen finds one.
    Demo::installAll(env.server);
    QuilmoApp::prepareApplication();
}

void TestLookCheck::cleanupTestCase()
{
    // Takes the window down while the server and the application still run. If the long test never
    // got as far as building it, this does nothing.
    frame.reset();
}

// One fault of each kind, planted alone in a window of the program's look, is named with its kind.
void TestLookCheck::plantedFaultsAreFound_data()
{
    // The first column picks the branch in plantedFaultsAreFound, where "card" is whatever no
    // other branch took. The second is a piece of the finding and not its full text, which is why
    // the long label's row can stop in the middle of the caption.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bare push button") << u"button"_s << u"default look: QPushButton \"Сбросить\""_s;
    QTest::newRow("bare line edit") << u"edit"_s << u"default look: QLineEdit #amount"_s;
    QTest::newRow("dim label") << u"dim"_s << u"low contrast: QLabel \"Остаток\": text"_s;
    QTest::newRow("invisible box") << u"box"_s << u"low contrast: QCheckBox \"Обязательно\": the box"_s;
    QTest::newRow("cut label") << u"cut"_s << u"cut text: QLabel \"Очень длинная подпись"_s;
    QTest::newRow("plain dialog") << u"dialog"_s << u"not a card: QDialog"_s;
    QTest::newRow("borderless card") << u"card"_s
                                     << u"not a card: CardDialog: the card has no visible border"_s;
}

void TestLookCheck::plantedFaultsAreFound()
{
    QFETCH(QString, fault);
    QFETCH(QString, expected);
    QWidget page;
    page.setAutoFillBackground(true);
    page.resize(400, 300);
    auto *layout = new QVBoxLayout(&page);
    // Declared after page, so it is destroyed first and takes itself off the page's list of
    // children. In the other order the page would delete the dialog and the pointer would delete
    // it again.
    std::unique_ptr<QDialog> dialog;
    if (fault == u"button") {
        layout->addWidget(new QPushButton(u"Сбросить"_s));
    } else if (fault == u"edit") {
        auto *edit = new QLineEdit;
        edit->setObjectName(u"amount"_s);
        layout->addWidget(edit);
    } else if (fault == u"dim") {
        auto *label = new QLabel(u"Остаток"_s);
        // The border colour used for text is the fault here: the label is there but hardly stands
        // out from the page.
        setTextColor(label, Theme::kBorder);
        layout->addWidget(label);
    } else if (fault == u"box") {
        layout->addWidget(new QCheckBox(u"Обязательно"_s));
    } else if (fault == u"cut") {
        auto *label = new QLabel(u"Очень длинная подпись, которой не хватает места"_s);
        // 80 pixels are far too few for this caption, and a plain QLabel cuts it off without an
        // ellipsis.
        label->setFixedWidth(80);
        layout->addWidget(label);
    } else if (fault == u"dialog") {
        dialog = std::make_unique<QDialog>(&page);
    } else {
        // A real CardDialog with its frame made transparent, so the finding must come from the
        // missing border and not from the dialog's class.
        dialog = std::make_unique<CardDialog>(&page, CardFrame{.border = Qt::transparent});
    }
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QStringList found;
    // With a dialog the page is just its parent, and the dialog alone is examined.
    if (dialog) {
        dialog->resize(240, 160);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        found = lookFindings(dialog.get());
    } else {
        found = lookFindings(&page);
    }
    const QString all = found.join(u'\n');
    // Checked before the count so that a failure prints the whole list of findings, not just its
    // length.
    QVERIFY2(all.contains(expected), qPrintable(all));
    // Exactly one: a second finding would mean that the checker also objects to something nobody
    // planted.
    QCOMPARE(found.size(), 1);
}

// The same window built the program's way passes: styled button and field, a text in the secondary colour,
// an ellipsis where the room runs out, a bordered card.
void TestLookCheck::theProgramsOwnLookPasses()
{
    QWidget page;
    page.setAutoFillBackground(true);
    page.resize(400, 300);
    auto *layout = new QVBoxLayout(&page);
    auto *button = new QPushButton(u"Сбросить"_s);
    button->setStyleSheet(
        u"QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
        " padding: 6px 14px; }"_s.arg(Theme::css(Theme::kSurface), Theme::css(Theme::kText),
                                      Theme::css(Theme::kBorder)));
    layout->addWidget(button);
    auto *edit = new QLineEdit(u"5000"_s);
    edit->setStyleSheet(u"QLineEdit { background: %1; border: 1px solid %2; border-radius: 8px; }"_s.arg(
        Theme::css(Theme::kSurface), Theme::css(Theme::kBorder)));
    layout->addWidget(edit);
    auto *label = new QLabel(u"Остаток"_s);
    setTextColor(label, Theme::kTextSecondary);
    layout->addWidget(label);
    auto *elided = new ElidedLabel(u"Очень длинная подпись, которой не хватает места"_s);
    // The same caption and the same 80 pixels as in the planted "cut" case, so the difference in
    // outcome is down to the label's class.
    elided->setFixedWidth(80);
    layout->addWidget(elided);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure show
    // the finding.
    QCOMPARE(lookFindings(&page), QStringList());
    CardDialog card(&page);
    card.resize(240, 160);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QCOMPARE(lookFindings(&card), QStringList());
}

void TestLookCheck::settle(const QString &name)
{
    // Running out of time is recorded as a finding and the walk goes on, so one screen that hangs
    // does not hide the results of those after it.
    if (!QTest::qWaitFor([this] { return settled(frame.get()); }, TestTime::ceilingMs()))
        findings << name + u": never settled"_s;
}

// A dialog a tile or a route opened is checked and closed, so the walk goes on. A guard timer does the same
// while the walk waits, for a dialog that opens after a read and would hold the walk in its own loop.
void TestLookCheck::closeDialogs(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!qobject_cast<QDialog *>(top) || !top->isVisible())
            continue;
        // The findings are taken before close(), while the dialog is still on screen.
        for (const QString &finding : lookFindings(top))
            findings << name + u" → dialog: "_s + finding;
        top->close();
    }
}

void TestLookCheck::check(const QString &name, QWidget *window)
{
    for (const QString &finding : lookFindings(window))
        findings << name + u": "_s + finding;
}

void TestLookCheck::checkAtEverySize(const QString &name)
{
    // Each size gets its own settle, since a resize may set off new loading. The size is part of
    // the name, so a fault seen just on the small window reads like "home @800×600: ...".
    for (const QSize &size : kSizes) {
        frame->resize(size);
        const QString where = u"%1 @%2×%3"_s.arg(name).arg(size.width()).arg(size.height());
        settle(where);
        check(where, frame.get());
    }
    // Back to the full window, so that the walk looks for the next tiles at the size it started
    // with.
    frame->resize(kSizes.first());
}

// Opens every tile of the top screen in turn, checks what it opened, and goes on into that screen's tiles.
void TestLookCheck::walk(const QString &path, int depth)
{
    Navigator *navigator = frame->navigator();
    QWidget *screen = navigator->top();
    // Titles are remembered instead of widget pointers, because a screen may rebuild its tiles
    // when it is shown again and the old pointers would then dangle. Each round looks the tile up
    // anew by its title.
    QStringList titles;
    for (QWidget *tile : tilesOf(screen))
        titles << tileTitle(tile);
    for (const QString &title : titles) {
        QWidget *tile = nullptr;
        for (QWidget *candidate : tilesOf(screen)) {
            if (tileTitle(candidate) == title)
                tile = candidate;
        }
        // The tile may have gone since the titles were taken, for instance after a reload.
        if (!tile)
            continue;
        const QString name = path + u" → "_s + title;
        const int before = navigator->depth();
        // Set before the click, because a dialog with its own event loop keeps mouseClick from
        // returning, and the guard then needs the name to report under.
        current = name;
        QTest::mouseClick(tile, Qt::LeftButton);
        closeDialogs(name);
        // Nothing was pushed: the tile opened a dialog, which closeDialogs has dealt with, or had
        // no screen to show.
        if (navigator->depth() <= before)
            continue;
        QWidget *opened = navigator->top();
        // The title is part of the key because one class can serve several tiles with different
        // content. The same class under the same title counts as seen, wherever it turns up.
        const QString kind = QString::fromLatin1(opened->metaObject()->className()) + u'|' + title;
        if (!walked.contains(kind)) {
            walked.insert(kind);
            checkAtEverySize(name);
            // The first call comes with depth 1, so screens opened by the third tile in a row are
            // still checked but their own tiles are not clicked. This bounds the walk.
            if (depth < 3)
                walk(name, depth + 1);
        }
        // A loop, since a tile may have pushed more than one screen. It stops at the depth before
        // the click, which leaves the screen being walked on top.
        while (navigator->depth() > before)
            navigator->pop();
        // Lets the uncovered screen finish any reload before its tiles are searched again.
        settle(path);
    }
}

void TestLookCheck::everyScreenAndDialogLooksRight()
{
    // The interval and the connection are set up here, but the timer starts after the home check,
    // when the first tile is about to be clicked.
    guard.setInterval(100);
    connect(&guard, &QTimer::timeout, this, [this] { closeDialogs(current); });
    frame = std::make_unique<QuilmoApp>();
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    checkAtEverySize(u"login"_s);

    const LoginResult login = await(ApiClient::login(kAdmin, u"admin-demo"_s));
    QVERIFY(login.ok);
    // The session is filled before HomeScreen is built, so that the screen and whatever it opens
    // find the user's rights in place.
    AppSession::fillForLogin(kAdmin, login);
    Navigator *navigator = frame->navigator();
    navigator->replace(new HomeScreen(kAdmin, login));
    checkAtEverySize(u"home"_s);
    guard.start();
    walk(u"home"_s, 1);

    // The bell's routes: the task cards at each stage, a hiring request, a time sheet.
    const NotificationsResult notices = await(ApiClient::fetchNotifications(kAdmin, 100));
    // One notice per route is enough. The first one with a given route supplies the task id, and
    // later ones are skipped.
    QSet<QString> routes;
    for (const AppNotification &notice : notices.items) {
        if (routes.contains(notice.route))
            continue;
        routes.insert(notice.route);
        current = u"bell: "_s + notice.route;
        openNotificationRoute(navigator->top(), notice.route, notice.taskId, RouteRights::ofSession());
        closeDialogs(notice.route);
        // A route that led to a dialog, or to nothing, leaves just the home screen, which has been
        // checked already.
        if (navigator->depth() > 1)
            checkAtEverySize(u"bell: "_s + notice.route);
        // Back down to home, so that the next route starts from the same place.
        while (navigator->depth() > 1)
            navigator->pop();
    }

    for (const Extra &extra : extraScreens()) {
        // Named before make() runs, because making a screen may wait for the server and the guard
        // can fire during that wait.
        current = QString::fromLatin1(extra.name);
        navigator->push(extra.make());
        checkAtEverySize(QString::fromLatin1(extra.name));
        navigator->pop();
    }

    // The guard closes any visible dialog it sees. Left running, it would close the ones below
    // while settle waits, before they had been checked.
    guard.stop();
    for (const DialogEntry &entry : dialogs()) {
        const QString name = u"dialog "_s + QString::fromLatin1(entry.name);
        QDialog *dialog = entry.make(navigator->top());
        // The dialog deletes itself after close(), so the pointer must not be used beyond that
        // call.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        settle(name);
        for (const QString &finding : lookFindings(dialog))
            findings << name + u": "_s + finding;
        dialog->close();
        QCoreApplication::processEvents();
    }

    // The program's question, as every screen asks it.
    auto question = askQuestion(navigator->top(), u"Удалить?"_s, u"Запись будет удалена."_s, u"Удалить"_s);
    // The guard is stopped by now, so askQuestion has to return with the question still on screen:
    // this call is what examines it and closes it.
    closeDialogs(u"question"_s);
    guard.stop();
    // The same fault can be reported twice under one name, for example when the guard comes by
    // more than once while the same dialog keeps opening.
    findings.removeDuplicates();
    QVERIFY2(findings.isEmpty(), qPrintable(u"\n"_s + findings.join(u'\n')));
}

QTEST_MAIN(TestLookCheck)
#include "tst_look_check.moc"
