/*
 * Reads JSON into DeskTask and checks what each field becomes when its key is present, absent,
 * null or of another type, along with status labels and project names. Most tables hold one JSON
 * value per row; the test wraps it in an object, leaves the key out for an undefined value, and
 * compares the field. The rules are checked on fromJson, which works on a parsed tree. The last
 * test then requires fromFields, fed by JsonFields from raw bytes, to give the same record, so a
 * change to one reader has to be made in the other too.
 */
#include "core/records/desk_task.h"
#include "core/records/json_fields.h"
#include "core/records/proekt_names.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Every field of the record, in order, so that two readings compare on all of them at once.
QVariantList fieldsOf(const DeskTask &t)
{
    // The list is kept by hand. A field added to DeskTask has to be added here as well, or the two
    // readers could differ on it and listElementReadsTheSame would still pass.
    return {t.id,          t.quilmoNum,        t.title,        t.zakazchik,    t.prioritet,     t.status,
            t.docsPercent, t.docsCount,        t.docsSum,      t.docsDateMin,  t.docsDateMax,   t.docsNums,
            t.fromBalance, t.authorName,       t.authorEmail,  t.assigneeName, t.assigneeEmail, t.deadline,
            t.createdAt,   t.summaScheta,      t.summaKOplate, t.paid,         t.matchedNums,   t.share,
            t.paidShare,   t.summaSchetaShare, t.closedAt,     t.proekt,       t.deliveryDate,  t.proekty,
            t.nomerScheta, t.deliveryPercent,  t.isBalance,    t.payer,        t.taskText,      t.supplier,
            t.currency,    t.logiState};
}

} // namespace

// There are no data members and no init, so each test builds the task it needs and can be run
// alone or in any order.
class TestDeskTask : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEveryField();
    void defaultsOfAnEmptyObject();
    void share_data();
    void share();
    void paidShare_data();
    void paidShare();
    void currency_data();
    void currency();
    void matchedNums_data();
    void matchedNums();
    void statusLabel_data();
    void statusLabel();
    void proektNames_data();
    void proektNames();
    void taskProektyFallBackToProekt();
    void listElementReadsTheSame_data();
    void listElementReadsTheSame();
};

