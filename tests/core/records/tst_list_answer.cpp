/*
 * Holds the reading of a list answer element by element to the results of parsing the whole
 * document. For each sample, sameAsWholeReading first checks how far the quick route gets: whether
 * the list is cut into elements, and whether JsonFields reads them without a tree. Then
 * compareWithWholeReading reads the same bytes both ways and compares the outcome. The quick route
 * may decline a sample, but the final result may not differ from the whole reading. The last test
 * walks the members of an object cut out by LongCut, reusing Probe from the comparison.
 */
#include "core/records/detail/list_split.h"
#include "core/records/list_answer.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps the whole element it was made from, so two readings compare on everything a record could read.
struct Whole
{
    // Compact text written from the parsed object, so spacing and key order in the source do not
    // count: { "n" : 1 } and {"n":1} give equal bytes.
    QByteArray json;
    static Whole fromJson(const QJsonObject &object)
    {
        return {QJsonDocument(object).toJson(QJsonDocument::Compact)};
    }
    bool operator==(const Whole &) const = default;
};

// Reads fields the way records do, from either form of an element, so that the element-by-element reading
// is compared with the whole-document reading value by value.
struct Probe
{
    // Holds two values for each key, one from either lookup, in the key order of read(). The test
    // of cut objects relies on the first being that of "n".
    QList<QJsonValue> values;
    QStringList texts;

    template <typename Json> static Probe read(const Json &json)
    {
        Probe probe;
        // The empty string is a legal JSON key and is sent in one sample; "missing" is in none, so
        // it shows what an absent field gives. Keep "n" in front, since membersOfACutObject takes
        // the first value.
        for (const auto key :
             {"n"_L1, "s"_L1, "l"_L1, "names"_L1, "b"_L1, "z"_L1, "ok"_L1, ""_L1, "missing"_L1}) {
            probe.values << json.value(key);
            // The same key is looked up once more as a QString, so that both kinds of lookup are
            // held to the same result.
            probe.values << json.value(QString(key));
            // The fallback is not empty, so falling back can be told from reading an empty text.
            probe.texts << fieldText(json, key, u"fallback"_s);
        }
        return probe;
    }
    static Probe fromJson(const QJsonObject &json) { return read(json); }
    // Whole has no such function and can be built from a QJsonObject alone. Having both record
    // kinds in the comparison covers reading with a tree and reading from the fields.
    static Probe fromFields(const JsonFields &json) { return read(json); }
    bool operator==(const Probe &) const = default;
};

// Reads one answer in both ways and compares them. A failing check returns from this helper and
// not from its caller, so the remaining record kinds and modes still run.
template <typename Record> void compareWithWholeReading(const QByteArray &utf8, OddElements odd)
{
    std::optional<QJsonObject> whole = Api::parseObject(utf8);
    const auto read = readListAnswer<Record>(utf8, "items"_L1, odd);
    QCOMPARE(read.has_value(), whole.has_value());
    // Both readings refused the bytes, as the check above made sure, so nothing is left to
    // compare.
    if (!read)
        return;
    QCOMPARE(read->payload, readRecords<Record>(whole->value(u"items"), odd));
    QJsonObject rest = read->answer;
    // What stands under "items" in the answer is not compared, just the presence of the key. Code
    // using the answer should take the elements from payload.
    QCOMPARE(rest.contains(u"items"), whole->contains(u"items"));
    rest.remove(u"items");
    whole->remove(u"items");
    QCOMPARE(rest, *whole);
}

QByteArray nested(int depth)
{
    // The depth counts the lists inside "n"; the outer object, the items list and the element add
    // three levels. nested(1) gives {"items":[{"n":[]}]}.
    return R"({"items":[{"n":)" + QByteArray(depth, '[') + QByteArray(depth, ']') + "}]}";
}

} // namespace

class TestListAnswer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameAsWholeReading_data();
    void sameAsWholeReading();
    void answerKeepsTheRest();
    void membersOfACutObject_data();
    void membersOfACutObject();
};

