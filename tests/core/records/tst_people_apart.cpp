/*
 * Runs namesTellingApart over a table of people, each a name with an e-mail, and compares the
 * whole list of strings it returns, in input order. The e-mail joins a name only where another
 * entry has the same one.
 */
#include "core/records/people_apart.h"

#include <QtTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(QList<ShownPerson>)

class TestPeopleApart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesakesToldApart_data();
    void namesakesToldApart();
};

void TestPeopleApart::namesakesToldApart_data()
{
    QTest::addColumn<QList<ShownPerson>>("people");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("no namesakes: the names alone")
        << QList<ShownPerson>{{u"Сергей Ковалёв"_s, u"s@x"_s}, {u"Анна Ли"_s, u"a@x"_s}}
        << QStringList{u"Сергей Ковалёв"_s, u"Анна Ли"_s};
    // Matching ignores case and the leading space, but the output keeps the name as given: the
    // third entry becomes " сергей ковалёв (s2@x)".
    QTest::newRow("namesakes in any case and spacing, the others alone")
        << QList<ShownPerson>{{u"Сергей Ковалёв"_s, u"s1@x"_s},
                              {u"Анна Ли"_s, u"a@x"_s},
                              {u" сергей ковалёв"_s, u"s2@x"_s}}
        << QStringList{u"Сергей Ковалёв (s1@x)"_s, u"Анна Ли"_s, u" сергей ковалёв (s2@x)"_s};
    // Both names are blank and would match each other, yet each entry shows its bare e-mail
    // without brackets.
    QTest::newRow("no name: the e-mail, never a namesake")
        << QList<ShownPerson>{{QString(), u"a@x"_s}, {u"  "_s, u"b@x"_s}} << QStringList{u"a@x"_s, u"b@x"_s};
}

void TestPeopleApart::namesakesToldApart()
{
    QFETCH(QList<ShownPerson>, people);
    QFETCH(QStringList, shown);
    QCOMPARE(namesTellingApart(people), shown);
}

QTEST_GUILESS_MAIN(TestPeopleApart)
#include "tst_people_apart.moc"
