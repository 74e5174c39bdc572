#include "core/ui/keys/keyboard_rules.h"
#include "core/ui/navigator.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestKeyboardRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installKeyboardRules(*qApp); }
    void keys_data();
    void keys();
    void focusChoosesNothing_data();
    void focusChoosesNothing();
    void menuKey_data();
    void menuKey();
    void escapeInASearch_data();
    void escapeInASearch();
};

// A screen of a title, a scroll area around a text box and a field, a grid, a list whose rows open on a
// click, a field built after the window, and a button: each key does what a person at the keyboard expects of
// it.
void TestKeyboardRules::keys_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("lands");
    QTest::addColumn<QString>("acted"); // what the key pressed or opened, if anything
    QTest::newRow("Tab passes the scroll area to its first field")
        << u"title"_s << Qt::Key_Tab << Qt::KeyboardModifiers() << u"note"_s << QString();
    QTest::newRow("Tab leaves a text box")
        << u"note"_s << Qt::Key_Tab << Qt::KeyboardModifiers() << u"amount"_s << QString();
    QTest::newRow("Shift+Tab passes the scroll area back")
        << u"note"_s << Qt::Key_Backtab << Qt::KeyboardModifiers(Qt::ShiftModifier) << u"title"_s
        << QString();
    QTest::newRow("Enter presses the button in focus")
        << u"send"_s << Qt::Key_Return << Qt::KeyboardModifiers() << u"send"_s << u"send"_s;
    QTest::newRow("Enter in a field presses nothing")
        << u"amount"_s << Qt::Key_Return << Qt::KeyboardModifiers() << u"amount"_s << QString();
    QTest::newRow("Tab leaves a grid")
        << u"grid"_s << Qt::Key_Tab << Qt::KeyboardModifiers() << u"rows"_s << QString();
    QTest::newRow("Ctrl+Tab leaves a grid")
        << u"grid"_s << Qt::Key_Tab << Qt::KeyboardModifiers(Qt::ControlModifier) << u"rows"_s << QString();
    QTest::newRow("Shift+Tab leaves a grid")
        << u"grid"_s << Qt::Key_Backtab << Qt::KeyboardModifiers(Qt::ShiftModifier) << u"amount"_s
        << QString();
    QTest::newRow("Tab reaches a field built after the window where it stands")
        << u"rows"_s << Qt::Key_Tab << Qt::KeyboardModifiers() << u"late"_s << QString();
    QTest::newRow("Shift+Tab reaches it back from the button below it")
        << u"send"_s << Qt::Key_Backtab << Qt::KeyboardModifiers(Qt::ShiftModifier) << u"late"_s << QString();
    QTest::newRow("Enter opens a row that opens on a click")
        << u"rows"_s << Qt::Key_Return << Qt::KeyboardModifiers() << u"rows"_s << u"Первая"_s;
}

void TestKeyboardRules::keys()
{
    QFETCH(QString, from);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, lands);
    QFETCH(QString, acted);
    QWidget screen;
    auto *column = new QVBoxLayout(&screen);
    auto *title = new QLineEdit;
    title->setObjectName(u"title"_s);
    column->addWidget(title);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"form"_s);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *inner = new QVBoxLayout(content);
    auto *note = new QPlainTextEdit;
    note->setObjectName(u"note"_s);
    inner->addWidget(note);
    auto *amount = new QLineEdit;
    amount->setObjectName(u"amount"_s);
    inner->addWidget(amount);
    scroll->setWidget(content);
    column->addWidget(scroll);
    // A grid as Qt makes it walks its cells with Tab.
    auto *grid = new QTableView;
    grid->setObjectName(u"grid"_s);
    grid->setModel(new QStandardItemModel(2, 2, grid));
    column->addWidget(grid);
    // A list that takes no focus of its own, its rows opened by a click only.
    auto *rows = new QListView;
    rows->setObjectName(u"rows"_s);
    rows->setFocusPolicy(Qt::NoFocus);
    rows->setModel(new QStringListModel({u"Первая"_s, u"Вторая"_s}, rows));
    QStringList done;
    connect(rows, &QListView::clicked, rows,
            [&done](const QModelIndex &index) { done << index.data().toString(); });
    column->addWidget(rows);
    auto *send = new QPushButton(u"Отправить"_s);
    send->setObjectName(u"send"_s);
    connect(send, &QPushButton::clicked, send, [&done] { done << u"send"_s; });
    column->addWidget(send);
    screen.show();
    screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    // A field filled in by a read that came after the window was made, placed above the button.
    auto *late = new QLineEdit;
    late->setObjectName(u"late"_s);
    column->insertWidget(column->indexOf(send), late);
    late->show();

    auto *start = screen.findChild<QWidget *>(from);
    start->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(start->hasFocus());
    QTest::keyClick(start, key, modifiers);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), lands);
    QCOMPARE(done.join(u','), acted);
    QCOMPARE(note->toPlainText(), QString());
}

// Rows chosen several at once (invoices to pay) are not chosen by the focus arriving: the first row becomes
// the one the keyboard stands on, and the choice stays empty. A heading above the rows (a section's title,
// which takes no click) is passed over.
void TestKeyboardRules::focusChoosesNothing_data()
{
    QTest::addColumn<bool>("heading");
    QTest::addColumn<int>("current");
    QTest::newRow("rows alone") << false << 0;
    QTest::newRow("under a heading") << true << 1;
}

