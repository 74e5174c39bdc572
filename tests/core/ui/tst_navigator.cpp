#include "core/ui/navigator.h"

#include <QPointer>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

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
};

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