void TestListAnswer::sameAsWholeReading_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<bool>("cut");    // whether the list is cut into its elements
    QTest::addColumn<bool>("fields"); // whether every element is read without a tree
    QTest::newRow("plain") << QByteArray(R"({"ok":true,"items":[{"n":1},{"n":2,"s":"я"}]})") << true << true;
    QTest::newRow("list first") << QByteArray(R"({"items":[{"n":1}],"ok":true})") << true << true;
    QTest::newRow("empty list") << QByteArray(R"({"items":[]})") << true << true;
    QTest::newRow("spaces everywhere")
        << QByteArray(" \r\n{ \"items\" :\t[ {\"n\" : 1} ,\n{ } ] , \"ok\" : false }\n ") << true << true;
    // Brackets and quotes inside a text must not count as structure, and the "items" written
    // inside the text of "x" must not be taken for the key.
    QTest::newRow("brackets and quotes in texts")
        << QByteArray(R"({"x":"\"items\":[{}]","items":[{"s":"}]{[\"\\"},{"n":2}]})") << true << true;
    QTest::newRow("nested values") << QByteArray(R"({"items":[{"names":{"a":"б"},"l":[1,[2,{}]]}]})") << true
                                   << true;
    // A quote closes a text when an even run of backslashes stands before it. In "s" the runs are
    // 3, 5 and 4, so the first two quotes belong to the text and the third ends it.
    QTest::newRow("backslash runs before quotes")
        << QByteArray(R"({"items":[{"s":"a\\\"b\\\\\"c\\\\","z":"\\"}],"u":"\\\""})") << true << true;
    QTest::newRow("nested values, one key twice")
        << QByteArray(R"({"items":[{"names":{"x":1},"l":[2,{"c":3}],"names":{"y":"я"}},{"names":[]}]})")
        << true << true;
    // 123456789012345678 fits in a signed 64-bit integer but is too long for a double to hold
    // exactly. 12345678901234567890 is above the limit of about 9.2e18, so the two readings must
    // also agree where integers end.
    QTest::newRow("numbers") << QByteArray(R"({"items":[{"n":-0},{"n":1.0},{"n":-1.5e3},{"n":0.1},)"
                                           R"({"n":123456789012345678},{"n":12345678901234567890}]})")
                             << true << true;
    // From here on, true with false means that the list is cut but JsonFields declines an element.
    // The outcome must still match the whole reading.
    QTest::newRow("number out of range") << QByteArray(R"({"items":[{"n":1e400}]})") << true << false;
    QTest::newRow("number too small to hold") << QByteArray(R"({"items":[{"n":1e-400}]})") << true << false;
    QTest::newRow("loose numbers") << QByteArray(R"({"items":[{"n":01},{"n":1.},{"n":.5},{"n":+1},{"n":-}]})")
                                   << true << false;
    QTest::newRow("literals") << QByteArray(R"({"items":[{"b":true,"z":null,"ok":false,"":1}]})") << true
                              << true;
    QTest::newRow("literal cut short") << QByteArray(R"({"items":[{"b":tru}]})") << true << false;
    QTest::newRow("escapes in texts")
        << QByteArray(R"({"items":[{"s":"\u0410\n\"\\\/\t\b\f\r я"}]})") << true << true;
    QTest::newRow("escaped surrogates")
        << QByteArray(R"({"items":[{"s":"\ud83d\ude00"},{"s":"\ud83d"}]})") << true << false;
    QTest::newRow("escaped field key") << QByteArray(R"({"items":[{"\u006e":3}]})") << true << false;
    QTest::newRow("unknown escape") << QByteArray(R"({"items":[{"s":"\x41"}]})") << true << false;
    QTest::newRow("four-byte letters and a noncharacter")
        << QByteArray("{\"items\":[{\"s\":\"\xf0\x9f\x98\x80 \xef\xbf\xbf\"}]}") << true << true;
    // The bytes C0 AF are an overlong form of the slash, which UTF-8 forbids; ED A0 80 in the next
    // row encodes a surrogate, which is forbidden as well.
    QTest::newRow("overlong UTF-8") << QByteArray("{\"items\":[{\"s\":\"\xc0\xaf\"}]}") << true << false;
    QTest::newRow("UTF-8 surrogate") << QByteArray("{\"items\":[{\"s\":\"\xed\xa0\x80\"}]}") << true << false;
    QTest::newRow("nested fault") << QByteArray(R"({"items":[{"l":[1,]}]})") << true << false;
    QTest::newRow("missing list") << QByteArray(R"({"ok":true})") << false << false;
    QTest::newRow("list only deeper") << QByteArray(R"({"a":{"items":[{"n":1}]}})") << false << false;
    QTest::newRow("null list") << QByteArray(R"({"items":null})") << false << false;
    QTest::newRow("list an object") << QByteArray(R"({"items":{"n":1}})") << false << false;
    QTest::newRow("list a text") << QByteArray(R"({"items":"[]"})") << false << false;
    // One element that is not an object stops the whole list from being cut, even with good
    // objects on both sides.
    QTest::newRow("a number element") << QByteArray(R"({"items":[{"n":1},5,{"n":2}]})") << false << false;
    QTest::newRow("a list element") << QByteArray(R"({"items":[[{"n":1}]]})") << false << false;
    QTest::newRow("a null element") << QByteArray(R"({"items":[null]})") << false << false;
    QTest::newRow("escaped key") << QByteArray(R"({"it\u0065ms":[{"n":1}]})") << false << false;
    // A second "items" rules out cutting, so the search for the key cannot stop at the first list
    // it meets.
    QTest::newRow("key twice") << QByteArray(R"({"items":[{"n":1}],"items":[{"n":2}]})") << false << false;
    QTest::newRow("key twice, second not a list")
        << QByteArray(R"({"items":[{"n":1}],"items":7})") << false << false;
    QTest::newRow("element with a key twice") << QByteArray(R"({"items":[{"n":1,"n":2}]})") << true << true;
    // The fault lies inside an element, so the cut succeeds and the reader finds it. In the next
    // row the stray comma belongs to the list itself and the cut fails.
    QTest::newRow("fault in an element") << QByteArray(R"({"items":[{"n":1,}]})") << true << false;
    QTest::newRow("comma after the last") << QByteArray(R"({"items":[{"n":1},]})") << false << false;
    QTest::newRow("comma missing") << QByteArray(R"({"items":[{"n":1}{"n":2}]})") << false << false;
    QTest::newRow("two commas") << QByteArray(R"({"items":[{"n":1},,{"n":2}]})") << false << false;
    QTest::newRow("brackets crossed") << QByteArray(R"({"items":[{"n":1]}]})") << false << false;
    QTest::newRow("list not closed") << QByteArray(R"({"items":[{"n":1})") << false << false;
    QTest::newRow("text not closed") << QByteArray(R"({"items":[{"n":"1}]})") << false << false;
    // The split does not judge the values of other members, so both flags are true for an answer
    // that does not parse. readListAnswer must still refuse it, as the whole parse does.
    QTest::newRow("fault in the rest") << QByteArray(R"({"ok":tru,"items":[{"n":1}]})") << true << true;
    QTest::newRow("garbage after") << QByteArray(R"({"items":[{"n":1}]} x)") << true << true;
    QTest::newRow("second document") << QByteArray(R"({"items":[]}{"items":[]})") << true << true;
    QTest::newRow("comma after the last member") << QByteArray(R"({"items":[{"n":1}],})") << true << true;
    // The members after the list are still walked, so a missing colon, an open quote or an absent
    // value there rules out the cut.
    QTest::newRow("member after the list without a colon")
        << QByteArray(R"({"items":[{"n":1}],"x" 1})") << false << false;
    QTest::newRow("key after the list not closed")
        << QByteArray(R"({"items":[{"n":1}],"x)") << false << false;
    QTest::newRow("value after the list not closed")
        << QByteArray(R"({"items":[{"n":1}],"x":"1})") << false << false;
    QTest::newRow("value after the list missing")
        << QByteArray(R"({"items":[{"n":1}],"x":)") << false << false;
    QTest::newRow("bad UTF-8 in an element") << QByteArray("{\"items\":[{\"s\":\"\xff\"}]}") << true << false;
    QTest::newRow("two-byte letter cut by the quote")
        << QByteArray("{\"items\":[{\"s\":\"\xd0\"}]}") << true << false;
    QTest::newRow("control character in a text")
        << QByteArray("{\"items\":[{\"s\":\"a\tb\"}]}") << true << false;
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf{\"items\":[{\"n\":1}]}") << false << false;
    QTest::newRow("top level a list") << QByteArray(R"([{"n":1}])") << false << false;
    QTest::newRow("top level a text") << QByteArray(R"("items")") << false << false;
    QTest::newRow("nothing") << QByteArray() << false << false;
    // 300 lists are too many for the cut but not for QJsonDocument, whose limit is 1024 levels;
    // 1100 exceed that too. With the row of 200 this brackets the depth at which cutting is given
    // up.
    QTest::newRow("deep element read whole") << nested(300) << false << false;
    QTest::newRow("too deep for any reading") << nested(1100) << false << false;
    QTest::newRow("just deep enough to split") << nested(200) << true << true;
}

