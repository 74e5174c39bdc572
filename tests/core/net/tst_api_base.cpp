/*
 * Checks the value readers, encoders and request senders of the Api layer. The first tests feed
 * hand-made JSON values and strings straight into the helpers; the later ones send real requests
 * to a LocalServer and compare both the returned Reply and the request the server logged. One
 * TestEnv is shared by all rows, so registered answers, the request log, the base address and the
 * time-out cap carry over from test to test. A test that moves the base address or the cap
 * therefore puts it back itself.
 */
#include "core/net/action_send.h"
#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/net/server_config.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QBuffer>
#include <QJsonArray>
#include <QTcpServer>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Qt Test runs the private slots in the order declared and calls a slot once per row of its _data
// partner. One object serves the whole run, so state left in env is seen by the next row.
class TestApiBase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void asInt_data();
    void asInt();
    void asWhole_data();
    void asWhole();
    void asDouble_data();
    void asDouble();
    void textAndFlagFields();
    void wholeNumbersAsSent_data();
    void wholeNumbersAsSent();
    void tryDecode_data();
    void tryDecode();
    void encoders_data();
    void encoders();
    void bodyKeepsKeyOrder();
    void getSendsEncodedQuery();
    void postSendsCompactJson();
    void rawUploadHeaders();
    void failures_data();
    void failures();
    void droppedConnectionSendsOnce_data();
    void droppedConnectionSendsOnce();
    void declaredCharset_data();
    void declaredCharset();
    void downloadStreamsWithProgress();
    void uploadsTellWhatHasGone();
    void downloadTimeoutCoversOnlyTheStart();
    void insecureRemoteUrls_data();
    void insecureRemoteUrls();

private:
    // The 300 ms cap makes the cases with a silent server end quickly although they ask for 20 s.
    // Two tests raise the cap and put it back to a scaled 300 ms, so a new value here has to be
    // repeated in their scope guards.
    TestEnv env{std::chrono::milliseconds(300)};
};

// Pins the lenient reading: whatever cannot be read as a whole number becomes 0, so a caller
// cannot tell "0" from "absent". asWhole covers the cases where that difference matters.
void TestApiBase::asInt_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << qint64(0);
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << qint64(0);
    QTest::newRow("int") << QJsonValue(7) << qint64(7);
    // A JSON real loses its fraction, while text with a decimal point is refused: 7.9 gives 7, but
    // "7.0" and "12.5" below give 0.
    QTest::newRow("real truncates") << QJsonValue(7.9) << qint64(7);
    // Truncation goes toward zero; rounding down would give -3 here.
    QTest::newRow("negative real toward zero") << QJsonValue(-2.9) << qint64(-2);
    QTest::newRow("true") << QJsonValue(true) << qint64(1);
    QTest::newRow("false") << QJsonValue(false) << qint64(0);
    // Leading zeros do not switch to octal, even though a 0x prefix does switch to hex.
    QTest::newRow("text 007") << QJsonValue(u"007"_s) << qint64(7);
    QTest::newRow("text -3") << QJsonValue(u"-3"_s) << qint64(-3);
    QTest::newRow("text with spaces") << QJsonValue(u" 42 "_s) << qint64(42);
    QTest::newRow("text 7.0") << QJsonValue(u"7.0"_s) << qint64(0);
    QTest::newRow("text 12.5") << QJsonValue(u"12.5"_s) << qint64(0);
    QTest::newRow("empty text") << QJsonValue(u""_s) << qint64(0);
    // 1 * 16 + 15 = 31. The prefix without digits in the next row is no number and gives 0.
    QTest::newRow("hex text") << QJsonValue(u"0x1F"_s) << qint64(31);
    QTest::newRow("bare 0x") << QJsonValue(u"0x"_s) << qint64(0);
    QTest::newRow("double sign") << QJsonValue(u"--3"_s) << qint64(0);
    // 2^53 + 1 has no exact double. Text read by way of a double would come out as
    // 9007199254740992, so the digits must be parsed as an integer.
    QTest::newRow("big id") << QJsonValue(u"9007199254740993"_s) << qint64(9007199254740993LL);
    QTest::newRow("object") << QJsonValue(QJsonObject{{u"a"_s, 1}}) << qint64(0);
    QTest::newRow("array") << QJsonValue(QJsonArray{1}) << qint64(0);
}

