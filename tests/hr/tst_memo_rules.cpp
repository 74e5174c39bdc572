/*
 * Checks the memo rules that need no server: which buttons a user gets, what the form complains
 * about, and how sums and the deletion question are worded. The rows of each data function go
 * through one test body that builds a memo or a draft and calls the rule. Expected buttons are
 * coded as a short string, and an accepted form as an empty message. The rows depend on the fixed
 * sums, name and author that memoOf() fills in.
 */
#include "hr/memo_rules.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const auto kMe = u"hr@quilmo.local"_s;

// Both amount and newRate are filled whatever the kind, so a text that took the wrong one of them
// would show the wrong sum. The default author is the current user.
HrMemo memoOf(const QString &kind, const QString &status, const QString &author = kMe)
{
    HrMemo m;
    m.kind = kind;
    m.status = status;
    m.createdBy = author;
    m.empFio = u"Орлов Илья"_s;
    m.amount = 1500.5;
    m.newRate = 87500;
    m.fromDate = u"2026-03-01"_s;
    return m;
}

} // namespace

class TestMemoRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void actions_data();
    void actions();
    void formCheck_data();
    void formCheck();
    void shownTexts_data();
    void shownTexts();
};

void TestMemoRules::actions_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("mine");
    QTest::addColumn<bool>("canSign");
    QTest::addColumn<bool>("canDelete");
    // The letters must stand in the order s, e, d, because actions() appends them in that order
    // and compares the whole string.
    QTest::addColumn<QString>("buttons"); // s: sign and reject, e: edit, d: delete
    QTest::newRow("signer, under approval") << u"approval"_s << false << true << false << u"s"_s;
    // Any status other than done and returned is open for signing, so a status this client does
    // not know still offers the signature.
    QTest::newRow("signer, unknown status reads as approval")
        << u"archived"_s << false << true << false << u"s"_s;
    QTest::newRow("signer, done") << u"done"_s << false << true << false << QString();
    QTest::newRow("signer, another's returned") << u"returned"_s << false << true << false << QString();
    // Having written the memo gives rights only while it is returned: the author may then edit and
    // delete it without canDelete, but has no button for the same memo under approval.
    QTest::newRow("author, own returned") << u"returned"_s << true << false << false << u"ed"_s;
    QTest::newRow("author, own under approval") << u"approval"_s << true << false << false << QString();
    QTest::newRow("deleter, done") << u"done"_s << false << false << true << u"d"_s;
    QTest::newRow("deleter and signer, approval") << u"approval"_s << false << true << true << u"sd"_s;
    // Even with both rights there is no signature on a returned memo, so the result is "ed" and
    // not "sed".
    QTest::newRow("everything, own returned") << u"returned"_s << true << true << true << u"ed"_s;
    QTest::newRow("nobody") << u"approval"_s << false << false << false << QString();
}

void TestMemoRules::actions()
{
    QFETCH(QString, status);
    QFETCH(bool, mine);
    QFETCH(bool, canSign);
    QFETCH(bool, canDelete);
    QFETCH(QString, buttons);
    // The author matches whatever the case and the blanks around the e-mail.
    const HrMemo memo =
        memoOf(u"premium"_s, status, mine ? u"  HR@Quilmo.local "_s : u"admin@quilmo.local"_s);
    const MemoRights rights{kMe, canSign, canDelete};
    const MemoActions a = memoActions(memo, rights);
    QString got;
    if (a.sign)
        got += u's';
    if (a.edit)
        got += u'e';
    if (a.remove)
        got += u'd';
    QCOMPARE(got, buttons);
    // The visibility rule has to agree with the buttons themselves; otherwise an empty menu could
    // be offered or a usable one hidden.
    QCOMPARE(memoActionsVisible(memo, rights), !buttons.isEmpty());
}

