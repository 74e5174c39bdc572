/*
 * Drives the group-chat dialogs and the group info screen through their own widgets against a
 * local test server, and checks what a person would see, what each dialog hands back and which
 * requests reached the server. Before every test init() drops the old navigator, empties the
 * request log and sets the default answers; a test then changes those answers, takes an unpushed
 * screen from shownInfo(), pushes it and waits for info() before touching its controls. The
 * group's JSON is shared state: the info handler reads it at each request, so a test that changes
 * it changes what the next load shows. Most waiting is done by polling, because loads, dialogs and
 * toasts arrive through the event loop.
 */
#include "core/net/action.h"
#include "core/ui/navigator.h"
#include "core/ui/theme.h"
#include "messenger/add_members_dialog.h"
#include "messenger/group_info_screen.h"
#include "messenger/member_count.h"
#include "messenger/new_group_dialog.h"
#include "support/failure_modes.h"
#include "support/recording_file_dialogs.h"
#include "support/shown_toast.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;
using Request = LocalServer::Request;

// The dialog's fields, which carry no names of their own.
struct NewGroupDialog::TestSeam
{
    // A nested type may reach the private members of its enclosing class, which is what lets these
    // helpers return them. The picture and create buttons need no helper, since the tests find
    // them by object name.
    static QLineEdit *nameField(const NewGroupDialog &dialog) { return dialog.m_name; }
    static QPlainTextEdit *descrField(const NewGroupDialog &dialog) { return dialog.m_descr; }
    static QPushButton *allButton(const NewGroupDialog &dialog) { return dialog.m_all; }
    static QString countText(const NewGroupDialog &dialog) { return dialog.m_count->text(); }
};
using GroupSeam = NewGroupDialog::TestSeam;

namespace {

// Spelled with a capital A on purpose of comparison: the member list in infoJson() says "admin@"
// and the creator field "ADMIN@", so the own row and the creator's are found only if case is
// ignored.
const auto kMe = u"Admin@quilmo.local"_s;

// Ids, names and addresses count from 1, so employees(3) gives e1@x, e2@x and e3@x at list rows 0,
// 1 and 2.
QList<Employee> employees(int count)
{
    QList<Employee> list;
    for (int i = 1; i <= count; ++i)
        list.append({QString::number(i), u"Сотрудник %1"_s.arg(i), u"e%1@x"_s.arg(i)});
    return list;
}

// Whether a dialog is drawn as a card: a border line round it and the surface colour inside, not the page's.
bool drawnAsCard(QWidget *dialog)
{
    // grab() renders the widget even if it was never shown, so a dialog can be checked without
    // opening it.
    const QImage image = dialog->grab().toImage();
    const int middleX = image.width() / 2;
    const int middleY = image.height() / 2;
    // The edges are sampled at their middles, so the shape of the corners does not matter. For a
    // 400 by 300 image the points are (200, 0), (200, 299) and (0, 150) for the border, and (3,
    // 150) for the surface just inside it.
    return image.pixelColor(middleX, 0) == Theme::kBorder &&
           image.pixelColor(middleX, image.height() - 1) == Theme::kBorder &&
           image.pixelColor(0, middleY) == Theme::kBorder && image.pixelColor(3, middleY) == Theme::kSurface;
}

// Returns the first visible top-level widget of that type, or null while there is none, so callers
// poll it until the dialog appears. With QDialog it matches every kind of dialog; keep one open at
// a time, or which one comes back depends on Qt's order.
template <typename T> T *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<T *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Clicks the button with that text in the visible dialog.
bool clickInDialog(const QString &text)
{
    // Hidden dialogs are passed over, because a closed one may still exist among the top-level
    // widgets. The text must match exactly, and a true result means the button was found: click()
    // does nothing on a disabled one.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (!dialog || !dialog->isVisible())
            continue;
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text() == text) {
                // The click may close the dialog, so the function returns straight after it and
                // does not go on walking lists that may hold widgets already gone.
                button->click();
                return true;
            }
    }
    return false;
}

// The member count includes the admin, who comes first: infoJson(true, 3) lists admin, e1@x and
// e2@x. The other names carry <b> tags so that a label which interprets markup can be noticed.
QJsonObject infoJson(bool canEdit, int members)
{
    QJsonArray list{QJsonObject{{u"email"_s, u"admin@quilmo.local"_s}, {u"name"_s, u"Ирина"_s}}};
    for (int i = 1; i < members; ++i)
        list.append(
            QJsonObject{{u"email"_s, u"e%1@x"_s.arg(i)}, {u"name"_s, u"<b>Сотрудник %1</b>"_s.arg(i)}});
    return QJsonObject{{u"ok"_s, true},
                       {u"title"_s, u"Цех"_s},
                       {u"descr"_s, QString()},
                       {u"avatarVer"_s, 0},
                       {u"creatorEmail"_s, u"ADMIN@quilmo.local"_s},
                       {u"canEdit"_s, canEdit},
                       {u"members"_s, list}};
}

} // namespace

