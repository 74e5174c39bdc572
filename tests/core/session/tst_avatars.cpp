/*
 * Checks the photo versions that come from the server and the rules by which an avatar is drawn.
 * fetchAvatars() fills ApiClient::avatarVersions, and avatarUrl() and hasAvatar() answer from that
 * map. Before each test and data row the map is set to one known entry, so a replaced map can be
 * told from a kept one. The drawing rules need no server: initials, background colour and dot size
 * are called through QAvatar::TestSeam.
 */
#include "core/session/avatar_api.h"
#include "core/ui/q_avatar.h"
#include "support/test_env.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

// The avatar's drawing rules.
struct QAvatar::TestSeam
{
    // TestSeam is a nested struct of QAvatar, so it may call QAvatar's functions even where they
    // are private, and the tests call them through it.
    static QString initials(const QString &name, const QString &email)
    {
        return QAvatar::initials(name, email);
    }
    static QColor backgroundColor(const QString &email) { return QAvatar::backgroundColor(email); }
    static qreal dotDiameter(qreal size) { return QAvatar::dotDiameter(size); }
};

class TestAvatars : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void versionsAreRead();
    void failedAnswersKeepTheMap_data();
    void failedAnswersKeepTheMap();
    void urlAndPresence();
    void initials_data();
    void initials();
    void backgroundColor_data();
    void backgroundColor();
    void dotDiameter();

private:
    TestEnv env;
};

void TestAvatars::init()
{
    // A good fetch has to drop this entry, a failed one has to keep it.
    ApiClient::avatarVersions = {{u"old@quilmo.local"_s, 3}};
}

void TestAvatars::versionsAreRead()
{
    // Addresses are trimmed and lower-cased, and a blank one is dropped. A version has to be a
    // whole number above zero, as a number or as text, so 0, -1, "x" and 2.5 are left out. 1e19
    // and 1e300 are left out too: they lie beyond the qint64 limit of about 9.22e18.
    env.server.on("GET", u"/user/avatars"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true},
                                           {u"versions"_s, QJsonObject{{u" Anna@Quilmo.local "_s, 5},
                                                                       {u"text@quilmo.local"_s, u"7"_s},
                                                                       {u"zero@quilmo.local"_s, 0},
                                                                       {u"minus@quilmo.local"_s, -1},
                                                                       {u"word@quilmo.local"_s, u"x"_s},
                                                                       {u"half@quilmo.local"_s, 2.5},
                                                                       {u"huge@quilmo.local"_s, 1e19},
                                                                       {u"vast@quilmo.local"_s, 1e300},
                                                                       {u"  "_s, 4}}}}));
    await(ApiClient::fetchAvatars());
    const QHash<QString, qint64> expected{{u"anna@quilmo.local"_s, 5}, {u"text@quilmo.local"_s, 7}};
    QCOMPARE(ApiClient::avatarVersions, expected);
    QVERIFY(env.server.lastRequest(u"/user/avatars"_s)->query.isEmpty());
}

void TestAvatars::failedAnswersKeepTheMap_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    // The first three bodies hold a valid version for a@b, so reading them in spite of the status
    // or the ok value would show up in the map.
    QTest::newRow("status 500") << QByteArray(R"({"ok":true,"versions":{"a@b":1}})") << 500;
    QTest::newRow("ok false") << QByteArray(R"({"ok":false,"versions":{"a@b":1}})") << 200;
    QTest::newRow("ok as text") << QByteArray(R"({"ok":"true","versions":{"a@b":1}})") << 200;
    // A list is not an object of addresses, so the whole answer is refused and the map is not
    // emptied.
    QTest::newRow("versions a list") << QByteArray(R"({"ok":true,"versions":[1]})") << 200;
    QTest::newRow("not JSON") << QByteArray("<html>") << 200;
}

void TestAvatars::failedAnswersKeepTheMap()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    env.server.on("GET", u"/user/avatars"_s, Answer::raw(body, "application/json", status));
    await(ApiClient::fetchAvatars());
    QCOMPARE(ApiClient::avatarVersions.value(u"old@quilmo.local"_s), 3);
    // The size shows that nothing was added beside the old entry.
    QCOMPARE(ApiClient::avatarVersions.size(), 1);
}

void TestAvatars::urlAndPresence()
{
    ApiClient::avatarVersions = {{u"a+b@quilmo.local"_s, 9}};
    // The address is trimmed and lower-cased, then percent-encoded: "+" becomes %2B and "@"
    // becomes %40. The version ends the URL, so a new photo version gives a new URL.
    QCOMPARE(ApiClient::avatarUrl(u" A+B@quilmo.local"_s),
             env.server.baseUrl() + u"/user/avatar/a%2Bb%40quilmo.local?v=9"_s);
    QVERIFY(ApiClient::hasAvatar(u"a+b@QUILMO.local"_s));
    // An address without an entry gives an empty URL, and so does an empty address.
    QCOMPARE(ApiClient::avatarUrl(u"none@quilmo.local"_s), QString());
    QCOMPARE(ApiClient::avatarUrl(u""_s), QString());
    QVERIFY(!ApiClient::hasAvatar(u" "_s));
}

void TestAvatars::initials_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two words") << u"ab cd"_s << u"x@y"_s << u"AC"_s;
    // The first letters of the first two words count, "a" and "c"; the third word is left out.
    QTest::newRow("three words") << u"ab cd ef"_s << u"x@y"_s << u"AC"_s;
    QTest::newRow("one word with spaces") << u"  борис  "_s << u"x@y"_s << u"Б"_s;
    // A run of tabs parts two words just as one space does, and no empty word comes between them.
    QTest::newRow("tabs between") << u"анна\t\tсмирнова"_s << u""_s << u"АС"_s;
    // Without a name the first letter of the email is taken; when that is blank too, as in the
    // next row, a question mark stands in.
    QTest::newRow("empty name") << u""_s << u"snab"_s << u"S"_s;
    QTest::newRow("nothing") << u"  "_s << u" "_s << u"?"_s;
}

void TestAvatars::initials()
{
    QFETCH(QString, name);
    QFETCH(QString, email);
    QFETCH(QString, expected);
    QCOMPARE(QAvatar::TestSeam::initials(name, email), expected);
}

void TestAvatars::backgroundColor_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QRgb>("color");
    QTest::newRow("ab") << u"ab"_s << QRgb(0xFFEF9F27);
    // The address is trimmed and lower-cased before the colour is chosen, so it gets the same
    // colour as "ab".
    QTest::newRow("AB with spaces") << u" AB "_s << QRgb(0xFFEF9F27);
    QTest::newRow("snab") << u"snab"_s << QRgb(0xFF5B9BD5);
    // An empty address still gets a colour, and different addresses may share one, as this and the
    // row above do.
    QTest::newRow("empty") << u""_s << QRgb(0xFF5B9BD5);
}

void TestAvatars::backgroundColor()
{
    QFETCH(QString, email);
    QFETCH(QRgb, color);
    QCOMPARE(QAvatar::TestSeam::backgroundColor(email).rgba(), color);
}

void TestAvatars::dotDiameter()
{
    // 72 × 0.28 = 20.16, but the same share of 20 would be 5.6, so a small avatar gets a larger
    // dot than that share. QCOMPARE compares doubles with a tolerance, so rounding does not
    // matter.
    QCOMPARE(QAvatar::TestSeam::dotDiameter(20), 10.0);
    QCOMPARE(QAvatar::TestSeam::dotDiameter(72), 20.16);
}

QTEST_MAIN(TestAvatars)
#include "tst_avatars.moc"