void TestMemoRules::formCheck_data()
{
    QTest::addColumn<QString>("kind");
    // Values in this column are written 0LL and 5LL because Qt Test requires a row's value to have
    // exactly the column's type, and a plain int would not match qint64.
    QTest::addColumn<qint64>("empId");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("newRate");
    QTest::addColumn<QString>("fromDate");
    QTest::addColumn<QString>("message");
    const auto noEmployee = u"Выберите сотрудника."_s;
    const auto noReason = u"Напишите, за что."_s;
    const auto badRate =
        u"Новая ставка набрана непонятно. Можно с пробелами и копейками: 350 или 87 500,50"_s;
    const auto noDate = u"Укажите дату, с которой действует новая ставка."_s;
    const auto badAmount = u"Сумма набрана непонятно. Можно с пробелами и копейками: 1 500 или 1500,50"_s;
    // Everything is missing in this row, yet only the employee is reported. The check stops at the
    // first problem: employee, reason, then the money fields.
    QTest::newRow("no employee first")
        << u"premium"_s << 0LL << QString() << QString() << QString() << QString() << noEmployee;
    // The blanks around the reason are not counted: "  за  " has two letters and is refused, while
    // " ещё " in the next row has three and passes.
    QTest::newRow("reason of two letters")
        << u"premium"_s << 5LL << u"  за  "_s << u"100"_s << QString() << QString() << noReason;
    QTest::newRow("three letters pass")
        << u"premium"_s << 5LL << u" ещё "_s << u"1 500,50"_s << QString() << QString() << QString();
    // The readable rate of 350 does not help a premium, since only the amount counts for it.
    QTest::newRow("premium amount text")
        << u"premium"_s << 5LL << u"план"_s << u"abc"_s << u"350"_s << QString() << badAmount;
    QTest::newRow("deduction amount zero")
        << u"deduction"_s << 5LL << u"план"_s << u"0"_s << QString() << QString() << badAmount;
    // The rate and the date here would satisfy a rate memo, but a kind that is not a rate needs an
    // amount, and that is empty.
    QTest::newRow("unknown kind is a money memo")
        << u"bonus"_s << 5LL << u"план"_s << QString() << u"350"_s << u"2026-01-01"_s << badAmount;
    QTest::newRow("rate ignores a text amount")
        << u"rate_up"_s << 5LL << u"разряд"_s << u"abc"_s << u"87 500,50"_s << u"2026-01-01"_s << QString();
    // A negative rate gets the same message as an unreadable one. The date is valid, so the
    // message can only come from the rate.
    QTest::newRow("rate unreadable") << u"rate_down"_s << 5LL << u"разряд"_s << QString() << u"-5"_s
                                     << u"2026-01-01"_s << badRate;
    QTest::newRow("rate without a day")
        << u"rate_up"_s << 5LL << u"разряд"_s << QString() << u"350"_s << QString() << noDate;
}

void TestMemoRules::formCheck()
{
    QFETCH(QString, kind);
    QFETCH(qint64, empId);
    QFETCH(QString, reason);
    QFETCH(QString, amount);
    QFETCH(QString, newRate);
    QFETCH(QString, fromDate);
    QFETCH(QString, message);
    const HrMemoDraft draft{.kind = kind,
                            .empId = empId,
                            .reason = reason,
                            .amount = amount,
                            .newRate = newRate,
                            .fromDate = fromDate,
                            .payYear = 2026,
                            .payMonth = 3};
    QCOMPARE(memoFormCheck(draft), message);
}

void TestMemoRules::shownTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("fromDate");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("rateWarning");
    // A premium is shown with a plus, a deduction with a minus and a rate without a sign. The
    // deletion question leaves the sign out, as the memo's title already tells the direction.
    QTest::newRow("premium")
        << u"premium"_s << u"approval"_s << QString() << u"+ 1 500,50 ₽"_s
        << u"Служебная записка о премировании: Орлов Илья, 1 500,50 ₽."_s
        << false;
    QTest::newRow("deduction")
        << u"deduction"_s << u"done"_s << QString() << u"− 1 500,50 ₽"_s
        << u"Служебная записка о депремировании: Орлов Илья, 1 500,50 ₽."_s
        << false;
    // The stored 2026-03-01 is shown as 01.03.2026. The list text puts two blanks before "с" and
    // the question only one.
    QTest::newRow("done rate memo warns")
        << u"rate_up"_s << u"done"_s << u"2026-03-01"_s << u"87 500,00 ₽  с 01.03.2026"_s
        << u"Служебная записка о повышении ставки: Орлов Илья, 87 500,00 ₽ "
           u"с "
           u"01.03.2026."_s
        << true;
    QTest::newRow("rate under approval, odd date as stored")
        << u"rate_down"_s << u"approval"_s << u"2024/01/01"_s << u"87 500,00 ₽  с 2024/01/01"_s
        << u"Служебная записка о понижении ставки: Орлов Илья, 87 500,00 ₽ с 2024/01/01."_s
        << false;
}

void TestMemoRules::shownTexts()
{
    QFETCH(QString, kind);
    QFETCH(QString, status);
    QFETCH(QString, fromDate);
    QFETCH(QString, sum);
    QFETCH(QString, question);
    QFETCH(bool, rateWarning);
    HrMemo memo = memoOf(kind, status);
    memo.fromDate = fromDate;
    QCOMPARE(memoSumText(memo), sum);
    QCOMPARE(memoDeleteText(memo), question);
    // The warning is expected just for a rate memo that is done. A finished deduction and a rate
    // still under approval go without it, and the closing line about the journal must be there in
    // each case.
    QCOMPARE(memoDeleteExtra(memo).contains(u"СТАВКА ОСТАНЕТСЯ ИЗМЕНЁННОЙ"), rateWarning);
    QVERIFY(memoDeleteExtra(memo).endsWith(u"В журнале действий останется запись об удалении."));
}

QTEST_GUILESS_MAIN(TestMemoRules)
#include "tst_memo_rules.moc"