// Qt Test calls the private slots in the order they are declared and runs init() before each one,
// and before each row of those with a _data() partner. One object serves the whole run, so its
// fields carry over unless init() resets them.
class TestGroupChats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void memberWords_data();
    void memberWords();
    void pictureLimit_data();
    void pictureLimit();
    void newGroupChecks();
    void chooseAllUnderSearch();
    void addMembersDialogFilters();
    void addMembersRowsStayOnFirstTick();
    void namesakesToldApart();
    void infoScreenShowsGroup();
    void infoPictureLimit_data();
    void infoPictureLimit();
    void failedLoad();
    void emptyTitleSendsNothing();
    void refusedDescriptionKeepsTheDialog();
    void dialogsStandOutFromThePage();
    void additionsWithOneRefusal();
    void everyoneIsMember();
    void leavingClosesWithDeleted();
    void removingOtherReloads();
    void droppedChangeIsReadBack_data();
    void droppedChangeIsReadBack();
    void changeOutHoldsEveryScreen();

private:
    GroupInfoScreen *shownInfo();

    QJsonObject info; // before the server, whose handlers read it until it goes
    // One server serves all the tests, so a handler set by one of them stays registered for the
    // next. A test that depends on an answer init() does not set again must set it itself.
    TestEnv env{800ms};
    // Declared last and therefore destroyed first, while the server and the JSON are still there.
    std::unique_ptr<Navigator> navigator;
};

void TestGroupChats::init()
{
    // The previous test's navigator is destroyed before the log is cleared and the answers are set
    // again, so the new test counts its requests from a clean start.
    navigator.reset();
    env.server.clearRequests();
    // Three members: admin, e1@x and e2@x. Tests that remove members.at(1) take out e1@x and
    // expect two to be left.
    info = infoJson(true, 3);
    // The lambda reads the field when a request comes in, not now, so assigning to it later is
    // enough to change the next load. Tests that need a different kind of answer register the same
    // path again.
    env.server.on("GET", u"/chats/5/info"_s, [this](const Request &) { return Answer::json(info); });
    // Nobody to add by default; the tests of adding members put their own list here.
    env.server.on("GET", u"/supply/users"_s, Answer::json(QJsonObject{{u"users"_s, QJsonArray{}}}));
}

// Builds a fresh navigator with a plain page at the bottom and returns the screen without pushing
// it. The caller must push it, and chooses between push() and pushForResult() by whether the test
// looks at the closing result.
GroupInfoScreen *TestGroupChats::shownInfo()
{
    navigator = std::make_unique<Navigator>();
    navigator->push(new QLabel(u"pane"_s));
    auto *screen = new GroupInfoScreen(5, kMe);
    navigator->resize(900, 700);
    navigator->show();
    return screen;
}

void TestGroupChats::memberWords_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("word");
    // Russian picks the form by the last digit, except that 11 to 14 in the last two digits take
    // the plural: 21 goes with 1 and 22 with 2, while 11, 12 and 111 (111 % 100 = 11) go with 5.
    const QList<std::pair<int, QString>> table{
        {1, u"участник"_s},    {2, u"участника"_s}, {5, u"участников"_s}, {11, u"участников"_s},
        {12, u"участников"_s}, {21, u"участник"_s}, {22, u"участника"_s}, {111, u"участников"_s}};
    for (const auto &[count, word] : table)
        QTest::addRow("%d", count) << count << word;
}

void TestGroupChats::memberWords()
{
    QFETCH(int, count);
    QFETCH(QString, word);
    QCOMPARE(memberWord(count), word);
}

void TestGroupChats::pictureLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("error");
    // 8 * 1024 * 1024 = 8,388,608 bytes, and the limit is inclusive: this size passes and the next
    // byte is refused.
    QTest::newRow("exactly 8 MiB") << qint64(8'388'608) << QString();
    QTest::newRow("one byte more") << qint64(8'388'609) << u"Картинка больше 8 МБ"_s;
}

