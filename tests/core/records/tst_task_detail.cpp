/*
 * Checks how a server answer in JSON becomes a TaskDetail and its nested records, and how a
 * ProektShare is turned back into text and JSON. One complete answer serves two purposes: the main
 * test reads it field by field, and the rejection test spoils one key of it at a time. The
 * table-driven tests take their rows from the function of the same name ending in _data. Two ways
 * of reading numbers run through the expectations: a lenient one that accepts a decimal comma and
 * a strict one that gives zero for it.
 */
#include "core/records/task_detail.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Builds an answer in which every list has at least one element, so a list that is not read shows
// up as a wrong size. Value types are mixed on purpose: the write-off id is the text "3", its sum
// is "3000,5" with a comma, and the document number is the number 77. The chat runs from id 2 to
// id 1, so sorting by id would be noticed. Changing a value here means changing
// readsTheWholeAnswer() too.
QJsonObject fullAnswer()
{
    return QJsonObject{
        {u"ok"_s, true},
        {u"task"_s, QJsonObject{{u"id"_s, 9},
                                {u"quilmoNum"_s, 1209},
                                {u"taskText"_s, u"Двигатель"_s},
                                {u"supplier"_s, u"ИП Ёлкин"_s},
                                {u"summaScheta"_s, 41300},
                                {u"summaKOplate"_s, u"41300.50"_s},
                                {u"otk"_s, u"Требует ОТК"_s},
                                {u"proekty"_s,
                                 QJsonArray{QJsonObject{{u"proekt"_s, u"24-102"_s}, {u"percent"_s, 100}}}}}},
        {u"paidTotal"_s, 38000},
        {u"participants"_s,
         QJsonArray{
             QJsonObject{{u"email"_s, u"b@q"_s}, {u"name"_s, u"Олег"_s}, {u"role"_s, u"Исполнитель"_s}}}},
        {u"history"_s, QJsonArray{QJsonObject{{u"action"_s, u"Создана"_s},
                                              {u"details"_s, u"Двигатель"_s},
                                              {u"actorName"_s, u"Сергей"_s},
                                              {u"createdAt"_s, 1000}}}},
        {u"chat"_s, QJsonArray{QJsonObject{{u"id"_s, 2}, {u"text"_s, u"второе"_s}},
                               QJsonObject{{u"id"_s, 1}, {u"text"_s, u"первое"_s}}}},
        {u"writeoffs"_s, QJsonArray{QJsonObject{{u"id"_s, u"3"_s},
                                                {u"taskId"_s, 9},
                                                {u"proekt"_s, u"24-102"_s},
                                                {u"authorName"_s, u"Ирина"_s},
                                                {u"summa"_s, u"3000,5"_s},
                                                {u"opisanie"_s, u"С аванса"_s},
                                                {u"createdAt"_s, 2000}}}},
        {u"docs"_s, QJsonArray{QJsonObject{{u"id"_s, 4},
                                           {u"kind"_s, u"schet_faktura"_s},
                                           {u"kindLabel"_s, u"Счёт-фактура"_s},
                                           {u"number"_s, 77},
                                           {u"docDate"_s, 3000},
                                           {u"summa"_s, 100.5},
                                           {u"createdAt"_s, 4000}}}},
    };
}

} // namespace

// Qt Test runs the private slots as test functions, in the order declared. A slot ending in _data
// is not a test itself: it fills the table for the slot it is named after, which then runs once
// per row. Renaming one of a pair without the other breaks the link.
class TestTaskDetail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheWholeAnswer();
    void emptyAnswerHasEmptyLists();
    void strictSums_data();
    void strictSums();
    void unreadable_data();
    void unreadable();
    void chatMsgFields();
    void recordDefaults();
    void proektShare_data();
    void proektShare();
    void proektShareLabel_data();
    void proektShareLabel();
    void proektShareToJson();
};

