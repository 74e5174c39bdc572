/*
 * Checks the memo search. MemoSearchTexts::of() turns a memo into a list of lower-cased texts,
 * memoSearchNeedle() prepares the typed query, and memoMatches() looks for the one in the other.
 * One MemoSearchTexts object can serve a whole list and reuse its work, so the tests compare it
 * with a fresh object per memo. Some checks rely on fixed positions in the list, which must change
 * together with it.
 */
#include "hr/memo_search.h"
#include "shared/money.h"

#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestMemoSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matches_data();
    void matches();
    void sharedAcrossList();
    void lowerCaseAsQt();
};

void TestMemoSearch::matches_data()
{
    QTest::addColumn<QJsonObject>("memo");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("found");
    const QJsonObject premium{{u"kind"_s, u"premium"_s},
                              {u"empFio"_s, u"Петров Пётр"_s},
                              {u"empDept"_s, u"Сварка"_s},
                              {u"reason"_s, u"за план"_s},
                              {u"amount"_s, 1500.5},
                              {u"createdBy"_s, u"HR@q"_s},
                              {u"names"_s, QJsonObject{{u"hr@q"_s, u"Кадровик Анна"_s}}}};
    const QJsonObject rate{{u"kind"_s, u"rate_up"_s}, {u"newRate"_s, 87500}, {u"status"_s, u"returned"_s}};
    // A query of blanks only is trimmed to nothing and finds the memo.
    QTest::newRow("empty query") << premium << u"  "_s << true;
    QTest::newRow("name with capitals and blanks") << premium << u" ПЕТРОВ "_s << true;
    QTest::newRow("department") << premium << u"свар"_s << true;
    QTest::newRow("reason") << premium << u"план"_s << true;
    QTest::newRow("kind title") << premium << u"премировании"_s << true;
    QTest::newRow("status label") << rate << u"доработку"_s << true;
    QTest::newRow("amount as shown") << premium << u"1 500,50"_s << true;
    QTest::newRow("500 in the amount") << premium << u"500"_s << true;
    QTest::newRow("new rate as shown") << rate << u"87 500"_s << true;
    // The search sees the sum as it is shown, "87 500,00" with a blank, so "87500" is not found in
    // it, while "500" is found inside "1 500,50".
    QTest::newRow("digits split by the thousands blank") << rate << u"87500"_s << false;
    QTest::newRow("author's display name") << premium << u"анна"_s << true;
    // The author is searchable by the name shown. The address takes part only when there is no
    // name for it, so "hr@q" does not find Анна's memo.
    QTest::newRow("author's e-mail hidden by the name") << premium << u"hr@q"_s << false;
    QTest::newRow("author without a name") << rate << u"@"_s << false;
    QTest::newRow("no texts across fields") << premium << u"петр сварка"_s << false;
    QTest::newRow("nothing") << premium << u"слесарь"_s << false;
}

void TestMemoSearch::matches()
{
    QFETCH(QJsonObject, memo);
    QFETCH(QString, query);
    QFETCH(bool, found);
    QCOMPARE(memoMatches(MemoSearchTexts().of(HrMemo::fromJson(memo)), memoSearchNeedle(query)), found);
}

// Texts shared across a list's memos are those each memo gives alone: equal inputs, equal texts, and no memo
// picks up another's author name or sum.
void TestMemoSearch::sharedAcrossList()
{
    // The memos nearly collide: the same address has two names and then none, and 0 and -0.001 or
    // 1500 and 1500.004 differ by less than a kopeck. A cache with too coarse a key would give one
    // memo the texts of another.
    QList<HrMemo> memos;
    for (const QJsonObject &json :
         {QJsonObject{{u"empFio"_s, u"Петров Пётр"_s},
                      {u"createdBy"_s, u"hr@q"_s},
                      {u"amount"_s, 0.0},
                      {u"names"_s, QJsonObject{{u"hr@q"_s, u"Кадровик Анна"_s}}}},
          QJsonObject{{u"empFio"_s, u"ПЕТРОВ ПЁТР"_s},
                      {u"createdBy"_s, u"hr@q"_s},
                      {u"amount"_s, -0.001},
                      {u"names"_s, QJsonObject{{u"hr@q"_s, u"Другая Мария"_s}}}},
          QJsonObject{{u"empFio"_s, u"Петров Пётр"_s},
                      {u"createdBy"_s, u"HR@Q"_s},
                      {u"kind"_s, u"rate_up"_s},
                      {u"status"_s, u"done"_s},
                      {u"amount"_s, 1500},
                      {u"newRate"_s, 1500}},
          QJsonObject{{u"kind"_s, u"deduction"_s}, {u"status"_s, u"returned"_s}, {u"amount"_s, 1500.004}}})
        memos << HrMemo::fromJson(json);
    // Set on the field after reading, so the test does not depend on whether JSON keeps the sign
    // of zero.
    memos[0].amount = -0.0;
    MemoSearchTexts shared;
    for (const HrMemo &memo : memos)
        QCOMPARE(shared.of(memo), MemoSearchTexts().of(memo));
    // Asked again once the shared object has seen every memo, so a name remembered by address
    // alone would show up here. The author's name is the last text.
    QCOMPARE(shared.of(memos[1]).last(), u"другая мария"_s);
    // -0 and 0 are one key of a hash of doubles; the sums are written as moneyFull writes each.
    QCOMPARE(shared.of(memos[0]).mid(5, 2), (QStringList{moneyFull(-0.0), moneyFull(0.0)}));
}

// The search texts are lower-cased as Qt does it, for every character of the alphabets taken the short way
// and for texts that hold others.
void TestMemoSearch::lowerCaseAsQt()
{
    QString every;
    for (char16_t c = 1; c < 0x2100; ++c) {
        if (!QChar::isSurrogate(c))
            every += QChar(c);
    }
    // The Kelvin sign, U+212A, lies above the range of the loop, which ends at U+20FF, and
    // lower-cases to a plain Latin k. The null text covers a field with nothing in it.
    const QStringList texts{every, u"ЁЖИК Ѐ Џ «Премия» — № 5, ПЛАН 110%"_s, u"Straße İSTANBUL ΣΟΦΙΑ"_s,
                            u"Kelvin \u212A"_s, QString()};
    for (const QString &text : texts) {
        HrMemo memo;
        memo.reason = text;
        memo.empFio = text;
        const QStringList found = MemoSearchTexts().of(memo);
        QCOMPARE(found.at(0), text.toLower());
        QCOMPARE(found.at(2), text.toLower());
    }
    // One character at a time, so that none hides behind another that sends the text to Qt.
    for (char16_t c = 1; c < 0x2100; ++c) {
        if (QChar::isSurrogate(c))
            continue;
        HrMemo memo;
        // The capital Я makes lower-casing visible even when the character before it has no case.
        // Blanks are among the characters tried, so the texts must also stay untrimmed.
        memo.reason = QString(QChar(c)) + u"Я"_s;
        QCOMPARE(MemoSearchTexts().of(memo).at(2), memo.reason.toLower());
    }
}

QTEST_MAIN(TestMemoSearch)
#include "tst_memo_search.moc"
