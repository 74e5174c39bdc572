/*
 * Sends one key to one focused widget per data row and checks where the focus ends up, whether the
 * button was clicked and that the text box stayed empty. The rules are installed on the
 * application once, before the rows run, while the screen is built afresh for each row. Rows name
 * widgets by object name, so the names set in keys() must match those in keys_data().
 */
#include "core/ui/keyboard_rules.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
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
};

// A screen of a title, a scroll area around a text box and a field, and a button: each key does what a person
// at the keyboard expects of it.
void TestKeyboardRules::keys_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("lands");
    QTest::addColumn<bool>("pressed");
    QTest::newRow("Tab passes the scroll area to its first field")
        << u"title"_s << Qt::Key_Tab << u"note"_s << false;
    QTest::newRow("Tab leaves a text box") << u"note"_s << Qt::Key_Tab << u"amount"_s << false;
    QTest::newRow("Shift+Tab passes the scroll area back")
        << u"note"_s << Qt::Key_Backtab << u"title"_s << false;
    QTest::newRow("Enter presses the button in focus") << u"send"_s << Qt::Key_Return << u"send"_s << true;
    QTest::newRow("Enter in a field presses nothing")
        << u"amount"_s << Qt::Key_Return << u"amount"_s << false;
}

void TestKeyboardRules::keys()
{
    QFETCH(QString, from);
    QFETCH(Qt::Key, key);
    QFETCH(QString, lands);
    QFETCH(bool, pressed);
    // A plain QWidget, not a QDialog, so no dialog default button can answer Enter typed in a
    // field.
    QWidget screen;
    auto *column = new QVBoxLayout(&screen);
    auto *title = new QLineEdit;
    title->setObjectName(u"title"_s);
    column->addWidget(title);
    auto *scroll = new QScrollArea;
    // Named so that focus stopping on the scroll area itself shows up as "form" in the comparison.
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
    auto *send = new QPushButton(u"Отправить"_s);
    send->setObjectName(u"send"_s);
    column->addWidget(send);
    QSignalSpy clicks(send, &QPushButton::clicked);
    screen.show();
    screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));

    auto *start = screen.findChild<QWidget *>(from);
    start->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(start->hasFocus());
    // Qt reports Shift+Tab as Key_Backtab with Shift held, so the modifier is sent along with it.
    QTest::keyClick(start, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), lands);
    QCOMPARE(clicks.size(), pressed ? 1 : 0);
    // A QPlainTextEdit by default takes Tab as a character; the empty text shows that the key
    // moved the focus without also being typed.
    QCOMPARE(note->toPlainText(), QString());
}

QTEST_MAIN(TestKeyboardRules)
#include "tst_keyboard_rules.moc"