// Feeds one object whose values come in several JSON types and checks that each lands in its field
// with the type the record uses.
void TestDeskTask::readsEveryField()
{
    // Some numbers are sent as text and one text as a number. The share keys are left out so that
    // their fallbacks show, and the last two keys, hasFile and otk, have no check below; they only
    // must not disturb the read.
    const QJsonObject json{
        {u"id"_s, 7},
        {u"quilmoNum"_s, u"1201"_s},
        {u"title"_s, u"Лист"_s},
        {u"zakazchik"_s, u"Производство"_s},
        {u"prioritet"_s, u"Срочно"_s},
        {u"status"_s, u"paid"_s},
        {u"docsPercent"_s, 40.7},
        {u"docsCount"_s, 2},
        {u"docsSum"_s, u"100,25"_s},
        {u"docsDateMin"_s, 1000},
        {u"docsDateMax"_s, 2000},
        {u"docsNums"_s, u"УПД-1, УПД-2"_s},
        {u"fromBalance"_s, true},
        {u"authorName"_s, u"Сергей"_s},
        {u"authorEmail"_s, u"master@q"_s},
        {u"assigneeName"_s, u"Олег"_s},
        {u"assigneeEmail"_s, u"buyer@q"_s},
        {u"deadline"_s, 1'800'000'000'000LL},
        {u"createdAt"_s, 1'700'000'000'000LL},
        {u"summaScheta"_s, 1200.5},
        {u"summaKOplate"_s, u"1100"_s},
        {u"paid"_s, 500},
        {u"closedAt"_s, 3000},
        {u"proekt"_s, u"24-101"_s},
        {u"deliveryDate"_s, u"2026-12-20"_s},
        {u"proekty"_s, QJsonArray{QJsonObject{{u"proekt"_s, u"24-101"_s}, {u"percent"_s, 60}}, u"24-115"_s}},
        {u"nomerScheta"_s, 15},
        {u"deliveryPercent"_s, 30},
        {u"isBalance"_s, true},
        {u"payer"_s, u"ООО «КВИЛМО»"_s},
        {u"taskText"_s, u"Текст"_s},
        {u"supplier"_s, u"ООО «Металлснаб»"_s},
        {u"currency"_s, u"CNY"_s},
        {u"logiState"_s, u"planned"_s},
        {u"hasFile"_s, true},
        {u"otk"_s, u"Требует ОТК"_s},
    };
    const DeskTask task = DeskTask::fromJson(json);
    QCOMPARE(task.id, 7);
    QCOMPARE(task.quilmoNum, 1201);
    QCOMPARE(task.title, u"Лист"_s);
    QCOMPARE(task.zakazchik, u"Производство"_s);
    QCOMPARE(task.prioritet, u"Срочно"_s);
    QCOMPARE(task.status, u"paid"_s);
    // 40.7 is cut to 40, not rounded to 41.
    QCOMPARE(task.docsPercent, 40);
    QCOMPARE(task.docsCount, 2);
    // The text "100,25" is read with its decimal comma. A reader that took only a point would not
    // arrive at 100.25.
    QCOMPARE(task.docsSum, 100.25);
    QCOMPARE(task.docsDateMin, 1000);
    QCOMPARE(task.docsDateMax, 2000);
    QCOMPARE(task.docsNums, u"УПД-1, УПД-2"_s);
    QVERIFY(task.fromBalance);
    QCOMPARE(task.authorName, u"Сергей"_s);
    QCOMPARE(task.authorEmail, u"master@q"_s);
    QCOMPARE(task.assigneeName, u"Олег"_s);
    QCOMPARE(task.assigneeEmail, u"buyer@q"_s);
    QCOMPARE(task.deadline, 1'800'000'000'000LL);
    QCOMPARE(task.createdAt, 1'700'000'000'000LL);
    QCOMPARE(task.summaScheta, 1200.5);
    QCOMPARE(task.summaKOplate, 1100.0);
    QCOMPARE(task.paid, 500.0);
    // With no share keys in the object, share is 100, and the two amounts below take the totals:
    // 500 from paid and 1200.5 from summaScheta.
    QCOMPARE(task.share, 100.0);
    QCOMPARE(task.paidShare, 500.0);
    QCOMPARE(task.summaSchetaShare, 1200.5);
    QCOMPARE(task.closedAt, 3000);
    QCOMPARE(task.proekt, u"24-101"_s);
    QCOMPARE(task.deliveryDate, u"2026-12-20"_s);
    // The list mixes both accepted forms: an object gives the text under its "proekt" key and its
    // percent is dropped; a plain text is taken as it is.
    QCOMPARE(task.proekty, (QStringList{u"24-101"_s, u"24-115"_s}));
    // Sent as the number 15 and kept as text, without a decimal part.
    QCOMPARE(task.nomerScheta, u"15"_s);
    QCOMPARE(task.deliveryPercent, 30);
    QVERIFY(task.isBalance);
    QCOMPARE(task.payer, u"ООО «КВИЛМО»"_s);
    QCOMPARE(task.taskText, u"Текст"_s);
    QCOMPARE(task.supplier, u"ООО «Металлснаб»"_s);
    QCOMPARE(task.currency, u"CNY"_s);
    QCOMPARE(task.logiState, u"planned"_s);
    QCOMPARE(task.statusLabel(), u"Оплачено"_s);
}

// Shows what a task holds when the server says nothing. Most fields are empty or zero, but share
// and currency have defaults of their own, which code that builds a task from partial data must
// expect.
void TestDeskTask::defaultsOfAnEmptyObject()
{
    const DeskTask task = DeskTask::fromJson({});
    QCOMPARE(task.id, 0);
    QCOMPARE(task.title, QString());
    QCOMPARE(task.share, 100.0);
    QCOMPARE(task.paidShare, 0.0);
    QCOMPARE(task.currency, u"RUB"_s);
    QVERIFY(task.proekty.isEmpty());
    QVERIFY(task.matchedNums.isEmpty());
    QVERIFY(!task.fromBalance && !task.isBalance);
    // An empty status is neither cancelled nor archived, so a task without one counts as a live
    // task.
    QVERIFY(!task.isCancelled() && !task.isArchived());
    QCOMPARE(task.statusLabel(), QString());

    const DeskTask flags =
        DeskTask::fromJson(QJsonObject{{u"fromBalance"_s, 1}, {u"isBalance"_s, u"true"_s}});
    // Only a JSON true sets a flag: the number 1 and the text "true" both leave it off.
    QVERIFY(!flags.fromBalance && !flags.isBalance);
}

