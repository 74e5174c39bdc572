/*
 * Checks the table of user rights and the texts made from it, against expected values written out
 * here. The first two tests hold the catalogue's rows, the key list and the two parent and child
 * tables to one another, so a right added in one place but not the others fails. The later ones
 * take a switch to the list of writes it causes, and an AppUser to its summary or shown name.
 * Users are built by userWith, read from JSON or filled in by hand, and the tests share no state.
 * Each data slot feeds its rows to the test of the same name.
 */
#include "admin/access_summary.h"
#include "admin/rights_catalogue.h"
#include "core/records/app_user.h"

#include <QJsonObject>
#include <QSet>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The length is part of the parameter type, so a key added to or taken from kRightKeys stops this
// from compiling until the counts below are brought into line.
QStringList keysOf(const std::array<RightKey, 51> &keys)
{
    QStringList list;
    for (const RightKey &key : keys)
        list << QString::fromLatin1(key.key);
    return list;
}

// rightField gives a pointer to member, and it is null for a name that is not a right, so every
// key in the list must be a known one. The login flag has no such field, which is why it comes as
// a separate argument.
AppUser userWith(const QStringList &on, bool allowed = true)
{
    AppUser user;
    user.allowed = allowed;
    for (const QString &key : on)
        user.*rightField(key) = true;
    return user;
}

} // namespace

class TestRightsCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyRightOnceWithItsCounts();
    void theTwoTablesHoldTheSamePairs();
    void switching_data();
    void switching();
    void summary_data();
    void summary();
    void flagsThatDidNotRead();
    void shownName_data();
    void shownName();
};

void TestRightsCatalogue::everyRightOnceWithItsCounts()
{
    const QStringList all = keysOf(kRightKeys);
    // The array's type fixes its length at 51. A set drops duplicates, so 51 left in it means that
    // no key is repeated.
    QCOMPARE(QSet<QString>(all.cbegin(), all.cend()).size(), 51);
    int sections = 0, subs = 0, singles = 0;
    QStringList rows;
    for (const PanelItem &item : rightsCatalogue()) {
        // The catalogue also holds items that are not rows; they stay out of the counts below.
        if (item.type != PanelItem::Type::Row)
            continue;
        rows << item.key;
        QVERIFY2(rightField(item.key), qPrintable(item.key));
        QVERIFY(!item.label.isEmpty() && !item.hint.isEmpty());
        // The kind stated in a row has to agree with the parent and child tables: a section has
        // children, a sub has a parent, and a single has neither.
        switch (item.kind) {
        case RightKind::Section:
            ++sections;
            QVERIFY(!childrenOf(item.key).isEmpty());
            break;
        case RightKind::Sub:
            ++subs;
            QVERIFY(!parentOf(item.key).isEmpty());
            break;
        case RightKind::Single:
            ++singles;
            QVERIFY(parentOf(item.key).isEmpty() && childrenOf(item.key).isEmpty());
            break;
        }
    }
    // 6 sections, 26 subs and 18 singles make 50 rows, one fewer than the 51 keys. The key left
    // over is kRightWithoutRow.
    QCOMPARE(rows.size(), 50);
    QCOMPARE(QSet<QString>(rows.cbegin(), rows.cend()).size(), 50);
    QCOMPARE(sections, 6);
    QCOMPARE(subs, 26);
    QCOMPARE(singles, 18);
    QVERIFY(!rows.contains(QLatin1StringView(kRightWithoutRow)));
    QVERIFY(all.contains(QLatin1StringView(kRightWithoutRow)));
    // The login flag is not a right, so looking it up gives null.
    QVERIFY(!rightField(u"allowed"));
}

void TestRightsCatalogue::theTwoTablesHoldTheSamePairs()
{
    // 27 children against 26 Sub rows: the extra one is the right without a row, which has a
    // parent all the same and goes off with it.
    QCOMPARE(rightParent().size(), 27);
    QCOMPARE(rightChildren().size(), 6);
    QSet<std::pair<QString, QString>> fromChildren;
    for (const auto &[parent, children] : rightChildren()) {
        QVERIFY(parentOf(parent).isEmpty()); // one level only
        for (const QString &child : children)
            fromChildren.insert({child, parent});
    }
    // Both tables become sets of (child, parent), so their order does not matter, while a pair
    // found on one side alone, or a child put under a second parent, makes them differ.
    const QSet<std::pair<QString, QString>> fromParents(rightParent().cbegin(), rightParent().cend());
    QCOMPARE(fromParents, fromChildren);
}