void TestGroupChats::pictureLimit()
{
    QFETCH(qint64, size);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QFile small(dir.filePath(u"small.png"_s));
    QVERIFY(small.open(QIODevice::WriteOnly));
    small.write("PNG");
    small.close();
    QFile big(dir.filePath(u"big.png"_s));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // Growing the file by resize() gives it the exact length without writing 8 MiB of data; the
    // content is not looked at here.
    QVERIFY(big.resize(size));
    big.close();
    RecordingFileDialogs dialogs;
    // The answers are used in order: the first click on the picture button gets the 3-byte file,
    // the second the big one.
    dialogs.answer(small.fileName());
    dialogs.answer(big.fileName());
    NewGroupDialog dialog(employees(1));
    dialog.findChild<QToolButton *>(u"picture"_s)->click();
    dialog.findChild<QToolButton *>(u"picture"_s)->click();
    // Checked before the create button is pressed, so the text can only come from choosing the
    // picture.
    QCOMPARE(dialog.errorText(), error);
    // The spaces round the title must be gone in the result.
    GroupSeam::nameField(dialog)->setText(u"  Цех  "_s);
    dialog.toggle(u"e1@x"_s);
    dialog.findChild<QPushButton *>(u"create"_s)->click();
    QVERIFY(dialog.result());
    QCOMPARE(dialog.result()->title, u"Цех"_s);
    // A refused picture keeps the one chosen before.
    QCOMPARE(dialog.result()->imgBytes->size(), error.isEmpty() ? size : 3);
    // Name and bytes have to change together. At 8,388,609 bytes both still belong to small.png,
    // with size 3; at 8,388,608 both belong to big.png.
    QCOMPARE(dialog.result()->imgName, error.isEmpty() ? u"big.png"_s : u"small.png"_s);
}

void TestGroupChats::newGroupChecks()
{
    NewGroupDialog nobody({});
    // With no employees, none of them is left unchosen, so the button already offers to clear the
    // choice.
    QCOMPARE(GroupSeam::allButton(nobody)->text(), u"Снять всех"_s);
    // Both the name and the members are missing here, and the error is about the name: that check
    // comes first. A name of spaces counts as empty.
    GroupSeam::nameField(nobody)->setText(u"   "_s);
    nobody.findChild<QPushButton *>(u"create"_s)->click();
    QCOMPARE(nobody.errorText(), u"Укажите название группы"_s);
    GroupSeam::nameField(nobody)->setText(u"Цех"_s);
    nobody.findChild<QPushButton *>(u"create"_s)->click();
    QCOMPARE(nobody.errorText(), u"Выберите хотя бы одного участника"_s);
    // A refused create leaves the result empty, which is how a caller tells it from a finished
    // dialog.
    QVERIFY(!nobody.result());

    NewGroupDialog dialog(employees(3));
    GroupSeam::nameField(dialog)->setText(u"   "_s);
    dialog.toggle(u"e2@x"_s);
    dialog.findChild<QPushButton *>(u"create"_s)->click();
    // This time a member is chosen, so the name alone is enough to refuse the group.
    QCOMPARE(dialog.errorText(), u"Укажите название группы"_s);
    GroupSeam::nameField(dialog)->setText(u"Цех"_s);
    GroupSeam::descrField(dialog)->setPlainText(u" о цехе \n"_s);
    dialog.toggle(u"e3@x"_s);
    dialog.toggle(u"e1@x"_s);
    dialog.findChild<QPushButton *>(u"create"_s)->click();
    QVERIFY(dialog.result());
    // The e-mails come in the order they were ticked, e2, e3, e1, not in the order of the list.
    QCOMPARE(dialog.result()->emails, (QStringList{u"e2@x"_s, u"e3@x"_s, u"e1@x"_s}));
    QCOMPARE(dialog.result()->descr, u"о цехе"_s);
    // Without a picture the bytes are absent altogether, not present and empty.
    QVERIFY(!dialog.result()->imgBytes);
    QCOMPARE(dialog.result()->imgName, QString());
}

void TestGroupChats::chooseAllUnderSearch()
{
    NewGroupDialog dialog(employees(12));
    // Upper case against names written in mixed case, so the search must ignore case for Cyrillic
    // as well.
    dialog.searchField()->setText(u"СОТРУДНИК 1"_s);
    int visible = 0;
    // Filtering hides rows and does not take them out, so the list still counts all 12 and the
    // visible ones have to be counted by hand.
    for (int i = 0; i < dialog.list()->count(); ++i)
        visible += dialog.list()->item(i)->isHidden() ? 0 : 1;
    QCOMPARE(visible, 4); // 1, 10, 11, 12
    QCOMPARE(GroupSeam::allButton(dialog)->text(), u"Выбрать всех"_s);
    // The button works on every employee, not on the 4 rows the search leaves visible: 12 are
    // chosen, and the next click clears all 12 with the search still in place.
    GroupSeam::allButton(dialog)->click();
    QCOMPARE(dialog.chosen().size(), 12);
    QCOMPARE(GroupSeam::countText(dialog), u"выбрано: 12"_s);
    QCOMPARE(GroupSeam::allButton(dialog)->text(), u"Снять всех"_s);
    GroupSeam::allButton(dialog)->click();
    QVERIFY(dialog.chosen().isEmpty());
}