void TestApiBase::asInt()
{
    QFETCH(QJsonValue, value);
    QFETCH(qint64, expected);
    QCOMPARE(Api::asInt(value), expected);
}

// The strict counterpart of asInt: an empty optional means "not a whole number", which keeps a
// real 0 apart from bad input.
void TestApiBase::asWhole_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<std::optional<qint64>>("expected");
    using Whole = std::optional<qint64>;
    QTest::newRow("int") << QJsonValue(5) << Whole(5);
    QTest::newRow("negative") << QJsonValue(-3) << Whole(-3);
    QTest::newRow("fraction") << QJsonValue(2.5) << Whole();
    // This is 2^63 - 1024, the largest double below 2^63, since doubles of that size lie 1024
    // apart. It must still convert exactly.
    QTest::newRow("just below 2^63") << QJsonValue(9223372036854774784.0) << Whole(9223372036854774784LL);
    // One more than the largest qint64. Converting such a double to qint64 is undefined behaviour
    // in C++, so the range has to be checked before the cast; the two 1e300 rows test the same
    // rule far outside the range on both sides.
    QTest::newRow("2^63") << QJsonValue(9223372036854775808.0) << Whole();
    QTest::newRow("1e300") << QJsonValue(1e300) << Whole();
    QTest::newRow("-1e300") << QJsonValue(-1e300) << Whole();
    QTest::newRow("text") << QJsonValue(u"7"_s) << Whole(7);
    // The same 2^63 as digits: overflow must give no value, not a wrapped or clamped one.
    QTest::newRow("text beyond 64 bits") << QJsonValue(u"9223372036854775808"_s) << Whole();
    QTest::newRow("text fraction") << QJsonValue(u"7.5"_s) << Whole();
    // asInt turns true into 1; here a boolean is not a number at all.
    QTest::newRow("true") << QJsonValue(true) << Whole();
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << Whole();
}

void TestApiBase::asWhole()
{
    QFETCH(QJsonValue, value);
    QFETCH(std::optional<qint64>, expected);
    QCOMPARE(Api::asWhole(value), expected);
}

// Pins how numbers typed by people are read: a comma counts as the decimal point, spaces around
// are ignored, and what does not parse gives 0.
void TestApiBase::asDouble_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0.0;
    QTest::newRow("int") << QJsonValue(7) << 7.0;
    QTest::newRow("real") << QJsonValue(2.25) << 2.25;
    QTest::newRow("decimal comma") << QJsonValue(u"2,5"_s) << 2.5;
    QTest::newRow("spaces around") << QJsonValue(u" 3.25 "_s) << 3.25;
    // A space inside the number spoils the whole text. The result is 0, not 1 from the part before
    // the space and not 1000.
    QTest::newRow("grouped thousands") << QJsonValue(u"1 000"_s) << 0.0;
    // The comma is a decimal point here too, not a grouping mark: "1234,5" gives 1234.5.
    QTest::newRow("comma thousands") << QJsonValue(u"1234,5"_s) << 1234.5;
    QTest::newRow("exponent") << QJsonValue(u"1e3"_s) << 1000.0;
    // Unlike asInt, which gives 1 for true.
    QTest::newRow("true") << QJsonValue(true) << 0.0;
    QTest::newRow("garbage") << QJsonValue(u"abc"_s) << 0.0;
    QTest::newRow("infinity text") << QJsonValue(u"inf"_s) << 0.0;
}

void TestApiBase::asDouble()
{
    QFETCH(QJsonValue, value);
    QFETCH(double, expected);
    // QCOMPARE allows doubles a tiny relative difference, but against an expected 0.0 the match
    // has to be exact, so the refused rows are strict.
    QCOMPARE(Api::asDouble(value), expected);
}