void TestRightsCatalogue::switching_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("value");
    QTest::addColumn<QStringList>("written");

    // Turning a right on also turns on what it rests on. Managing cash needs the finance section
    // and the cash view, so one switch gives three writes, the switched key first.
    QTest::newRow("cash manage on") << u"can_cash_manage"_s << true
                                    << QStringList{u"can_cash_manage"_s, u"can_view_finance"_s,
                                                   u"can_cash_view"_s};
    QTest::newRow("cash manage off") << u"can_cash_manage"_s << false << QStringList{u"can_cash_manage"_s};
    QTest::newRow("cash view on") << u"can_cash_view"_s << true
                                  << QStringList{u"can_cash_view"_s, u"can_view_finance"_s};
    // Managing cannot stay on without viewing, so this goes off as a pair, while the section stays
    // as it was.
    QTest::newRow("cash view off") << u"can_cash_view"_s << false
                                   << QStringList{u"can_cash_view"_s, u"can_cash_manage"_s};
    // A section takes its seven children off with it, which makes eight writes.
    QTest::newRow("finance off") << u"can_view_finance"_s << false
                                 << QStringList{u"can_view_finance"_s,   u"can_manage_supply"_s,
                                                u"can_manage_finance"_s, u"can_manage_payments"_s,
                                                u"can_view_buh"_s,       u"can_view_cost"_s,
                                                u"can_cash_view"_s,      u"can_cash_manage"_s};
    QTest::newRow("settings off clears the right without a row")
        << u"can_view_settings"_s << false
        << QStringList{u"can_view_settings"_s, u"can_manage_access"_s,  u"can_manage_speed"_s,
                       u"can_manage_dicts"_s,  u"can_manage_storage"_s, u"can_view_logs"_s,
                       u"can_manage_prices"_s};
    // Turning a section on does not turn on its children; each of those is switched by itself.
    QTest::newRow("section on alone") << u"can_view_prod"_s << true << QStringList{u"can_view_prod"_s};
    QTest::newRow("sub on") << u"can_logistics"_s << true
                            << QStringList{u"can_logistics"_s, u"can_logistics_view"_s};
    QTest::newRow("sub off") << u"can_prod_weld"_s << false << QStringList{u"can_prod_weld"_s};
    QTest::newRow("single on") << u"can_hr_tab"_s << true << QStringList{u"can_hr_tab"_s};
    QTest::newRow("single off") << u"can_edit_any"_s << false << QStringList{u"can_edit_any"_s};
}

void TestRightsCatalogue::switching()
{
    QFETCH(QString, key);
    QFETCH(bool, value);
    QFETCH(QStringList, written);
    QStringList keys;
    // The keys are gathered in the order they come, so the order of the writes is checked as well
    // as their set.
    for (const auto &[writtenKey, writtenValue] : rightWrites(key, value)) {
        keys << writtenKey;
        QCOMPARE(writtenValue, value); // a change turns things on, or off, never both
    }
    QCOMPARE(keys, written);
}

void TestRightsCatalogue::summary_data()
{
    QTest::addColumn<QStringList>("on");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("summary");

    QTest::newRow("nothing") << QStringList{} << false << u"нет доступа"_s;
    QTest::newRow("login only") << QStringList{} << true << u"вход"_s;
    // These rights have no words in the summary, so with login off the user still reads as one
    // without access.
    QTest::newRow("silent rights only")
        << QStringList{u"can_manage_dicts"_s, u"can_prod_cut"_s, u"can_hr_vac_all"_s} << false
        << u"нет доступа"_s;
    // Managing covers viewing: with both on, the cash desk is named once, by the stronger right.
    QTest::newRow("cash pair") << QStringList{u"can_cash_view"_s, u"can_cash_manage"_s} << false
                               << u"КАССА: ВЕДЕНИЕ"_s;
    QTest::newRow("cash view") << QStringList{u"can_cash_view"_s} << false << u"КАССА: ПРОСМОТР"_s;
    QTest::newRow("logistics pair") << QStringList{u"can_logistics_view"_s, u"can_logistics"_s} << false
                                    << u"ЛОГИСТ"_s;
    // The rights are given out of order on purpose: login comes first and the rest follow the
    // summary's own order.
    QTest::newRow("order") << QStringList{u"can_view_service"_s, u"can_hr_tab"_s, u"can_cash_manage"_s,
                                          u"can_view_supply"_s, u"can_manage_supply"_s}
                           << true << u"вход · СНАБЖЕНИЕ · план оплат · КАССА: ВЕДЕНИЕ · ТАБЕЛЬ · СЕРВИС"_s;
}