void TestTaskDetail::readsTheWholeAnswer()
{
    const auto detail = TaskDetail::fromJson(fullAnswer());
    // The result has to be checked before it is dereferenced. QVERIFY returns from the test
    // function on failure, so the lines below never touch an absent value.
    QVERIFY(detail);
    QCOMPARE(detail->task.id, 9);
    QCOMPARE(detail->task.quilmoNum, 1209);
    // The same JSON array feeds two fields: the task record keeps just the project names, while
    // the detail's own list, checked further down, keeps the shares with their percentages.
    QCOMPARE(detail->task.proekty, QStringList{u"24-102"_s});
    QCOMPARE(detail->taskText, u"Двигатель"_s);
    QCOMPARE(detail->supplier, u"ИП Ёлкин"_s);
    QCOMPARE(detail->summaScheta, 41300.0);
    // Sent as the text "41300.50". The point matters, because this field is read strictly and a
    // comma would give 0.
    QCOMPARE(detail->summaKOplate, 41300.5);
    QCOMPARE(detail->paidTotal, 38000.0);
    QCOMPARE(detail->otk, u"Требует ОТК"_s);
    QCOMPARE(detail->participants.size(), 1);
    QCOMPARE(detail->participants[0].role, u"Исполнитель"_s);
    QCOMPARE(detail->history.size(), 1);
    QCOMPARE(detail->history[0].actorName, u"Сергей"_s);
    QCOMPARE(detail->history[0].createdAt, 1000);
    QCOMPARE(detail->chat.size(), 2);
    QCOMPARE(detail->chat[0].text, u"второе"_s); // the server's order
    QCOMPARE(detail->proekty.size(), 1);
    QCOMPARE(detail->proekty[0].percent, 100.0);
    QCOMPARE(detail->writeoffs.size(), 1);
    QCOMPARE(detail->writeoffs[0].id, 3);
    // Sent as "3000,5": a write-off sum accepts the decimal comma that the card's own sums refuse.
    QCOMPARE(detail->writeoffs[0].summa, 3000.5);
    QCOMPARE(detail->writeoffs[0].opisanie, u"С аванса"_s);
    QCOMPARE(detail->writeoffs[0].createdAt, 2000);
    QCOMPARE(detail->docs.size(), 1);
    const SupplyDoc &doc = detail->docs[0];
    QCOMPARE(doc.id, 4);
    QCOMPARE(doc.kind, u"schet_faktura"_s);
    QCOMPARE(doc.kindLabel, u"Счёт-фактура"_s);
    // The answer holds the JSON number 77, but the field is text, so a numeric value must be
    // converted and not dropped as the wrong type.
    QCOMPARE(doc.number, u"77"_s);
    QCOMPARE(doc.docDate, 3000);
    QCOMPARE(doc.summa, 100.5);
    QCOMPARE(doc.createdAt, 4000);
}

void TestTaskDetail::emptyAnswerHasEmptyLists()
{
    const auto detail = TaskDetail::fromJson(QJsonObject{{u"ok"_s, true}});
    QVERIFY(detail);
    // A missing task gives a default record with id 0 and the currency RUB; it does not make the
    // answer unreadable.
    QCOMPARE(detail->task.id, 0);
    QCOMPARE(detail->task.currency, u"RUB"_s);
    QVERIFY(detail->participants.isEmpty() && detail->history.isEmpty() && detail->chat.isEmpty());
    QVERIFY(detail->proekty.isEmpty() && detail->writeoffs.isEmpty() && detail->docs.isEmpty());
    QCOMPARE(detail->paidTotal, 0.0);

    // An explicit null counts as a missing key, both for the task object and for a list. This
    // answer also has no "ok" key, so reading does not depend on it.
    const auto nulls =
        TaskDetail::fromJson(QJsonObject{{u"task"_s, QJsonValue::Null}, {u"chat"_s, QJsonValue::Null}});
    QVERIFY(nulls);
    QVERIFY(nulls->chat.isEmpty());
}

// The card's sums read strictly while the task record reads leniently.
void TestTaskDetail::strictSums_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<double>("lenient");
    QTest::addColumn<double>("strict");
    QTest::newRow("number") << QJsonValue(1200.5) << 1200.5 << 1200.5;
    QTest::newRow("text with a point") << QJsonValue(u"1200.50"_s) << 1200.5 << 1200.5;
    // The row that separates the two readings: "1200,50" is 1200.5 for the task record and 0 for
    // the card.
    QTest::newRow("text with a comma") << QJsonValue(u"1200,50"_s) << 1200.5 << 0.0;
    // A space between digits defeats both readings, while the spaces around " 15 " in the next row
    // are ignored by both.
    QTest::newRow("space inside the digits") << QJsonValue(u"1 200.50"_s) << 0.0 << 0.0;
    QTest::newRow("spaces around") << QJsonValue(u" 15 "_s) << 15.0 << 15.0;
    // Undefined marks a key that is absent; strictSums() then leaves it out of the JSON.
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0.0 << 0.0;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0.0 << 0.0;
    // A boolean is not a number here: true gives 0, not 1.
    QTest::newRow("flag") << QJsonValue(true) << 0.0 << 0.0;
    QTest::newRow("garbage") << QJsonValue(u"abc"_s) << 0.0 << 0.0;
}