// Every answer, odd or not, gives what the whole-document reading gives: readable or not, the same answer
// members, the same elements and field values in the same order, in both ways of treating odd elements.
void TestListAnswer::sameAsWholeReading()
{
    QFETCH(QByteArray, utf8);
    QFETCH(bool, cut);
    QFETCH(bool, fields);
    const detail::ListSplit split(utf8, {"items"_L1});
    QCOMPARE(split.isSplit(), cut);
    JsonFields reader;
    // When the list is not cut, the reader is not tried at all. For an empty list all_of is true,
    // which is why rows with no elements expect true in "fields".
    QCOMPARE(cut && std::all_of(split.elements().cbegin(), split.elements().cend(),
                                [&reader](QByteArrayView element) { return reader.read(element); }),
             fields);
    for (const OddElements odd : {OddElements::Fail, OddElements::Skip}) {
        compareWithWholeReading<Whole>(utf8, odd);
        compareWithWholeReading<Probe>(utf8, odd);
    }
}

void TestListAnswer::answerKeepsTheRest()
{
    const auto read = readListAnswer<Whole>(R"({"ok":true,"items":[{"n":1}],"canSign":"1"})", "items"_L1);
    QVERIFY(read);
    QCOMPARE(read->answer.value(u"ok"), QJsonValue(true));
    QCOMPARE(read->answer.value(u"canSign"), QJsonValue(u"1"_s));
    // The key stays in the answer after its elements were taken out, so a caller can still tell an
    // answer with a list from one without.
    QVERIFY(read->answer.contains(u"items"));
    QCOMPARE(read->payload->size(), 1);
}

