/*
 * Checks how message times become chat rows: dayRows builds the whole list with its keys, while
 * DayBreaks takes the times one by one and tells where a day starts. The first is compared with
 * small lists written out by hand, the second with the pairwise rule sameChatDay over a long run
 * of times.
 */
#include "shared/chat/chat_days.h"

#include <QDateTime>
#include <QtTest>

using namespace Qt::StringLiterals;

// The rows a chat hands its message list: a separator before each new day, a key per row.
class TestChatDays : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void separatorsBeforeEachDay();
    void sharedKeysStillMakeARowEach();
    void noMessagesNoRows();
    void breaksAgreeWithTheDayRule();
};

namespace {

qint64 at(int day, int hour)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0)).toMSecsSinceEpoch();
}

} // namespace

void TestChatDays::separatorsBeforeEachDay()
{
    const DayRows rows = dayRows({at(1, 9), at(1, 18), at(2, 8)}, [](int i) { return QString::number(i); });
    QCOMPARE(rows.rows.size(), 5);
    QCOMPARE(rows.keys.size(), 5);
    const QList<bool> separators{true, false, false, true, false};
    // A separator carries the index of the message it stands before, so 0 and 2 appear twice.
    const QList<int> messages{0, 0, 1, 2, 2};
    for (int row = 0; row < 5; ++row) {
        QCOMPARE(rows.rows.at(row).separator, separators.at(row));
        QCOMPARE(rows.rows.at(row).message, messages.at(row));
    }
    QCOMPARE(rows.keys.at(1), u"msg|0"_s);
    QVERIFY(rows.keys.at(0) != rows.keys.at(3));
}

void TestChatDays::sharedKeysStillMakeARowEach()
{
    const DayRows rows = dayRows({at(1, 9), at(1, 10), at(1, 11)}, [](int) { return u"same"_s; });
    // Repeated keys get a numbered suffix from the second one on, which keeps every row's key
    // unique.
    QCOMPARE(rows.keys, (QStringList{rows.keys.at(0), u"msg|same"_s, u"msg|same#1"_s, u"msg|same#2"_s}));
}

void TestChatDays::noMessagesNoRows()
{
    const DayRows rows = dayRows({}, [](int) { return QString(); });
    QVERIFY(rows.rows.isEmpty());
    QVERIFY(rows.keys.isEmpty());
}

void TestChatDays::breaksAgreeWithTheDayRule()
{
    // Times out of order, missing ones, the last and first moments of days, and a year's days in between.
    QList<qint64> times{at(1, 9), at(1, 23), 0, at(1, 23), at(2, 0), at(1, 12), at(1, 12)};
    const qint64 midnight = QDate(2026, 3, 3).startOfDay().toMSecsSinceEpoch();
    times << midnight - 1 << midnight << midnight + 1 << -5 << midnight;
    // The odd step of 7 hours and 123 ms shifts the time of day as it crosses 400 days.
    for (qint64 t = midnight; t < midnight + 400LL * 86'400'000; t += 7 * 3'600'000 + 123)
        times << t;
    DayBreaks breaks;
    // The object remembers the previous time, so each is passed exactly once and in order.
    for (int i = 0; i < times.size(); ++i)
        QCOMPARE(breaks.startsDay(times.at(i)), i == 0 || !sameChatDay(times.at(i - 1), times.at(i)));
}

QTEST_APPLESS_MAIN(TestChatDays)
#include "tst_chat_days.moc"