// Text fields accept numbers and print them in short form, 1.5 as "1.5". Null takes the fallback
// given by the caller, and a missing value without a fallback gives empty text.
void TestApiBase::textAndFlagFields()
{
    QCOMPARE(Api::asText(QJsonValue(17)), u"17"_s);
    QCOMPARE(Api::asText(QJsonValue(QJsonValue::Null), u"x"_s), u"x"_s);
    QCOMPARE(Api::asText(QJsonValue(QJsonValue::Undefined)), QString());
    QCOMPARE(Api::asText(QJsonValue(1.5)), u"1.5"_s);
    QVERIFY(Api::asFlag(QJsonValue(true)));
    // Flags are strict where numbers are lenient: 1 and "true" do not count, so a loosely typed
    // answer cannot switch something on.
    QVERIFY(!Api::asFlag(QJsonValue(1)));
    QVERIFY(!Api::asFlag(QJsonValue(u"true"_s)));
    QVERIFY(!Api::asFlag(QJsonValue(QJsonValue::Undefined)));
}

// A whole number of an answer is read and sent back as the server wrote it, also past 2^53, where its double
// form would be a neighbour.
void TestApiBase::wholeNumbersAsSent_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::newRow("2^53 + 1") << QByteArray("9007199254740993");
    QTest::newRow("-(2^53 + 1)") << QByteArray("-9007199254740993");
    QTest::newRow("largest 64-bit") << QByteArray("9223372036854775807");
    // Its magnitude is one more than the largest qint64, so a reader that parses the digits first
    // and negates afterwards would overflow on this row.
    QTest::newRow("smallest 64-bit") << QByteArray("-9223372036854775808");
}

void TestApiBase::wholeNumbersAsSent()
{
    QFETCH(QByteArray, number);
    // The JSON is put together as bytes so the digits reach the parser exactly as written;
    // building it from a QJsonValue would skip the parsing under test.
    const QJsonObject answer = Api::tryDecode(QByteArray("{\"id\":") + number + '}');
    const qint64 exact = number.toLongLong();
    QCOMPARE(Api::asInt(answer.value(u"id")), exact);
    QCOMPARE(Api::asWhole(answer.value(u"id")), std::optional<qint64>(exact));
    QCOMPARE(Api::asText(answer.value(u"id")), QString::fromLatin1(number));
    // Closes the round trip: the value read is written into a new body, and 9007199254740993 must
    // still end in 3 there, not in 2.
    const Api::JsonBody body{{u"id"_s, Api::asInt(answer.value(u"id"))}};
    QCOMPARE(body.toJson(), QByteArray("{\"id\":") + number + '}');
}

// Only a JSON object decodes to content. Valid JSON of another type, a proxy's HTML page and empty
// input all give an empty object, so the caller needs no separate error path. An answer of {}
// would look the same as a failure.
void TestApiBase::tryDecode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("empty");
    QTest::newRow("object") << u"{\"ok\":true}"_s << false;
    QTest::newRow("array") << u"[1,2]"_s << true;
    QTest::newRow("null") << u"null"_s << true;
    QTest::newRow("string") << u"\"x\""_s << true;
    QTest::newRow("number") << u"12"_s << true;
    QTest::newRow("html page") << u"<html><body>502 Bad Gateway</body></html>"_s << true;
    QTest::newRow("empty") << QString() << true;
}

void TestApiBase::tryDecode()
{
    QFETCH(QString, text);
    QFETCH(bool, empty);
    QCOMPARE(Api::tryDecode(text).isEmpty(), empty);
}