void TestGroupChats::addMembersDialogFilters()
{
    AddMembersDialog dialog(employees(3));
    // Nothing is chosen yet, so there is nothing to add; the button becomes available with the
    // first tick.
    QVERIFY(!dialog.addButton()->isEnabled());
    dialog.toggle(u"e3@x"_s);
    dialog.toggle(u"e1@x"_s);
    QVERIFY(dialog.addButton()->isEnabled());
    // The search looks at addresses too, again ignoring case: "E2@" fits only e2@x, which is row
    // 1.
    dialog.searchField()->setText(u"E2@"_s);
    QVERIFY(dialog.list()->item(0)->isHidden());
    QVERIFY(!dialog.list()->item(1)->isHidden());
    // Rows hidden by the search stay chosen, and their order is still that of ticking.
    QCOMPARE(dialog.chosen(), (QStringList{u"e3@x"_s, u"e1@x"_s}));
}

// Two people of one name are told apart by their e-mails; a name of its own stands alone.
void TestGroupChats::namesakesToldApart()
{
    NewGroupDialog dialog({{u"1"_s, u"Сергей Ковалёв"_s, u"s1@x"_s},
                           {u"2"_s, u"Анна Ли"_s, u"a@x"_s},
                           {u"3"_s, u"Сергей Ковалёв"_s, u"s2@x"_s}});
    QStringList shown;
    for (int i = 0; i < dialog.list()->count(); ++i)
        shown << dialog.list()->item(i)->text();
    QCOMPARE(shown, (QStringList{u"Сергей Ковалёв (s1@x)"_s, u"Анна Ли"_s, u"Сергей Ковалёв (s2@x)"_s}));
}

// The count line that the first tick shows moves no row: a quick second click lands where it aimed.
void TestGroupChats::addMembersRowsStayOnFirstTick()
{
    AddMembersDialog dialog(employees(3));
    dialog.show();
    // Row rectangles and the list's position are reliable only after the window has been laid out
    // and shown.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint before = dialog.list()->mapTo(&dialog, QPoint());
    // Taken before the first click on purpose: the second click must aim at where the row was
    // then. If the first tick pushed the list down, it would land on another row or on none.
    const QRect second = dialog.list()->visualItemRect(dialog.list()->item(1));
    QTest::mouseClick(dialog.list()->viewport(), Qt::LeftButton, {},
                      dialog.list()->visualItemRect(dialog.list()->item(0)).center());
    // The layout that a shown line asks for is done before the second click, as it is for a person.
    QCoreApplication::sendPostedEvents();
    QTest::mouseClick(dialog.list()->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(dialog.chosen(), (QStringList{u"e1@x"_s, u"e2@x"_s}));
    // The list's corner, in dialog coordinates, is where it was before the count line appeared.
    QCOMPARE(dialog.list()->mapTo(&dialog, QPoint()), before);
}

void TestGroupChats::infoScreenShowsGroup()
{
    // Set before the screen is pushed, so that its first load already sees two members.
    info = infoJson(true, 2);
    GroupInfoScreen *screen = shownInfo();
    navigator->push(screen);
    QTRY_VERIFY(screen->info());
    // The label is waited for separately from info(), so the test does not rely on the data and
    // the widgets appearing at the same moment.
    QTRY_VERIFY(screen->findChild<QLabel *>(u"memberCount"_s));
    QCOMPARE(screen->findChild<QLabel *>(u"memberCount"_s)->text(), u"2 участника"_s);
    QVERIFY(screen->findChild<QToolButton *>(u"rename"_s));
    QVERIFY(screen->findChild<QPushButton *>(u"deleteGroup"_s));
    QVERIFY(!screen->findChild<QPushButton *>(u"removePicture"_s)); // no picture to remove
    // Server text is plain text; the own row and the creator's are marked ignoring case.
    bool sawMarkup = false;
    QStringList texts;
    // The second member's name contains <b>, so some label must show the tags literally. If none
    // does, sawMarkup stays false and the test fails.
    for (QLabel *label : screen->findChildren<QLabel *>()) {
        texts << label->text();
        if (label->text().contains(u"<b>"_s))
            sawMarkup = label->textFormat() == Qt::PlainText;
    }
    QVERIFY(sawMarkup);
    // The own row is found although the screen was given "Admin@" and the server says "admin@".
    QVERIFY(texts.contains(u"(вы)"_s));
    QVERIFY(texts.contains(u"создатель"_s));
    QVERIFY(texts.contains(u"Описание не заполнено"_s));

    // Without canEdit: no rename, description, picture or delete controls, but members can be added.
    info = infoJson(false, 2);
    // Opened again, the group shows what the server allows now.
    auto *again = new GroupInfoScreen(5, kMe);
    navigator->push(again);
    QTRY_VERIFY(again->info());
    // Polled, since the controls are settled only once the answer without canEdit has been
    // applied; the checks after it can then look at once.
    QTRY_VERIFY(!again->findChild<QToolButton *>(u"rename"_s));
    QVERIFY(!again->findChild<QPushButton *>(u"deleteGroup"_s));
    QVERIFY(!again->findChild<QPushButton *>(u"editDescr"_s));
    QVERIFY(again->findChild<QPushButton *>(u"addMembers"_s));
}

void TestGroupChats::infoPictureLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("toast");
    // The same inclusive limit as in the new-group dialog, but here the outcome is a toast, and
    // its refusal ends with a full stop.
    QTest::newRow("exactly 8 MiB") << qint64(8'388'608) << u"Картинка обновлена"_s;
    QTest::newRow("one byte more") << qint64(8'388'609) << u"Картинка больше 8 МБ."_s;
}