void TestRightsCatalogue::summary()
{
    QFETCH(QStringList, on);
    QFETCH(bool, allowed);
    QFETCH(QString, summary);
    QCOMPARE(rightsSummary(userWith(on, allowed)), summary);
}

// A flag sent as the text "true" is neither on nor off: it is counted apart, and a user whose flags did not
// read is never summed up as one without access.
void TestRightsCatalogue::flagsThatDidNotRead()
{
    const AppUser bent = AppUser::fromJson(QJsonObject{
        {u"id"_s, 7}, {u"allowed"_s, u"true"_s}, {u"can_view_supply"_s, u"true"_s}, {u"can_hr_tab"_s, true}});
    // An unread flag is stored as false, so the value alone cannot tell "off" from "not read";
    // flagRead can.
    QVERIFY(!bent.allowed);
    QVERIFY(!bent.flagRead(u"allowed"_s));
    QVERIFY(!bent.flagRead(u"can_view_supply"_s));
    QVERIFY(bent.flagRead(u"can_hr_tab"_s));
    QVERIFY(bent.flagRead(u"can_view_buh"_s)); // left out: not set
    // The two unread flags are the login and the supply right. Neither is named, and they show up
    // as the count 2.
    QCOMPARE(rightsSummary(bent), u"ТАБЕЛЬ · не прочитано прав: 2"_s);
    // The number 1 is not a JSON boolean, so it counts as unread too and is not taken for true.
    const AppUser unread = AppUser::fromJson(QJsonObject{{u"allowed"_s, 1}});
    QCOMPARE(rightsSummary(unread), u"не прочитано прав: 1"_s);

    const AppUser fine = AppUser::fromJson(QJsonObject{{u"allowed"_s, true}});
    const QList<std::shared_ptr<AppUser>> users{
        std::make_shared<AppUser>(bent), std::make_shared<AppUser>(fine), std::make_shared<AppUser>(unread)};
    // Unread users stay in the total: one allowed out of three, with the other two counted in the
    // brackets. With none unread the brackets go away, as the next check shows.
    QCOMPARE(loginSummary(users), u"Разрешён вход: 1 из 3 (не прочитано: 2)"_s);
    QCOMPARE(loginSummary({std::make_shared<AppUser>(fine)}), u"Разрешён вход: 1 из 1"_s);
}

void TestRightsCatalogue::shownName_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("real");
    QTest::addColumn<QString>("shown");

    // The family name goes first whatever the order of the fields, and spaces around each part are
    // trimmed. The registration name is passed over while either part has text.
    QTest::newRow("both") << u" Ирина "_s << u"Смирнова"_s << u"x"_s << u"Смирнова Ирина"_s;
    QTest::newRow("family only, spaced") << QString() << u"  Смирнова  "_s << u"x"_s << u"Смирнова"_s;
    // A first name made of spaces counts as empty, so the registration name is used.
    QTest::newRow("registration name") << u" "_s << QString() << u"Ирина С."_s << u"Ирина С."_s;
    QTest::newRow("nothing") << QString() << QString() << QString() << u"—"_s;
}

void TestRightsCatalogue::shownName()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, real);
    QFETCH(QString, shown);
    AppUser user;
    user.firstName = first;
    user.lastName = last;
    user.realName = real;
    QCOMPARE(shownUserName(user), shown);
}

// No widget is made here, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestRightsCatalogue)
#include "tst_rights_catalogue.moc"