void TestKeyboardRules::focusChoosesNothing()
{
    QFETCH(bool, heading);
    QFETCH(int, current);
    QWidget screen;
    auto *column = new QVBoxLayout(&screen);
    auto *before = new QLineEdit;
    column->addWidget(before);
    auto *grid = new QTableView;
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *rows = new QStandardItemModel(3, 2, grid);
    if (heading) {
        auto *title = new QStandardItem(u"ПЕРЕПИСКИ"_s);
        title->setFlags(Qt::NoItemFlags);
        rows->setItem(0, 0, title);
    }
    grid->setModel(rows);
    connect(grid, &QTableView::clicked, grid, [] {});
    column->addWidget(grid);
    screen.show();
    screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    before->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(before->hasFocus());

    QTest::keyClick(before, Qt::Key_Tab);
    QTRY_VERIFY(grid->hasFocus());
    QCOMPARE(grid->currentIndex().row(), current);
    QVERIFY(grid->selectionModel()->selectedRows().isEmpty());
}

namespace {

// A card whose right click opens its menu (a task card, a message).
class MenuCard : public QWidget
{
public:
    explicit MenuCard(QStringList *done) : m_done(done) { setFocusPolicy(Qt::TabFocus); }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        *m_done << (rect().contains(event->pos()) ? u"card menu"_s : u"card menu outside"_s);
    }

private:
    QStringList *m_done;
};

} // namespace

// Shift+F10 opens what the right button opens on the control in focus, where it stands: the menu of a card,
// the menu a button asks for, the menu of a list's current row.
void TestKeyboardRules::menuKey_data()
{
    QTest::addColumn<QString>("on");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("done");
    QTest::newRow("a card") << u"card"_s << Qt::KeyboardModifiers(Qt::ShiftModifier) << u"card menu"_s;
    QTest::newRow("a button asking for its menu")
        << u"attach"_s << Qt::KeyboardModifiers(Qt::ShiftModifier) << u"attach menu"_s;
    QTest::newRow("a list's current row")
        << u"rows"_s << Qt::KeyboardModifiers(Qt::ShiftModifier) << u"menu of Вторая"_s;
    QTest::newRow("F10 alone") << u"card"_s << Qt::KeyboardModifiers() << QString();
    QTest::newRow("Ctrl+Shift+F10") << u"card"_s
                                    << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)
                                    << QString();
}

void TestKeyboardRules::menuKey()
{
    QFETCH(QString, on);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, done);
    QStringList menus;
    QWidget screen;
    auto *column = new QVBoxLayout(&screen);
    auto *card = new MenuCard(&menus);
    card->setObjectName(u"card"_s);
    card->setFixedHeight(40);
    column->addWidget(card);
    auto *attach = new QPushButton(u"Прикрепить"_s);
    attach->setObjectName(u"attach"_s);
    attach->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(attach, &QPushButton::customContextMenuRequested, attach,
            [&menus] { menus << u"attach menu"_s; });
    column->addWidget(attach);
    auto *rows = new QListView;
    rows->setObjectName(u"rows"_s);
    rows->setModel(new QStringListModel({u"Первая"_s, u"Вторая"_s, u"Третья"_s}, rows));
    rows->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rows, &QListView::customContextMenuRequested, rows, [rows, &menus](const QPoint &at) {
        menus << u"menu of "_s + rows->indexAt(at).data().toString();
    });
    column->addWidget(rows);
    screen.show();
    screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    rows->setCurrentIndex(rows->model()->index(1, 0));

    auto *target = screen.findChild<QWidget *>(on);
    target->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key_F10, modifiers);
    QCOMPARE(menus.join(u','), done);
}

// Escape in a screen's search field that holds a query clears the query and stays; with the field empty, or
// in a field that is no search, Escape goes back.
void TestKeyboardRules::escapeInASearch_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("depth"); // after the first Escape; the second leaves the screen
    QTest::newRow("a query in a search with a clear button") << u"search"_s << u"proba"_s << 2;
    QTest::newRow("a query in a search with its icon") << u"iconSearch"_s << u"proba"_s << 2;
    QTest::newRow("an empty search") << u"search"_s << QString() << 1;
    QTest::newRow("a field that is no search") << u"title"_s << u"proba"_s << 1;
}

void TestKeyboardRules::escapeInASearch()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, depth);
    Navigator navigator;
    navigator.push(new QWidget);
    auto *screen = new QWidget;
    auto *column = new QVBoxLayout(screen);
    auto *search = new QLineEdit;
    search->setObjectName(u"search"_s);
    search->setClearButtonEnabled(true);
    column->addWidget(search);
    auto *iconSearch = new QLineEdit;
    iconSearch->setObjectName(u"iconSearch"_s);
    iconSearch->addAction(QIcon(), QLineEdit::LeadingPosition);
    column->addWidget(iconSearch);
    auto *title = new QLineEdit;
    title->setObjectName(u"title"_s);
    column->addWidget(title);
    navigator.push(screen);
    navigator.show();
    navigator.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&navigator));
    auto *edit = screen->findChild<QLineEdit *>(field);
    edit->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, typed);

    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(navigator.depth(), depth);
    if (depth == 1)
        return;
    QCOMPARE(edit->text(), QString());
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(navigator.depth(), 1);
}

QTEST_MAIN(TestKeyboardRules)
#include "tst_keyboard_rules.moc"