void TestGroupChats::infoPictureLimit()
{
    QFETCH(qint64, size);
    QFETCH(QString, toast);
    env.server.on("POST", u"/chats/5/avatar"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    QTemporaryDir dir;
    QFile picture(dir.filePath(u"big.png"_s));
    QVERIFY(picture.open(QIODevice::WriteOnly) && picture.resize(size));
    picture.close();
    GroupInfoScreen *screen = shownInfo();
    navigator->push(screen);
    QTRY_VERIFY(screen->info());
    RecordingFileDialogs dialogs;
    dialogs.answer(picture.fileName());
    // Created after the first load and before the click, so that the reload after the upload
    // cannot be missed.
    QSignalSpy loaded(screen, &GroupInfoScreen::loaded);
    screen->findChild<QToolButton *>(u"picture"_s)->click();
    // A picture that went up is followed by a reload; one refused before it is read is not.
    if (toast == u"Картинка обновлена")
        QVERIFY(loaded.wait(TestTime::ceilingMs()));
    QCOMPARE(shownToast(screen), toast);
    // An oversized picture is stopped on the client, so the server sees no request. The log is
    // cleared before each data row, which keeps the count per row.
    QCOMPARE(env.server.requestsTo(u"/chats/5/avatar"_s).size(), toast == u"Картинка обновлена" ? 1 : 0);
}

void TestGroupChats::failedLoad()
{
    // The request itself succeeds and the refusal is in the body, so the screen has to look at
    // "ok" and not only at the transport.
    env.server.on("GET", u"/chats/5/info"_s, Answer::json(QJsonObject{{u"ok"_s, false}}));
    GroupInfoScreen *screen = shownInfo();
    navigator->push(screen);
    // Attaching the spy after push() is early enough, because the reply is delivered through the
    // event loop, which has not run since.
    QSignalSpy loaded(screen, &GroupInfoScreen::loaded);
    // The signal means that loading has ended, not that it went well: it is emitted here too, with
    // info() still empty.
    QTRY_COMPARE(loaded.size(), 1);
    QVERIFY(!screen->info());
    bool shown = false;
    // Visibility is checked along with the text, because a hidden label with the same message
    // would tell the user nothing.
    for (QLabel *label : screen->findChildren<QLabel *>())
        shown = shown || (label->isVisible() &&
                          label->text() == u"Не удалось загрузить данные группы: сервер ответил ошибкой.");
    QVERIFY(shown);
}

void TestGroupChats::emptyTitleSendsNothing()
{
    GroupInfoScreen *screen = shownInfo();
    navigator->push(screen);
    QTRY_VERIFY(screen->info());
    screen->findChild<QToolButton *>(u"rename"_s)->click();
    QDialog *dialog = nullptr;
    // The inner parentheses mark the assignment as intended: each poll stores the latest answer
    // until it is not null.
    QTRY_VERIFY((dialog = openDialog<QDialog>()));
    dialog->findChild<QPlainTextEdit *>(u"field"_s)->setPlainText(u"   "_s);
    QVERIFY(clickInDialog(u"Сохранить"_s));
    QTRY_COMPARE_WITH_TIMEOUT(shownToast(screen), u"Название не может быть пустым."_s, TestTime::ceilingMs());
    // A title of spaces is refused before anything is sent, and the screen does not count itself
    // as changed.
    QVERIFY(env.server.requestsTo(u"/chats/5/update"_s).isEmpty());
    QVERIFY(!screen->changed());
}

// A refused save leaves the dialog open with what was typed; saved again, it closes and the screen reloads.
void TestGroupChats::refusedDescriptionKeepsTheDialog()
{
    env.server.on("POST", u"/chats/5/update"_s, refusal(u"no_permission"_s));
    GroupInfoScreen *screen = shownInfo();
    navigator->push(screen);
    QTRY_VERIFY(screen->info());
    screen->findChild<QPushButton *>(u"editDescr"_s)->click();
    QDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog<QDialog>()));
    // The pointer is used again after the refused save, which is valid only because the dialog
    // stays open.
    auto *field = dialog->findChild<QPlainTextEdit *>(u"field"_s);
    field->insertPlainText(u"Сварка и сборка рам"_s);
    QVERIFY(clickInDialog(u"Сохранить"_s));
    QTRY_COMPARE(shownToast(screen), u"Нет права менять эту группу."_s);
    // The screen must be free again after a refusal, or the second save could not start.
    QVERIFY(!screen->busy());
    // The very same dialog, not a new one opened with the old text.
    QCOMPARE(openDialog<QDialog>(), dialog);
    QCOMPARE(field->toPlainText(), u"Сварка и сборка рам"_s);
    QVERIFY(!screen->changed());

    env.server.on("POST", u"/chats/5/update"_s, okAnswer());
    // The test server does not store the update, so the new description is put into the JSON by
    // hand for the reload to find.
    info.insert(u"descr"_s, u"Сварка и сборка рам"_s);
    QSignalSpy loaded(screen, &GroupInfoScreen::loaded);
    QVERIFY(clickInDialog(u"Сохранить"_s));
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    QTRY_VERIFY(!openDialog<QDialog>());
    // One refused request and one accepted; the last carries the text typed before the refusal.
    QCOMPARE(env.server.requestsTo(u"/chats/5/update"_s).size(), 2);
    QCOMPARE(env.server.requestsTo(u"/chats/5/update"_s).last().json().value(u"descr"_s).toString(),
             u"Сварка и сборка рам"_s);
    QVERIFY(screen->changed());
    QCOMPARE(screen->info()->descr, u"Сварка и сборка рам"_s);
}