// The default of 100 is for an absent or null share only. A value that is there but empty counts
// as 0, so the two cases must not be merged.
void TestDeskTask::share_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<double>("share");
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 100.0;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 100.0;
    // 12,5 with a comma gives 12.5, the same rule as for the sums.
    QTest::newRow("text 12,5") << QJsonValue(u"12,5"_s) << 12.5;
    QTest::newRow("empty text") << QJsonValue(u""_s) << 0.0;
    QTest::newRow("zero") << QJsonValue(0) << 0.0;
    QTest::newRow("number") << QJsonValue(40) << 40.0;
}

void TestDeskTask::share()
{
    QFETCH(QJsonValue, value);
    QFETCH(double, share);
    QJsonObject json;
    // The key is left out for the undefined value, so the "absent" row reads an object that has no
    // share at all.
    if (!value.isUndefined())
        json.insert(u"share"_s, value);
    QCOMPARE(DeskTask::fromJson(json).share, share);
}

// Covers how each share amount falls back to its total: paidShare to paid, and summaSchetaShare to
// summaScheta.
void TestDeskTask::paidShare_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<double>("paidShare");
    QTest::addColumn<double>("summaSchetaShare");
    QTest::newRow("both absent") << QJsonObject{} << 0.0 << 0.0;
    QTest::newRow("only the totals") << QJsonObject{{u"paid"_s, 500}, {u"summaScheta"_s, u"900,5"_s}} << 500.0
                                     << 900.5;
    // Null counts as absent here, so 500 and 900 come from the totals.
    QTest::newRow("shares null fall back") << QJsonObject{{u"paid"_s, 500},
                                                          {u"paidShare"_s, QJsonValue::Null},
                                                          {u"summaScheta"_s, 900},
                                                          {u"summaSchetaShare"_s, QJsonValue::Null}}
                                           << 500.0 << 900.0;
    // When both are sent, the share is used as given: 250 and not 500. It is not worked out from a
    // percentage.
    QTest::newRow("shares win") << QJsonObject{{u"paid"_s, 500},
                                               {u"paidShare"_s, 250},
                                               {u"summaScheta"_s, 900},
                                               {u"summaSchetaShare"_s, 450}}
                                << 250.0 << 450.0;
    // The fallback depends on whether the key holds a value, not on whether that value can be
    // read. The text "x" is a value, so the result is 0 although paid is 500; summaSchetaShare is
    // 0 because neither of its keys is there.
    QTest::newRow("share unreadable is 0, not the total")
        << QJsonObject{{u"paid"_s, 500}, {u"paidShare"_s, u"x"_s}} << 0.0 << 0.0;
}

void TestDeskTask::paidShare()
{
    QFETCH(QJsonObject, json);
    QFETCH(double, paidShare);
    QFETCH(double, summaSchetaShare);
    const DeskTask task = DeskTask::fromJson(json);
    QCOMPARE(task.paidShare, paidShare);
    QCOMPARE(task.summaSchetaShare, summaSchetaShare);
}

// RUB fills in for an absent or null currency. An empty text was sent on purpose as far as the
// reader can tell, so it stays empty, and code that shows a currency has to cope with that.
void TestDeskTask::currency_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("currency");
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << u"RUB"_s;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << u"RUB"_s;
    QTest::newRow("empty stays empty") << QJsonValue(u""_s) << QString();
    QTest::newRow("USD") << QJsonValue(u"USD"_s) << u"USD"_s;
}

void TestDeskTask::currency()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, currency);
    QJsonObject json;
    if (!value.isUndefined())
        json.insert(u"currency"_s, value);
    QCOMPARE(DeskTask::fromJson(json).currency, currency);
}