// Puts one value under three keys and reads it four times, since summaScheta lands both in the
// task record and in the detail. A sum that cannot be read becomes 0 and leaves the rest of the
// answer readable, unlike a list of the wrong type.
void TestTaskDetail::strictSums()
{
    QFETCH(QJsonValue, value);
    QFETCH(double, lenient);
    QFETCH(double, strict);
    QJsonObject task;
    if (!value.isUndefined()) {
        task.insert(u"summaScheta"_s, value);
        task.insert(u"summaKOplate"_s, value);
    }
    QJsonObject answer{{u"task"_s, task}};
    if (!value.isUndefined())
        answer.insert(u"paidTotal"_s, value);
    const auto detail = TaskDetail::fromJson(answer);
    QVERIFY(detail);
    QCOMPARE(detail->task.summaScheta, lenient);
    QCOMPARE(detail->summaScheta, strict);
    QCOMPARE(detail->summaKOplate, strict);
    QCOMPARE(detail->paidTotal, strict);
}

void TestTaskDetail::unreadable_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    for (const QString &key : {u"participants"_s, u"history"_s, u"chat"_s, u"writeoffs"_s, u"docs"_s}) {
        const QByteArray name = key.toUtf8();
        // The bad element stands second, after an empty object, so looking at the first element
        // alone is not enough. One such element rejects the whole answer; it is not skipped.
        QTest::addRow("%s: element not an object", name.constData())
            << key << QJsonValue(QJsonArray{QJsonObject{}, 5});
        QTest::addRow("%s: a text instead of a list", name.constData()) << key << QJsonValue(u"x"_s);
        QTest::addRow("%s: an object instead of a list", name.constData())
            << key << QJsonValue(QJsonObject{});
    }
    // The dotted name is not a JSON key. unreadable() recognises it and replaces the list inside
    // the task object.
    QTest::newRow("task.proekty: a text element") << u"task.proekty"_s << QJsonValue(QJsonArray{u"24-101"_s});
    QTest::newRow("task: a text") << u"task"_s << QJsonValue(u"x"_s);
}

void TestTaskDetail::unreadable()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    // Starting from the complete answer, which readsTheWholeAnswer() proves readable, leaves the
    // replaced key as the sole reason for a refusal.
    QJsonObject answer = fullAnswer();
    if (key == u"task.proekty") {
        // toObject() returns a copy, so the changed task has to be inserted back or the answer
        // would stay as it was.
        QJsonObject task = answer.value(u"task").toObject();
        task.insert(u"proekty"_s, value);
        answer.insert(u"task"_s, task);
    } else {
        answer.insert(key, value);
    }
    QVERIFY(!TaskDetail::fromJson(answer));
}

void TestTaskDetail::chatMsgFields()
{
    // Every field gets its own value, so two mixed-up keys would be noticed. The file id comes as
    // the text "6" and must still read as a number.
    const ChatMsg msg = ChatMsg::fromJson(QJsonObject{{u"id"_s, 5},
                                                      {u"authorEmail"_s, u"a@q"_s},
                                                      {u"authorName"_s, u"Аня"_s},
                                                      {u"text"_s, u"см. файл"_s},
                                                      {u"createdAt"_s, 10},
                                                      {u"fileId"_s, u"6"_s},
                                                      {u"fileName"_s, u"счёт.pdf"_s},
                                                      {u"fileExt"_s, u"pdf"_s},
                                                      {u"fileSize"_s, 2048},
                                                      {u"replyTo"_s, 4},
                                                      {u"replyName"_s, u"Олег"_s},
                                                      {u"replyText"_s, u"где счёт?"_s},
                                                      {u"editedAt"_s, 11}});
    QCOMPARE(msg.id, 5);
    QCOMPARE(msg.authorEmail, u"a@q"_s);
    QCOMPARE(msg.authorName, u"Аня"_s);
    QCOMPARE(msg.text, u"см. файл"_s);
    QCOMPARE(msg.createdAt, 10);
    QCOMPARE(msg.fileId, 6);
    QCOMPARE(msg.fileName, u"счёт.pdf"_s);
    QCOMPARE(msg.fileExt, u"pdf"_s);
    QCOMPARE(msg.fileSize, 2048);
    QCOMPARE(msg.replyTo, 4);
    QCOMPARE(msg.replyName, u"Олег"_s);
    QCOMPARE(msg.replyText, u"где счёт?"_s);
    QCOMPARE(msg.editedAt, 11);
}