void TestGroupChats::dialogsStandOutFromThePage()
{
    NewGroupDialog newGroup(employees(2));
    QVERIFY(drawnAsCard(&newGroup));
    AddMembersDialog addMembers(employees(2));
    QVERIFY(drawnAsCard(&addMembers));

    GroupInfoScreen *screen = shownInfo();
    navigator->push(screen);
    QTRY_VERIFY(screen->info());
    // Each dialog is cancelled and seen to be gone before the next one opens, since openDialog()
    // could otherwise return the previous one.
    for (const bool title : {true, false}) {
        if (title)
            screen->findChild<QToolButton *>(u"rename"_s)->click();
        else
            screen->findChild<QPushButton *>(u"editDescr"_s)->click();
        QDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<QDialog>()));
        QVERIFY2(drawnAsCard(dialog), qPrintable(dialog->windowTitle()));
        QVERIFY(clickInDialog(u"Отмена"_s));
        QTRY_VERIFY(!openDialog<QDialog>());
    }
}

void TestGroupChats::additionsWithOneRefusal()
{
    env.server.on("GET", u"/supply/users"_s,
                  Answer::json(QJsonObject{
                      {u"users"_s, QJsonArray{QJsonObject{{u"id"_s, u"1"_s},
                                                          {u"name"_s, u"Ира"_s},
                                                          {u"email"_s, u"ADMIN@quilmo.local"_s}},
                                              QJsonObject{{u"id"_s, u"2"_s}, {u"email"_s, u"n1@x"_s}},
                                              QJsonObject{{u"id"_s, u"3"_s}, {u"email"_s, u"n2@x"_s}},
                                              QJsonObject{{u"id"_s, u"4"_s}, {u"email"_s, u"n3@x"_s}}}}}));
    QStringList added;
    // Records each address as it arrives and refuses only n2@x, so the test can see both the order
    // and what follows a refusal.
    env.server.on("POST", u"/chats/5/members"_s, [&added](const Request &request) {
        const QString email = request.json().value(u"email").toString();
        added << email;
        if (email == u"n2@x")
            return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}});
        return Answer::json(QJsonObject{{u"ok"_s, true}});
    });
    GroupInfoScreen *screen = shownInfo();
    navigator->push(screen);
    QTRY_VERIFY(screen->info());
    screen->findChild<QPushButton *>(u"addMembers"_s)->click();
    AddMembersDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog<AddMembersDialog>()));
    QCOMPARE(dialog->list()->count(), 3); // the admin is a member already, whatever the case
    // Ticked in the reverse of the server's order, to show that the additions follow the ticking.
    for (const QString &email : {u"n3@x"_s, u"n2@x"_s, u"n1@x"_s})
        dialog->toggle(email);
    const auto loadsBefore = env.server.requestsTo(u"/chats/5/info"_s).size();
    dialog->addButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(shownToast(screen), u"Не удалось добавить: 1"_s, TestTime::ceilingMs());
    // One request per person, and the refusal of n2@x does not stop n1@x from being sent after it.
    QCOMPARE(added, (QStringList{u"n3@x"_s, u"n2@x"_s, u"n1@x"_s}));
    // Three additions lead to one reload at the end, not one each.
    QCOMPARE(env.server.requestsTo(u"/chats/5/info"_s).size(), loadsBefore + 1);
    QCOMPARE(shownToast(screen), u"Не удалось добавить: 1"_s);
    // Two of the three were added, so the group counts as changed despite the refusal.
    QVERIFY(screen->changed());
    QVERIFY(!screen->busy());
}