// Elements may be texts or numbers and all end as text, so 1202 becomes "1202". A lone text in
// place of the list gives an empty list; it is not wrapped into one element.
void TestDeskTask::matchedNums_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QStringList>("nums");
    QTest::newRow("texts and numbers")
        << QJsonValue(QJsonArray{u"1201"_s, 1202}) << QStringList{u"1201"_s, u"1202"_s};
    QTest::newRow("not a list") << QJsonValue(u"1201"_s) << QStringList{};
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QStringList{};
}

void TestDeskTask::matchedNums()
{
    QFETCH(QJsonValue, value);
    QFETCH(QStringList, nums);
    QJsonObject json;
    if (!value.isUndefined())
        json.insert(u"matchedNums"_s, value);
    QCOMPARE(DeskTask::fromJson(json).matchedNums, nums);
}

// Lists each known status with its label and the two questions asked of it. The label does not
// tell whether a task is archived, so these columns have to be set separately for a new status.
void TestDeskTask::statusLabel_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<bool>("archived");
    QTest::newRow("new") << u"new"_s << u"Новая"_s << false << false;
    QTest::newRow("in_work") << u"in_work"_s << u"В работе"_s << false << false;
    QTest::newRow("rework") << u"rework"_s << u"Доработка"_s << false << false;
    QTest::newRow("in_plan") << u"in_plan"_s << u"В плане оплат"_s << false << false;
    QTest::newRow("na_soglasovanii") << u"na_soglasovanii"_s << u"На согласовании"_s << false << false;
    QTest::newRow("v_oplate") << u"v_oplate"_s << u"В оплате"_s << false << false;
    QTest::newRow("paid_partial") << u"paid_partial"_s << u"Оплачено частично"_s << false << false;
    QTest::newRow("paid") << u"paid"_s << u"Оплачено"_s << false << false;
    QTest::newRow("need_extra_pay") << u"need_extra_pay"_s << u"Требуется доплата"_s << false << false;
    // Archived without being cancelled. The cancelled status is both, and "done" is neither,
    // although its label says closed.
    QTest::newRow("supply_done") << u"supply_done"_s << u"Поставка завершена"_s << false << true;
    QTest::newRow("cancelled") << u"cancelled"_s << u"Отменено"_s << true << true;
    QTest::newRow("done") << u"done"_s << u"Закрыто"_s << false << false;
    // A status outside the table is shown as it came. The word "archived" is no exception: it does
    // not make the task archived.
    QTest::newRow("outside the table") << u"archived"_s << u"archived"_s << false << false;
    // Statuses are matched with their case, so "Cancelled" is unknown: it keeps its own text as
    // the label and is not cancelled.
    QTest::newRow("other case") << u"Cancelled"_s << u"Cancelled"_s << false << false;
}

void TestDeskTask::statusLabel()
{
    QFETCH(QString, status);
    QFETCH(QString, label);
    QFETCH(bool, cancelled);
    QFETCH(bool, archived);
    const DeskTask task = DeskTask::fromJson(QJsonObject{{u"status"_s, status}});
    QCOMPARE(task.statusLabel(), label);
    // The free function and the method on the task must agree, as callers may hold only the status
    // text.
    QCOMPARE(deskStatusLabel(status), label);
    QCOMPARE(task.isCancelled(), cancelled);
    QCOMPARE(task.isArchived(), archived);
}

// The fallback is used only when the value yields no names. Names from either source are trimmed,
// and blank ones are dropped.
void TestDeskTask::proektNames_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("blank, text and object")
        << QJsonValue(QJsonArray{u"  "_s, u"P-1"_s, QJsonObject{{u"proekt"_s, u"P-2"_s}}}) << QString()
        << QStringList{u"P-1"_s, u"P-2"_s};
    QTest::newRow("empty list, fallback with spaces")
        << QJsonValue(QJsonArray{}) << u"  P-9 "_s << QStringList{u"P-9"_s};
    QTest::newRow("both empty") << QJsonValue(QJsonArray{}) << u" "_s << QStringList{};
    // Both elements trim to "P-1" and both stay, so the result may hold duplicates and cannot be
    // used as a set of keys.
    QTest::newRow("repeats kept, items trimmed")
        << QJsonValue(QJsonArray{u" P-1"_s, u"P-1 "_s}) << u"P-9"_s << QStringList{u"P-1"_s, u"P-1"_s};
    // The number becomes the text "24101"; the null and the object without "proekt" are skipped
    // without failing the rest.
    QTest::newRow("numbers, nulls and objects without proekt")
        << QJsonValue(QJsonArray{24101, QJsonValue::Null, QJsonObject{{u"x"_s, 1}}}) << QString()
        << QStringList{u"24101"_s};
    // A plain text in place of the list is not taken as a name, so P-2 comes from the fallback and
    // P-1 is ignored.
    QTest::newRow("not a list uses the fallback")
        << QJsonValue(u"P-1"_s) << u"P-2"_s << QStringList{u"P-2"_s};
    QTest::newRow("names found: fallback unused")
        << QJsonValue(QJsonArray{u"P-1"_s}) << u"P-2"_s << QStringList{u"P-1"_s};
}