// Each record built from an empty object must have defined values: zero for numbers and times,
// empty for texts. The exception is the document kind, which falls back to "upd" while its label
// stays empty.
void TestTaskDetail::recordDefaults()
{
    const ChatMsg msg = ChatMsg::fromJson({});
    QVERIFY(msg.id == 0 && msg.fileId == 0 && msg.replyTo == 0 && msg.editedAt == 0 && msg.text.isEmpty());
    const SupplyDoc doc = SupplyDoc::fromJson({});
    QCOMPARE(doc.kind, u"upd"_s);
    QVERIFY(doc.kindLabel.isEmpty() && doc.number.isEmpty() && doc.summa == 0 && doc.docDate == 0);
    // Null takes the same default as a missing kind.
    QCOMPARE(SupplyDoc::fromJson(QJsonObject{{u"kind"_s, QJsonValue::Null}}).kind, u"upd"_s);
    QCOMPARE(SupplyDoc::fromJson(QJsonObject{{u"summa"_s, u"10,5"_s}}).summa, 10.5);
    const WriteOff writeOff = WriteOff::fromJson({});
    QVERIFY(writeOff.id == 0 && writeOff.summa == 0 && writeOff.opisanie.isEmpty() &&
            writeOff.createdAt == 0);
    const Participant participant = Participant::fromJson({});
    QVERIFY(participant.email.isEmpty() && participant.name.isEmpty() && participant.role.isEmpty());
    const HistoryEntry entry = HistoryEntry::fromJson({});
    QVERIFY(entry.action.isEmpty() && entry.details.isEmpty() && entry.actorName.isEmpty() &&
            entry.createdAt == 0);
}

void TestTaskDetail::proektShare_data()
{
    QTest::addColumn<QJsonValue>("percent");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pctText");
    QTest::newRow("number 100.0") << QJsonValue(100.0) << 100.0 << u"100%"_s;
    QTest::newRow("number 50") << QJsonValue(50) << 50.0 << u"50%"_s;
    QTest::newRow("text 33.5") << QJsonValue(u"33.5"_s) << 33.5 << u"33.5%"_s;
    QTest::newRow("number 33.333") << QJsonValue(33.333) << 33.333 << u"33.333%"_s;
    // The text needs all 17 significant digits, because a shorter one would not read back as
    // exactly the same double. Simple values such as 33.5 still print short, so a fixed number of
    // decimals would fail one row or the other.
    QTest::newRow("a third") << QJsonValue(100.0 / 3) << 100.0 / 3 << u"33.333333333333336%"_s;
    // Percentages refuse the decimal comma, as the card's strict sums do, and give 0.
    QTest::newRow("text with a comma") << QJsonValue(u"33,5"_s) << 0.0 << u"0%"_s;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0.0 << u"0%"_s;
    QTest::newRow("small") << QJsonValue(0.05) << 0.05 << u"0.05%"_s;
}

void TestTaskDetail::proektShare()
{
    QFETCH(QJsonValue, percent);
    QFETCH(double, value);
    QFETCH(QString, pctText);
    QJsonObject json{{u"proekt"_s, u"24-101"_s}};
    if (!percent.isUndefined())
        json.insert(u"percent"_s, percent);
    // Both directions are checked from this one share: JSON to number, then number to text.
    // Cutting the last character removes the percent sign before the text is parsed again.
    const ProektShare share = ProektShare::fromJson(json);
    QCOMPARE(share.percent, value);
    QCOMPARE(share.pctText(), pctText);
    // The text reads back as the same number.
    QCOMPARE(pctText.chopped(1).toDouble(), value);
}

void TestTaskDetail::proektShareLabel_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QString>("label");
    QTest::newRow("label given") << QJsonObject{{u"proekt"_s, u"24-101"_s}, {u"label"_s, u"Линия"_s}}
                                 << u"Линия"_s;
    QTest::newRow("no label: the project") << QJsonObject{{u"proekt"_s, u"24-101"_s}} << u"24-101"_s;
    // A null label falls back to the project name just like a missing one.
    QTest::newRow("null label: the project")
        << QJsonObject{{u"proekt"_s, u"24-101"_s}, {u"label"_s, QJsonValue::Null}} << u"24-101"_s;
    QTest::newRow("neither") << QJsonObject{} << QString();
}

void TestTaskDetail::proektShareLabel()
{
    QFETCH(QJsonObject, json);
    QFETCH(QString, label);
    QCOMPARE(ProektShare::fromJson(json).label, label);
}

// Compares exact bytes, so key order and number format count. "proekt" comes before "percent",
// which is not the alphabetical order QJsonObject would give. The label is left out even when it
// is set, and a whole percentage is written as 100 with no decimal part.
void TestTaskDetail::proektShareToJson()
{
    const ProektShare share{u"24-101"_s, 33.5, u"Линия"_s};
    QCOMPARE(share.toJson().toJson(), QByteArray(R"({"proekt":"24-101","percent":33.5})"));
    const ProektShare whole{u"24-115"_s, 100, {}};
    QCOMPARE(whole.toJson().toJson(), QByteArray(R"({"proekt":"24-115","percent":100})"));
}

// Generates a main() with a QCoreApplication, so the test runs without a display. The moc output
// is included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestTaskDetail)
#include "tst_task_detail.moc"
