#include "core/ui/navigator.h"

#include "core/ui/keys/first_stop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A screen of a back arrow in its title bar, a field and a button, in that order of Tab.
struct Screen
{
    QWidget *widget = new QWidget;
    QToolButton *back = new QToolButton;
    QLineEdit *field = new QLineEdit;
    QToolButton *button = new QToolButton;

    explicit Screen(bool withField = true)
    {
        auto *bar = new QWidget;
        markChrome(bar);
        (new QVBoxLayout(bar))->addWidget(back);
        auto *column = new QVBoxLayout(widget);
        column->addWidget(bar);
        column->addWidget(field);
        column->addWidget(button);
        field->setVisible(withField);
    }
};

// A control that takes Escape itself (an open choice of its own).
class KeepsEscape : public QLineEdit
{
protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            event->accept();
        else
            QLineEdit::keyPressEvent(event);
    }
};

} // namespace

class TestNavigator : public QObject
{
    Q_OBJECT

    // Awaits a pushed screen the way a screen does: records the result, and whether the awaiting screen was
    // still there to act on it.
    static QCoro::Task<> awaitPushed(Navigator *navigator, QWidget *waiter, QWidget *screen,
                                     std::optional<QVariant> *result, bool *waiterAlive)
    {
        QPointer self(waiter);
        *result = co_await navigator->pushForResult(screen);
        *waiterAlive = bool(self);
    }

private Q_SLOTS:
    void popHandsTheResultBack()
    {
        Navigator navigator;
        auto *below = new QWidget;
        navigator.push(below);
        std::optional<QVariant> result;
        bool alive = false;
        awaitPushed(&navigator, below, new QWidget, &result, &alive);
        QCOMPARE(navigator.depth(), 2);
        navigator.pop(u"changed"_s);
        QTRY_VERIFY(result.has_value());
        QCOMPARE(result->toString(), u"changed"_s);
        QVERIFY(alive);
        QCOMPARE(navigator.depth(), 1);
    }

    void goingAwayEndsEveryWait()
    {
        auto navigator = std::make_unique<Navigator>();
        auto *root = new QWidget;
        navigator->push(root);
        auto *middle = new QWidget;
        std::optional<QVariant> rootResult;
        std::optional<QVariant> middleResult;
        bool rootAlive = true;
        bool middleAlive = true;
        awaitPushed(navigator.get(), root, middle, &rootResult, &rootAlive);
        awaitPushed(navigator.get(), middle, new QWidget, &middleResult, &middleAlive);
        QCOMPARE(navigator->depth(), 3);
        navigator.reset();
        // Both waits end at once, with no result, and neither waiting screen is left to act on it.
        QVERIFY(rootResult.has_value());
        QVERIFY(middleResult.has_value());
        QVERIFY(!rootResult->isValid());
        QVERIFY(!middleResult->isValid());
        QVERIFY(!rootAlive);
        QVERIFY(!middleAlive);
    }

    // A screen opens with the focus on its first stop outside the title bar that is no button nor a scroll
    // area around stops, or on itself when it has none: Enter or Space at once never leaves nor acts.
    void screenOpensWhereOneWorks()
    {
        Navigator navigator;
        navigator.resize(400, 300);
        navigator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));
        const Screen root;
        navigator.push(root.widget);
        QCOMPARE(navigator.focusWidget(), root.field);
        const Screen buttonsOnly(false);
        navigator.push(buttonsOnly.widget);
        QCOMPARE(navigator.focusWidget(), buttonsOnly.widget);
        // A hub: its tiles in a scroll area, which takes the focus itself as Qt makes it and shows it
        // nowhere.
        const Screen hub(false);
        auto *scroll = new QScrollArea;
        auto *tiles = new QWidget;
        auto *tile = new QWidget;
        tile->setFocusPolicy(Qt::StrongFocus);
        (new QVBoxLayout(tiles))->addWidget(tile);
        scroll->setWidget(tiles);
        hub.widget->layout()->addWidget(scroll);
        navigator.push(hub.widget);
        QCOMPARE(navigator.focusWidget(), tile);
    }

    // A screen that opens on a spinner, its field shown once what it read comes, gets the focus there then;
    // unless the person pressed a key meanwhile, whose focus it leaves where it is.
    void screenReadingFirstTakesTheFocusOnceItsFieldShows_data()
    {
        QTest::addColumn<bool>("keyMeanwhile");
        QTest::newRow("nothing pressed") << false;
        QTest::newRow("a key pressed meanwhile") << true;
    }
    void screenReadingFirstTakesTheFocusOnceItsFieldShows()
    {
        QFETCH(bool, keyMeanwhile);
        Navigator navigator;
        navigator.resize(400, 300);
        navigator.show();
        QVERIFY(QTest::qWaitForWindowActive(&navigator));
        navigator.push(new QWidget);
        const Screen reading(false);
        navigator.push(reading.widget);
        QCOMPARE(navigator.focusWidget(), reading.widget);
        if (keyMeanwhile)
            QTest::keyClick(reading.widget, Qt::Key_Shift);
        reading.field->show();
        if (keyMeanwhile) {
            QCoreApplication::processEvents();
            QCOMPARE(navigator.focusWidget(), reading.widget);
        } else {
            QTRY_COMPARE(navigator.focusWidget(), reading.field);
        }
    }

    // Escape that no control takes goes back one step, and the focus returns to the control that opened the
    // screen; a control that takes Escape itself keeps the screen.
    void escapeGoesBackToTheOpener()
    {
        Navigator navigator;
        navigator.resize(400, 300);
        navigator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));
        const Screen root;
        navigator.push(root.widget);
        root.button->setFocus();
        const Screen next;
        auto *keeps = new KeepsEscape;
        next.widget->layout()->addWidget(keeps);
        navigator.push(next.widget);
        QCOMPARE(navigator.focusWidget(), next.field);
        QTest::keyClick(keeps, Qt::Key_Escape);
        QCOMPARE(navigator.depth(), 2);
        QTest::keyClick(next.field, Qt::Key_Escape);
        QCOMPARE(navigator.depth(), 1);
        QCOMPARE(navigator.focusWidget(), root.button);
        // The root is never left by Escape.
        QTest::keyClick(root.button, Qt::Key_Escape);
        QCOMPARE(navigator.depth(), 1);
    }

    void focusThatGoesAwayStaysOnTheScreen_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("the card is deleted") << true;
        QTest::newRow("the card is hidden") << false;
    }

    // An action on a card takes the card away with the control in focus (a block moved on, a request
    // approved): the focus goes where one works on the screen, never to the title bar's back arrow, which
    // the next Enter would press.
    void focusThatGoesAwayStaysOnTheScreen()
    {
        QFETCH(bool, deleted);
        Navigator navigator;
        navigator.resize(400, 300);
        navigator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));
        const Screen root;
        auto *card = new QWidget;
        auto *act = new QToolButton(card);
        root.widget->layout()->addWidget(card);
        navigator.push(root.widget);
        act->setFocus(Qt::TabFocusReason);
        QCOMPARE(navigator.focusWidget(), act);
        if (deleted)
            delete card;
        else
            card->hide();
        QTRY_COMPARE(QApplication::focusWidget(), root.field);
    }
};

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
