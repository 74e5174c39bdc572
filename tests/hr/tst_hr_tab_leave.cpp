/*
 * Checks what hrLeaveQuestion asks when one day of an employee's timesheet changes. It is given
 * the leave period open at that time, the employee's name, the day, the new mark and the day and
 * night hours, and returns a kind with its texts. The cases table keeps the day at 2026-03-10 and
 * varies the period, the mark and the day hours, while notice covers the buttons and the longer
 * warning. Nothing here needs a window or a server, so the test runs without a GUI.
 */
#include "hr/hr_tab_leave.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Kind = HrLeaveQuestion::Kind;

// Kind travels through QVariant in the data table, so addColumn and QFETCH need it known to the
// meta-type system.
Q_DECLARE_METATYPE(HrLeaveQuestion::Kind)

class TestHrTabLeave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cases_data();
    void cases();
    void notice();
};

void TestHrTabLeave::cases_data()
{
    QTest::addColumn<QString>("openKind");
    QTest::addColumn<QString>("openStart");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<double>("hours");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    const QString fio = u"Иванов И. И."_s;
    QTest::newRow("1: same kind open")
        << u"Б"_s << u"2026-03-02"_s << u"Б"_s << 0.0 << Kind::None << QString() << QString();
    QTest::newRow("2: sick leave opens")
        << QString() << QString() << u"Б"_s << 0.0 << Kind::YesNo << u"Открыть сотруднику больничный лист?"_s
        << fio + u"\n\nс 10.03.2026"_s;
    QTest::newRow("2: vacation opens") << QString() << QString() << u"О"_s << 0.0 << Kind::YesNo
                                       << u"Сотрудник уходит в отпуск?"_s << fio + u"\n\nс 10.03.2026"_s;
    // An open period and a mark of the other kind make one question: the old period ends and the
    // new one starts on the same day.
    QTest::newRow("3: sick leave into vacation")
        << u"Б"_s << u"2026-03-02"_s << u"О"_s << 0.0 << Kind::YesNo << u"Сменить больничный на отпуск?"_s
        << fio + u"\n\nБольничный с 02.03.2026 будет закрыт этим днём, и с него же откроется новый период."_s;
    QTest::newRow("4: works in a sick leave")
        << u"Б"_s << u"2026-03-02"_s << QString() << 8.0 << Kind::Close
        << u"Закрыть больничный лист для сотрудника?"_s << fio + u"\n\nБольничный открыт с 02.03.2026."_s;
    QTest::newRow("4: works in a vacation")
        << u"О"_s << u"2026-03-02"_s << QString() << 8.0 << Kind::Close << u"Сотрудник вышел с отпуска?"_s
        << fio + u"\n\nОтпуск открыт с 02.03.2026."_s;
    // The period starts on 2026-03-10, the very day being emptied, so no mark and 0 hours lead to
    // Erase. The next row differs only in the start, 2026-03-02, and asks nothing.
    QTest::newRow("5: erasing the first day")
        << u"О"_s << u"2026-03-10"_s << QString() << 0.0 << Kind::Erase << u"Закрыть отпуск?"_s
        << fio + u"\n\nВы стираете день, с которого отпуск начался. Если оставить период открытым, он "
                 u"повиснет без "
                 u"отметки в табеле."_s;
    QTest::newRow("6: erasing a later day")
        << u"О"_s << u"2026-03-02"_s << QString() << 0.0 << Kind::None << QString() << QString();
    // Not each new mark ends an open period: this one leaves the sick leave open without a
    // question, where the vacation mark above asks.
    QTest::newRow("6: business trip")
        << u"Б"_s << u"2026-03-02"_s << u"К9"_s << 0.0 << Kind::None << QString() << QString();
    QTest::newRow("6: work without a period")
        << QString() << QString() << QString() << 8.0 << Kind::None << QString() << QString();
    // The period starts on the 20th, after the day asked about, so 8 hours worked on the 10th do
    // not touch it.
    QTest::newRow("a day before a later period asks nothing")
        << u"Б"_s << u"2026-03-20"_s << QString() << 8.0 << Kind::None << QString() << QString();
}

void TestHrTabLeave::cases()
{
    QFETCH(QString, openKind);
    QFETCH(QString, openStart);
    QFETCH(QString, mark);
    QFETCH(double, hours);
    QFETCH(Kind, kind);
    QFETCH(QString, title);
    QFETCH(QString, text);
    const HrLeaveOpen open{openKind, openStart};
    // A null pointer stands for "no period open", which the rows express by leaving openKind
    // empty.
    const HrLeaveQuestion q = hrLeaveQuestion(openKind.isEmpty() ? nullptr : &open, u"Иванов И. И."_s,
                                              u"2026-03-10"_s, mark, hours, 0);
    QCOMPARE(q.kind, kind);
    QCOMPARE(q.title, title);
    QCOMPARE(q.text, text);
    QVERIFY(q.action.isEmpty());
}

void TestHrTabLeave::notice()
{
    const HrLeaveOpen open{u"Б"_s, u"2026-03-02"_s};
    // The day hours are 0 and the mark is empty, so the 4 night hours alone make this a day of
    // work during the sick leave.
    const HrLeaveQuestion q = hrLeaveQuestion(&open, u"Иванов"_s, u"2026-03-10"_s, {}, 0, 4);
    QCOMPARE(q.yes, u"Да, закрыть"_s);
    QCOMPARE(q.no, u"Нет, ещё не вышел"_s);
    QCOMPARE(q.notice,
             u"Иванов, 10.03.2026\n\nЧеловек работает, оставаясь в состоянии «больничный».\n\nДневные "
             u"часы — по ставке ×1,5.\nНочные часы — по ставке ×3.\n\nТак будет и в следующие дни, пока "
             u"больничный не закроют."_s);
}

QTEST_GUILESS_MAIN(TestHrTabLeave)
#include "tst_hr_tab_leave.moc"