// Two encodings that must not be swapped: uri follows the percent-encoding of a URI component,
// form that of form data. Both work on UTF-8 bytes.
void TestApiBase::encoders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("form");
    // The plus must be escaped in both, because a form decoder reads a bare + as a space and would
    // change the address.
    QTest::newRow("plus in e-mail") << u"a+b@x.ru"_s << u"a%2Bb%40x.ru"_s << u"a%2Bb%40x.ru"_s;
    // The most visible difference: a space is %20 in one and + in the other.
    QTest::newRow("space") << u"a b"_s << u"a%20b"_s << u"a+b"_s;
    // Both leave ~ - _ and . alone; form also escapes ! * ' ( and ).
    QTest::newRow("marks kept by uri only") << u"!~*'()-_."_s << u"!~*'()-_."_s << u"%21~%2A%27%28%29-_."_s;
    // U+0416 is the two UTF-8 bytes D0 96, hence two escapes for one letter.
    QTest::newRow("cyrillic") << u"Ж"_s << u"%D0%96"_s << u"%D0%96"_s;
    QTest::newRow("reserved") << u"a&b=c/d?"_s << u"a%26b%3Dc%2Fd%3F"_s << u"a%26b%3Dc%2Fd%3F"_s;
}

void TestApiBase::encoders()
{
    QFETCH(QString, text);
    QFETCH(QString, uri);
    QFETCH(QString, form);
    QCOMPARE(Api::uriComponent(text), uri);
    QCOMPARE(Api::formComponent(text), form);
}

// JsonBody writes keys in the order they were added, at each level of nesting. A QJsonObject would
// sort them and put alpha first, which is why the expected bytes are compared and not a parsed
// object.
void TestApiBase::bodyKeepsKeyOrder()
{
    Api::JsonBody body{{u"zeta"_s, 1}, {u"alpha"_s, u"т"_s}, {u"flag"_s, true}};
    body.add(u"nested"_s, Api::JsonBody{{u"b"_s, 2.5}, {u"a"_s, QJsonValue::Null}});
    body.add(u"list"_s, QList<Api::JsonBody>{{{u"y"_s, 1}}, {{u"x"_s, 2}}});
    // A false condition leaves the key out altogether; it does not write null. The expected text
    // below has no "skipped".
    body.addIf(false, u"skipped"_s, 1);
    QCOMPARE(
        body.toJson(),
        QByteArray(
            R"({"zeta":1,"alpha":"т","flag":true,"nested":{"b":2.5,"a":null},"list":[{"y":1},{"x":2}]})"));
    QCOMPARE(Api::JsonBody().toJson(), QByteArray("{}"));
    // Without parameters the path stays as it is, with no trailing question mark.
    QCOMPARE(Api::withQuery(u"/p"_s, {}), u"/p"_s);
    // Query values use the form encoding: "1 2" becomes 1+2, and a real plus becomes %2B so the
    // two stay distinct.
    QCOMPARE(Api::withQuery(u"/p"_s, {{u"a"_s, u"1 2"_s}, {u"b"_s, u"+"_s}}), u"/p?a=1+2&b=%2B"_s);
}