void TestDeskTask::proektNames()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, fallback);
    QFETCH(QStringList, names);
    QCOMPARE(proektNamesFromJson(value, fallback), names);
}

// The names are trimmed but proekt itself keeps its spaces. Comparing the two directly may
// therefore fail even when one was made from the other.
void TestDeskTask::taskProektyFallBackToProekt()
{
    const DeskTask task =
        DeskTask::fromJson(QJsonObject{{u"proekty"_s, QJsonArray{}}, {u"proekt"_s, u" P-9 "_s}});
    QCOMPARE(task.proekty, QStringList{u"P-9"_s});
    QCOMPARE(task.proekt, u" P-9 "_s);
}

// Rows are raw bytes, as the reader without a tree works on the text itself.
void TestDeskTask::listElementReadsTheSame_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::newRow("empty") << QByteArray("{}");
    // The adjacent literals join into one element. It includes what is easy to get wrong without a
    // parser: escapes inside texts (\n and \"), nested objects in a list, a null among the numbers
    // and a blank project name.
    QTest::newRow("every field") << QByteArray(
        R"({"id":7,"quilmoNum":"1201","title":"Лист","zakazchik":"Цех","prioritet":"Срочно",)"
        R"("status":"paid","docsPercent":40.7,"docsCount":2,"docsSum":"100,25","docsDateMin":1000,)"
        R"("docsDateMax":2000,"docsNums":"УПД-1","fromBalance":true,"authorName":"Сергей",)"
        R"("authorEmail":"m@q","assigneeName":"Олег","assigneeEmail":"b@q","deadline":1800000000000,)"
        R"("createdAt":1700000000000,"summaScheta":1200.5,"summaKOplate":"1100","paid":500,)"
        R"("matchedNums":["1",2,null],"share":"12,5","paidShare":250,"summaSchetaShare":null,)"
        R"("closedAt":3000,"proekt":"24-101","deliveryDate":"2026-12-20",)"
        R"("proekty":[{"proekt":"24-101","percent":60},"24-115"," "],"nomerScheta":15,)"
        R"("deliveryPercent":"70","isBalance":"true","payer":"ООО","taskText":"a\nb",)"
        R"("supplier":"Сталь \"М\"","currency":"USD","logiState":"plan"})");
    // Wrong types and nulls in place of the expected values: the two readers have to agree on each
    // default and conversion, not only on well-formed input.
    QTest::newRow("nulls and odd types")
        << QByteArray(R"({"id":null,"title":12,"status":false,"share":null,"currency":null,"fromBalance":1,)"
                      R"("proekty":"24-1","proekt":" P-9 ","paid":"x","matchedNums":{}})");
    QTest::newRow("empty currency") << QByteArray(R"({"currency":""})");
}

// A task read from its list element without a tree is the task the whole object gives.
void TestDeskTask::listElementReadsTheSame()
{
    QFETCH(QByteArray, element);
    JsonFields fields;
    // The element has to be read into fields before fromFields can use them; a failed read stops
    // the row here.
    QVERIFY(fields.read(element));
    const DeskTask whole = DeskTask::fromJson(QJsonDocument::fromJson(element).object());
    // The reading through the tree is the reference. This compares the readers with each other and
    // not with fixed values, which the earlier tests do for fromJson.
    QCOMPARE(fieldsOf(DeskTask::fromFields(fields)), fieldsOf(whole));
}

QTEST_GUILESS_MAIN(TestDeskTask)
#include "tst_desk_task.moc"