void TestListAnswer::membersOfACutObject_data()
{
    QTest::addColumn<QByteArray>("object");
    // Says whether the walk got to the end; the next column lists the members handed over by then,
    // even when it was refused.
    QTest::addColumn<bool>("walked");
    QTest::addColumn<QStringList>("members");
    // Each expected text is the key and the value of "n". The object under "c" has no "n", and an
    // undefined value turned into an int gives 0.
    QTest::newRow("objects and nulls") << QByteArray(R"({"a":{"n":1},"b":null, "c" : { } })") << true
                                       << QStringList{u"a 1"_s, u"b null"_s, u"c 0"_s};
    QTest::newRow("empty") << QByteArray("{ }") << true << QStringList{};
    // The member before the refused key has already been handed over, so a caller must be ready to
    // drop what it gathered when the walk returns false.
    QTest::newRow("an escaped key") << QByteArray(R"({"a":{},"\u0062":{}})") << false
                                    << QStringList{u"a 0"_s};
    QTest::newRow("a key not in ASCII") << QByteArray(R"({"дата":{}})") << false << QStringList{};
    QTest::newRow("a text among them") << QByteArray(R"({"a":{},"b":"x"})") << false << QStringList{u"a 0"_s};
    // The walk finds where a member ends and does not check what is inside, so it succeeds here
    // and record() is what gives nothing.
    QTest::newRow("a fault inside one, left to its record")
        << QByteArray(R"({"a":{"n":}})") << true << QStringList{u"a unreadable"_s};
    QTest::newRow("a list among them") << QByteArray(R"({"a":[]})") << false << QStringList{};
}

// The walk over an object of objects that a reader of its own takes from the long read: each member in its
// order, null told apart, and anything else refused so that the answer is read whole.
void TestListAnswer::membersOfACutObject()
{
    QFETCH(QByteArray, object);
    QFETCH(bool, walked);
    QFETCH(QStringList, members);
    const LongCut cut(R"({"ok":true,"byKey":)" + object + "}", {}, {"byKey"_L1});
    // The checks below mean something only if the object was cut out of the answer, so a sample
    // that is not cut fails here.
    QVERIFY(cut.isCut());
    QStringList seen;
    const bool whole = cut.object(0).forEachMember([&seen](QLatin1StringView key, const LongPart &value) {
        QString read = u"null"_s;
        // Null is tested before a record is tried, so that it is not mixed up with a member that
        // does not read.
        if (!value.isNull()) {
            const std::optional<Probe> probe = value.record<Probe>();
            read = probe ? QString::number(probe->values.first().toInt()) : u"unreadable"_s;
        }
        seen << QString(key) + u' ' + read;
        // The visitor returns true each time, so a false result of the walk comes from the object
        // and not from the visitor.
        return true;
    });
    QCOMPARE(whole, walked);
    QCOMPARE(seen, members);
}

QTEST_GUILESS_MAIN(TestListAnswer)
#include "tst_list_answer.moc"
