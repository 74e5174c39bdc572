/*
 * Uploads avatars to a demo server and checks that the bytes, not the file name, decide what is
 * taken. Each table row gives a name, the bytes and the expected error text, and the test compares
 * the reply with what the client then holds for the buyer. One server serves all rows.
 */
#include "core/session/account_api.h"
#include "core/session/avatar_api.h"
#include "demo.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kBuyer = u"buyer@quilmo.local"_s;

QByteArray picture(const char *format)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

class TestDemoAvatar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Demo::installAdminStore(env.server); }
    void onlyARealPictureIsTaken_data();
    void onlyARealPictureIsTaken();

private:
    TestEnv env;
};

void TestDemoAvatar::onlyARealPictureIsTaken_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error"); // empty: taken

    const QString notPicture = u"Подойдёт только картинка: JPG, PNG, WEBP или GIF."_s;
    const QByteArray png = picture("PNG");
    QTest::newRow("png") << u"me.png"_s << png << QString();
    QTest::newRow("jpeg under another name") << u"me.txt"_s << picture("JPEG") << QString();
    QTest::newRow("text named png") << u"me.png"_s << QByteArray("not a picture at all\n") << notPicture;
    // The first 24 bytes of a PNG hold the signature, the first chunk's length and type, and the
    // width and height, but no pixels. A check of the header alone would take this row.
    QTest::newRow("png cut short") << u"me.png"_s << png.left(24) << notPicture;
    QTest::newRow("empty") << u"me.png"_s << QByteArray() << u"Файл пустой."_s;
}

void TestDemoAvatar::onlyARealPictureIsTaken()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);

    // This map is static and outlives a row, so an upload taken earlier could otherwise make a
    // refused one look stored.
    ApiClient::avatarVersions.clear();
    const Api::Result<> result =
        await(ApiClient::uploadAvatar(testFlight(u"account.avatar"_s), kBuyer, fileName, bytes));
    QCOMPARE(result ? QString() : result.error().words, error);
    QCOMPARE(result.has_value(), error.isEmpty());
    QCOMPARE(ApiClient::hasAvatar(kBuyer), error.isEmpty());
}

QTEST_MAIN(TestDemoAvatar)
#include "tst_demo_avatar.moc"