void TestGroupChats::everyoneIsMember()
{
    // The only employee, e1@x, is in the default group already, so nobody is left to offer and a
    // toast takes the place of the dialog.
    env.server.on("GET", u"/supply/users"_s,
                  Answer::json(QJsonObject{
                      {u"users"_s, QJsonArray{QJsonObject{{u"id"_s, u"1"_s}, {u"email"_s, u"e1@x"_s}}}}}));
    GroupInfoScreen *screen = shownInfo();
    navigator->push(screen);
    QTRY_VERIFY(screen->info());
    screen->findChild<QPushButton *>(u"addMembers"_s)->click();
    QTRY_COMPARE_WITH_TIMEOUT(shownToast(screen), u"Все сотрудники уже в группе."_s, TestTime::ceilingMs());
    QVERIFY(!openDialog<AddMembersDialog>());
}

void TestGroupChats::leavingClosesWithDeleted()
{
    env.server.on("POST", u"/chats/5/members"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    GroupInfoScreen *screen = shownInfo();
    auto result = navigator->pushForResult(screen);
    QTRY_VERIFY(screen->info());
    // The first member is the user's own row, so its remove button means leaving, and the dialog
    // asks with "Выйти" instead of "Убрать".
    screen->findChild<QToolButton *>(u"remove:"_s + screen->info()->members.first().email)->click();
    QTRY_VERIFY(openDialog<QDialog>());
    QVERIFY(clickInDialog(u"Выйти"_s));
    // For the one who left the group is gone, so the screen closes with the same result as after
    // deleting it.
    QCOMPARE(await(std::move(result)), QVariant(u"deleted"_s));
    // The body is compared byte for byte, so key order counts. The actor keeps the spelling given
    // to the screen, while the member's address is the one the server sent.
    QCOMPARE(
        env.server.lastRequest(u"/chats/5/members"_s)->body,
        QByteArray(R"({"actorEmail":"Admin@quilmo.local","email":"admin@quilmo.local","action":"remove"})"));
}

void TestGroupChats::removingOtherReloads()
{
    env.server.on("POST", u"/chats/5/members"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    GroupInfoScreen *screen = shownInfo();
    auto result = navigator->pushForResult(screen);
    QTRY_VERIFY(screen->info());
    const auto loadsBefore = env.server.requestsTo(u"/chats/5/info"_s).size();
    QSignalSpy loaded(screen, &GroupInfoScreen::loaded);
    screen->findChild<QToolButton *>(u"remove:"_s + screen->info()->members.at(1).email)->click();
    QTRY_VERIFY(openDialog<QDialog>());
    QVERIFY(clickInDialog(u"Убрать"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), TestTime::ceilingMs());
    // A removal is followed by exactly one reload, and the screen stays on top, unlike after
    // leaving.
    QCOMPARE(env.server.requestsTo(u"/chats/5/info"_s).size(), loadsBefore + 1);
    QCOMPARE(navigator->top(), screen);
    // The back arrow hands "changed" over.
    for (QToolButton *button : screen->findChildren<QToolButton *>())
        if (button->toolTip() == u"Назад")
            button->click();
    QCOMPARE(await(std::move(result)), QVariant(u"changed"_s));
}

void TestGroupChats::droppedChangeIsReadBack_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("member removed") << u"/chats/5/members"_s;
    QTest::newRow("group deleted") << u"/chats/5/delete"_s;
}

// The server makes the change and the connection drops before its answer: the group (or the chat list) read
// back shows it, the change is said done, and it went once.
void TestGroupChats::droppedChangeIsReadBack()
{
    QFETCH(QString, path);
    // Shared ownership, because both handlers use the flag and stay registered on the server after
    // this function returns.
    auto stored = std::make_shared<bool>(false);
    env.server.on("POST", path, [this, stored](const Request &request) {
        *stored = true;
        // Rebuilds the member list without the address in the request, so a later load shows the
        // change even though its answer never arrived.
        QJsonArray members;
        for (const QJsonValue &member : info.value(u"members"_s).toArray())
            if (member[u"email"_s] != request.json().value(u"email"_s))
                members.append(member);
        info.insert(u"members"_s, members);
        return Answer::cutShort({});
    });
    // Lists the group until the change is stored. Its absence here is what shows that a deletion
    // took effect.
    env.server.on("GET", u"/chats"_s, [stored](const Request &) {
        QJsonArray chats;
        if (!*stored)
            chats.append(QJsonObject{{u"id"_s, 5}, {u"kind"_s, u"group"_s}, {u"title"_s, u"Цех"_s}});
        return Answer::json(QJsonObject{{u"chats"_s, chats}, {u"contacts"_s, QJsonArray{}}});
    });
    GroupInfoScreen *screen = shownInfo();
    auto result = navigator->pushForResult(screen);
    QTRY_VERIFY(screen->info());
    const bool removal = path.endsWith(u"/members"_s);
    if (removal) {
        screen->findChild<QToolButton *>(u"remove:"_s + screen->info()->members.at(1).email)->click();
        QTRY_VERIFY(openDialog<QDialog>());
        QVERIFY(clickInDialog(u"Убрать"_s));
        QTRY_COMPARE_WITH_TIMEOUT(shownToast(screen), QString::fromUtf8(Api::kActionDone),
                                  TestTime::ceilingMs());
        // Three members less the removed one, as read back from the server.
        QTRY_COMPARE(screen->info()->members.size(), 2);
    } else {
        screen->findChild<QPushButton *>(u"deleteGroup"_s)->click();
        QTRY_VERIFY(openDialog<QDialog>());
        QVERIFY(clickInDialog(u"Удалить группу"_s));
        QCOMPARE(await(std::move(result)), QVariant(u"deleted"_s));
    }
    // A dropped connection must not make the client send the change again: the server has already
    // carried it out.
    QCOMPARE(env.server.requestsTo(path).size(), 1);
}

// While a change of the group is out, the group opened again shows it under way and starts nothing.
void TestGroupChats::changeOutHoldsEveryScreen()
{
    // The answer is kept back under this label until release(), which leaves the change under way
    // for as long as the test needs.
    env.server.on("POST", u"/chats/5/members"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}}).held(u"members"_s));
    GroupInfoScreen *screen = shownInfo();
    navigator->push(screen);
    QTRY_VERIFY(screen->info());
    // Copied, because the address is needed after the screen may have loaded the group again.
    const QString other = screen->info()->members.at(1).email;
    screen->findChild<QToolButton *>(u"remove:"_s + other)->click();
    QTRY_VERIFY(openDialog<QDialog>());
    QVERIFY(clickInDialog(u"Убрать"_s));
    // Once the server has the request, the change is surely out before the second screen opens.
    QTRY_COMPARE(env.server.requestsTo(u"/chats/5/members"_s).size(), 1);
    QVERIFY(screen->busy());
    auto *again = new GroupInfoScreen(5, kMe);
    navigator->push(again);
    QTRY_VERIFY(again->info());
    QTRY_VERIFY(again->findChild<QToolButton *>(u"remove:"_s + other));
    // The second screen sent nothing itself, so its busy state comes from the change started on
    // the first one.
    QVERIFY(again->busy());
    QVERIFY(!again->findChild<QToolButton *>(u"remove:"_s + other)->isEnabled());
    // Exactly one answer was being held, and letting it go must free the second screen as well.
    QCOMPARE(env.server.release(u"members"_s), 1);
    QTRY_VERIFY(!again->busy());
    QTRY_VERIFY(again->findChild<QToolButton *>(u"remove:"_s + other)->isEnabled());
    QCOMPARE(env.server.requestsTo(u"/chats/5/members"_s).size(), 1);
}

// Creates the application object that widgets need and runs the tests. The .moc include below is
// required because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestGroupChats)
#include "tst_group_chats.moc"