void TestApiBase::getSendsEncodedQuery()
{
    env.server.on("GET", u"/chats"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    // The caller encodes the value itself, and get must not encode it again: a%2Bb%20c%40x.ru has
    // to arrive as the original text, while a second pass would turn each % into %25.
    const Api::Reply reply = await(Api::get(u"/chats?email="_s + Api::uriComponent(u"a+b c@x.ru"_s), 5s));
    QVERIFY(Api::readStatus(reply));
    QCOMPARE(reply.object()->value(u"ok"_s).toBool(), true);
    const auto request = env.server.lastRequest(u"/chats"_s);
    // Stops the test here if nothing was logged, before the request is dereferenced below.
    QVERIFY(request);
    QCOMPARE(request->method, QByteArray("GET"));
    QCOMPARE(request->queryValue(u"email"_s), u"a+b c@x.ru"_s);
    QVERIFY(request->body.isEmpty());
}

void TestApiBase::postSendsCompactJson()
{
    env.server.on("POST", u"/act"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    const Api::Reply reply = await(Api::Write::post(
        u"/act"_s, Api::JsonBody{{u"actorEmail"_s, u"u@x.ru"_s}, {u"id"_s, 5}}.toJson(), 5s));
    QVERIFY(Api::readStatus(reply));
    const auto request = env.server.lastRequest(u"/act"_s);
    // Compared as bytes, so the check also covers key order, the absence of spaces and the number
    // 5 being sent without quotes.
    QCOMPARE(request->body, QByteArray(R"({"actorEmail":"u@x.ru","id":5})"));
    QCOMPARE(request->headers.value("content-type"), QByteArray("application/json"));
    // Action requests carry no credentials in their headers; the actor is named in the body.
    QVERIFY(!request->headers.contains("authorization"));
    QVERIFY(!request->headers.contains("cookie"));
}

// A raw upload sends the bytes untouched under the content type the caller names. The extra
// headers are sent as X-Actor-Email and looked up in lower case, as header names do not depend on
// case.
void TestApiBase::rawUploadHeaders()
{
    env.server.on("POST", u"/upload"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    const Api::Reply reply =
        await(Api::Write::postRaw(u"/upload"_s, QByteArray("PK\x03\x04"), "application/zip",
                                  {{"X-Actor-Email", "u@x.ru"}, {"X-Version", "1.0"}}, 5s));
    QVERIFY(Api::readStatus(reply));
    const auto request = env.server.lastRequest(u"/upload"_s);
    QCOMPARE(request->body, QByteArray("PK\x03\x04"));
    QCOMPARE(request->headers.value("content-type"), QByteArray("application/zip"));
    QCOMPARE(request->headers.value("x-actor-email"), QByteArray("u@x.ru"));
    QCOMPARE(request->headers.value("x-version"), QByteArray("1.0"));
}

// Every way a server can fail: the reply tells apart "nothing came" from "something came that is not an
// object", and never reports either as a usable object.
void TestApiBase::failures_data()
{
    // Two ways of sending times five kinds of failure give ten rows. A status of 0 goes with an
    // unfinished reply; the others keep the server's own status, even 200 when the body is no
    // object.
    QTest::addColumn<bool>("post");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<int>("status");
    for (const bool post : {false, true}) {
        const char *form = post ? "post" : "get";
        QTest::addRow("%s: no connection", form) << post << u"closed"_s << false << 0;
        QTest::addRow("%s: time-out", form) << post << u"silent"_s << false << 0;
        QTest::addRow("%s: html error page", form) << post << u"html"_s << true << 502;
        QTest::addRow("%s: json array", form) << post << u"array"_s << true << 200;
        QTest::addRow("%s: empty body", form) << post << u"empty"_s << true << 200;
    }
}

void TestApiBase::failures()
{
    QFETCH(bool, post);
    QFETCH(QString, kind);
    QFETCH(bool, completed);
    QFETCH(int, status);

    if (kind == u"closed") {
        // A port that nobody listens on.
        QTcpServer probe;
        // With no port given the system picks a free one. Closing the probe frees it again, so
        // connecting there is refused at once and does not run into the time-out.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        ServerConfig::overrideBaseUrl(u"http://127.0.0.1:%1"_s.arg(port));
    } else if (kind == u"silent") {
        env.server.on(post ? "POST" : "GET", u"/fail"_s, Answer::none());
    } else if (kind == u"html") {
        env.server.on(post ? "POST" : "GET", u"/fail"_s,
                      Answer::raw("<html><body>Bad Gateway</body></html>", "text/html", 502));
    } else if (kind == u"array") {
        env.server.on(post ? "POST" : "GET", u"/fail"_s, Answer::json(QJsonArray{1, 2}));
    } else {
        env.server.on(post ? "POST" : "GET", u"/fail"_s, Answer::raw("", "application/json"));
    }

    QElapsedTimer clock;
    clock.start();
    // The 20 s asked for are far more than the test allows; the silent rows pass only because the
    // class's cap cuts the wait short.
    const Api::Reply reply =
        post ? await(Api::Write::post(u"/fail"_s, Api::JsonBody{{u"a"_s, 1}}.toJson(), 20s))
             : await(Api::get(u"/fail"_s, 20s));
    // Put back before the first check: a failed QCOMPARE returns from the method at once, and the
    // following rows would then go on talking to the closed port.
    ServerConfig::overrideBaseUrl(env.server.baseUrl());

    QCOMPARE(reply.completed, completed);
    QCOMPARE(reply.status, status);
    // Holds for all five kinds, so a caller that looks only at object() cannot mistake a failure
    // for data.
    QVERIFY(!reply.object());
    if (!completed)
        QVERIFY(!reply.transportError.isEmpty());
    // A refused connection is unfinished too but not timed out, so the flag separates the two
    // cases that both have status 0.
    QCOMPARE(reply.timedOut, kind == u"silent");
    // The words a failure is told in: the time-out's own, no connection, or an answer that could not be read.
    if (kind == u"silent")
        QCOMPARE(Api::failureText(reply), reply.transportError);
    else if (kind == u"closed")
        QCOMPARE(Api::failureText(reply), QString::fromUtf8(Api::kNoConnection));
    else
        QCOMPARE(Api::failureText(reply), QString::fromUtf8(Api::kUnreadable));
    // The supply operations' shorter words: the transport's own, or a malformed answer.
    QCOMPARE(Api::transportText(reply),
             completed ? QString::fromUtf8(Api::kMalformed) : reply.transportError);
    QVERIFY2(clock.elapsed() < TestTime::scaled(5s).count(), "the time-out cap must end the wait");
}

// A connection that closes before the answer ends the request with no answer; the request never reaches the
// server a second time, whether it was the connection's first or an earlier request was answered on it.
void TestApiBase::droppedConnectionSendsOnce_data()
{
    // Two connection states times six ways of sending give twelve rows. The kind is also what the
    // test branches on, so a new name needs a branch there; otherwise it falls into the download
    // case.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("reused");
    for (const bool reused : {false, true}) {
        const char *connection = reused ? "reused" : "fresh";
        for (const char *kind :
             {"action", "file in a body", "upload bytes", "upload device", "read", "download"})
            QTest::addRow("%s, %s connection", kind, connection) << QString::fromLatin1(kind) << reused;
    }
}

void TestApiBase::droppedConnectionSendsOnce()
{
    QFETCH(QString, kind);
    QFETCH(bool, reused);
    // The class's short cap is for its time-out cases; here every request must end by its answer or its
    // dropped connection, however busy the machine.
    Api::setTimeoutCap(TestTime::scaled(5s));
    // A guard and not a plain call at the end, because a failed check leaves the method early and
    // the long cap would stay for the later tests.
    const auto capBack = qScopeGuard([] { Api::setTimeoutCap(TestTime::scaled(300ms)); });
    // The server is shared by all rows, and the counts below are only right if the log starts
    // empty.
    env.server.clearRequests();
    env.server.on("GET", u"/drop"_s, Answer::cutShort({}));
    env.server.on("POST", u"/drop"_s, Answer::cutShort({}));
    env.server.on("GET", u"/before"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    // Each row starts from no kept connection; a reused row then has one answered request behind it.
    Api::closeNetwork();
    // This answered request leaves a kept connection behind, which the request to /drop is then
    // expected to use; the port check at the end proves that it did.
    if (reused)
        QVERIFY(Api::readStatus(await(Api::get(u"/before"_s, 5s))));

    // The buffer reads from this array without owning it, so the array must be declared first and
    // outlive it.
    QByteArray payload(200'000, 'p');
    QBuffer file(&payload);
    file.open(QIODevice::ReadOnly);
    const Api::JsonBody body{{u"actorEmail"_s, u"u@x.ru"_s}, {u"text"_s, u"привет"_s}};
    Api::Reply reply;
    if (kind == u"action")
        reply = await(Api::Write::post(u"/drop"_s, body.toJson(), 5s));
    else if (kind == u"file in a body")
        reply = await(Api::Write::post(u"/drop"_s, body.toJson(), 5s, [](qint64, qint64) {}));
    else if (kind == u"upload bytes")
        reply = await(Api::Write::postRaw(u"/drop"_s, payload, "application/zip", {}, 5s));
    else if (kind == u"upload device")
        reply = await(Api::Write::postStreamed(u"/drop"_s, &file, "application/zip", {}, 5s));
    else if (kind == u"read")
        reply = await(Api::get(u"/drop"_s, 5s));
    else
        reply = await(Api::download(Api::url(u"/drop"_s), nullptr, 5s));

    // A dropped connection is neither an answer nor a time-out. It has to arrive as NoAnswer,
    // since the server may already have acted on the request.
    QVERIFY(!reply.completed);
    QVERIFY(!reply.timedOut);
    const Api::Result<> result = Api::readStatus(reply);
    QVERIFY(!result);
    QCOMPARE(result.error().kind, Api::FailureKind::NoAnswer);
    // Anything sent again would have come in while the failure was handed back; a later request on the same
    // manager shows the log is complete.
    QVERIFY(Api::readStatus(await(Api::get(u"/before"_s, 5s))));
    const QList<LocalServer::Request> dropped = env.server.requestsTo(u"/drop"_s);
    // Exactly one, not "at least one": a second entry would mean the action was carried out twice.
    // The check also guards the first() calls below.
    QCOMPARE(dropped.size(), 1);
    const bool post = kind.startsWith(u"action") || kind.startsWith(u"file") || kind.startsWith(u"upload");
    QCOMPARE(dropped.first().method, post ? QByteArray("POST") : QByteArray("GET"));
    // The whole 200,000 bytes were received before the drop, so this is a request the server had
    // in full and not a broken upload.
    if (kind.startsWith(u"upload"))
        QCOMPARE(dropped.first().body, payload);
    QCOMPARE(Api::transportText(reply), QString::fromUtf8(Api::kNoConnection));
    const QList<LocalServer::Request> before = env.server.requestsTo(u"/before"_s);
    // The same client port means the same TCP connection. In a reused row the first /before entry
    // is the warm-up request, so the ports must match. In a fresh row the only /before request
    // came after the drop and needs a new connection, so they must differ.
    if (reused)
        QCOMPARE(dropped.first().peerPort, before.first().peerPort);
    else
        QVERIFY(before.size() == 1 && dropped.first().peerPort != before.first().peerPort);
}

// The same byte C6 must become Ж under windows-1251 and U+00C6 under Latin-1, so the declared type
// alone decides the text. JSON without a charset is read as UTF-8.
void TestApiBase::declaredCharset_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::newRow("json without charset is utf-8")
        << QByteArray("application/json") << QByteArray("{\"n\":\"Ж\"}") << u"{\"n\":\"Ж\"}"_s;
    QTest::newRow("windows-1251 declared") << QByteArray("application/json; charset=windows-1251")
                                           << QByteArray("{\"n\":\"\xC6\"}") << u"{\"n\":\"Ж\"}"_s;
    QTest::newRow("text without charset is latin-1")
        << QByteArray("text/plain") << QByteArray("\xC6") << u"\u00C6"_s;
}

void TestApiBase::declaredCharset()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    env.server.on("GET", u"/charset"_s, Answer::raw(body, contentType));
    const Api::Reply reply = await(Api::get(u"/charset"_s, 5s));
    QVERIFY(reply.completed);
    QCOMPARE(reply.text(), text);
}

void TestApiBase::downloadStreamsWithProgress()
{
    const QByteArray payload(300'000, 'z');
    env.server.on("GET", u"/download-zip"_s, Answer::raw(payload, "application/zip"));
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    qint64 lastReceived = 0;
    // download takes a full address, hence the url() call, where get takes a path. The body goes
    // to the sink, which must stay open and alive until the await ends.
    const Api::Reply reply = await(Api::download(Api::url(u"/download-zip"_s), &sink, 5s,
                                                 [&](qint64 received, qint64) { lastReceived = received; }));
    QVERIFY(Api::readStatus(reply));
    QCOMPARE(sink.data(), payload);
    // Progress counts bytes so far, so the last report must equal the full 300,000.
    QCOMPARE(lastReceived, qint64(payload.size()));
}

// A streamed file and a file inside a JSON body both report how much of the body has gone, up to all of it.
void TestApiBase::uploadsTellWhatHasGone()
{
    // Two megabytes each way take seconds on a busy machine, far past this class's shrunken time-out.
    Api::setTimeoutCap(TestTime::scaled(20s));
    const auto restore = qScopeGuard([] { Api::setTimeoutCap(TestTime::scaled(300ms)); });
    env.server.on("POST", u"/up"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    QByteArray payload(2'000'000, 'q');
    QBuffer file(&payload);
    file.open(QIODevice::ReadOnly);
    QList<std::pair<qint64, qint64>> streamed;
    // Makes a callback that appends to the given list. It keeps a reference, so the list must
    // outlive the transfer.
    const auto record = [](QList<std::pair<qint64, qint64>> &into) {
        return [&into](qint64 sent, qint64 total) { into.append({sent, total}); };
    };
    QVERIFY(Api::readStatus(
        await(Api::Write::postStreamed(u"/up"_s, &file, "application/zip", {}, 20s, record(streamed)))));
    QVERIFY(!streamed.isEmpty());
    // The last report must be complete: 2,000,000 sent out of 2,000,000.
    QCOMPARE(streamed.last(), std::make_pair(qint64(payload.size()), qint64(payload.size())));
    QList<std::pair<qint64, qint64>> posted;
    const Api::JsonBody body{{u"base64"_s, QString::fromLatin1(payload.toBase64())}};
    QVERIFY(Api::readStatus(await(Api::Write::post(u"/up"_s, body.toJson(), 20s, record(posted)))));
    QVERIFY(!posted.isEmpty());
    // The total counts the body as sent, not the file: base64 turns 2,000,000 bytes into 2,666,668
    // characters, and the JSON around them adds a few more.
    QVERIFY(posted.last().second > payload.size());
    QCOMPARE(posted.last().first, posted.last().second);
}

void TestApiBase::downloadTimeoutCoversOnlyTheStart()
{
    env.server.on("GET", u"/never"_s, Answer::none());
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    // Nothing is ever answered here, so the wait for the start of the download has to end by the
    // cap, with the reply marked as timed out.
    const Api::Reply reply = await(Api::download(Api::url(u"/never"_s), &sink, 20s));
    QVERIFY(!reply.completed);
    QVERIFY(reply.timedOut);
}

// Plain http counts as insecure unless the host is this very machine. The port plays no part.
void TestApiBase::insecureRemoteUrls_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("insecure");
    QTest::newRow("https remote") << u"https://erp.example.com"_s << false;
    QTest::newRow("http remote") << u"http://erp.example.com"_s << true;
    // A private network address gets no exemption: the traffic still crosses a network.
    QTest::newRow("http private lan") << u"http://192.168.1.10:8080"_s << true;
    QTest::newRow("http 127.0.0.1") << u"http://127.0.0.1:8080"_s << false;
    QTest::newRow("http 127.5.5.5") << u"http://127.5.5.5"_s << false;
    // Host names do not depend on case, so LocalHost must match localhost.
    QTest::newRow("http localhost") << u"http://LocalHost:1"_s << false;
    QTest::newRow("http ::1") << u"http://[::1]:9"_s << false;
}

void TestApiBase::insecureRemoteUrls()
{
    QFETCH(QString, url);
    QFETCH(bool, insecure);
    QCOMPARE(ServerConfig::isInsecureRemote(QUrl(url)), insecure);
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included below,
// after the definition; without it the build fails at link time.
QTEST_MAIN(TestApiBase)
#include "tst_api_base.moc"
