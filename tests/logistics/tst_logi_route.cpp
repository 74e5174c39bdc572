/*
 * Checks the route from ordering to paper: sorting the stops, choosing the points to plan through,
 * applying a planned order, building the map link, wording distance and time, and printing the
 * route sheet. The route functions are called on small lists in which zero coordinates mean a
 * request without a point. The sheet is built as a real PDF, then read back as text page by page,
 * and its first page is also rendered to look for a drawn mark.
 */
#include "../shared/pdf/pdf_text.h"
#include "logistics/logi_route.h"
#include "logistics/route_sheet_pdf.h"
#include "support/test_env.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// By default a request has no point and is still on the route; ord is its place within its status
// group.
LogiRequest req(qint64 id, double lat = 0, double lon = 0, const QString &status = u"route"_s, qint64 ord = 0)
{
    LogiRequest r;
    r.id = id;
    r.lat = lat;
    r.lon = lon;
    r.status = status;
    r.routeOrd = ord;
    return r;
}

QList<qint64> idsOf(const QList<LogiRequest> &list)
{
    QList<qint64> ids;
    for (const LogiRequest &r : list)
        ids << r.id;
    return ids;
}

LogiBase plant()
{
    LogiBase base;
    base.set = true;
    base.lat = 55.0302;
    base.lon = 82.9204;
    return base;
}

// A block with no comment, order or task number, the plain case that the page arithmetic in
// sheetPages starts from.
RouteSheetStop stop(const QString &company, bool done = false, const QString &comment = {})
{
    RouteSheetStop s;
    s.company = company;
    s.address = u"Ленина, 1"_s;
    s.contact = u"Ия"_s;
    s.done = done;
    s.comment = comment;
    return s;
}

} // namespace

class TestLogiRoute : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortedAndActive();
    void points();
    void planned_data();
    void planned();
    void link_data();
    void link();
    void kmAndDur_data();
    void kmAndDur();
    void sheetPages();
    void sheetEmpty();
};

void TestLogiRoute::sortedAndActive()
{
    const auto route = LogiRoute::sorted({req(1, 0, 0, u"route"_s, 2), req(2, 0, 0, u"done"_s, 5),
                                          req(3, 0, 0, u"route"_s, 1), req(4, 0, 0, u"done"_s, 1)});
    // Done stops come first, then open ones, by routeOrd within each group: 4 (1) and 2 (5), then
    // 3 (1) and 1 (2). Taking the active ones keeps that order.
    QCOMPARE(idsOf(route), (QList<qint64>{4, 2, 3, 1}));
    QCOMPARE(idsOf(LogiRoute::active(route)), (QList<qint64>{3, 1}));
}

void TestLogiRoute::points()
{
    // One request with a point and the plant: plant, request, plant.
    QCOMPARE(LogiRoute::points(plant(), {req(1, 55.1, 83)}).size(), 3);
    // Request 2 has no point and leaves no trace in the key. Whole degrees keep one decimal, so 83
    // is written as 83.0.
    QCOMPARE(LogiRoute::planKey(LogiRoute::points(plant(), {req(1, 55.1, 83), req(2)})),
             u"55.0302,82.9204;55.1,83.0;55.0302,82.9204"_s);
    // Without the plant a single point is not a route; the plant alone is not repeated.
    QCOMPARE(LogiRoute::points(LogiBase{}, {req(1, 55.1, 83)}).size(), 1);
    QCOMPARE(LogiRoute::points(plant(), {req(2)}).size(), 1);
}

void TestLogiRoute::planned_data()
{
    // An order holds positions in the list of points, not ids. 0 is the plant, and requests
    // without a point are not counted, so 1 means request 1 and 2 means request 3.
    QTest::addColumn<QList<qint64>>("order");
    QTest::addColumn<QList<qint64>>("ids");
    // Requests 1 and 3 have a point, 2 has none.
    QTest::newRow("0,2,1") << QList<qint64>{0, 2, 1} << QList<qint64>{3, 1, 2};
    // Request 1 is not named but must not vanish: it follows the named ones, and request 2, which
    // has no point, comes last.
    QTest::newRow("one left out") << QList<qint64>{0, 2} << QList<qint64>{3, 1, 2};
    QTest::newRow("named twice") << QList<qint64>{0, 2, 2} << QList<qint64>{3, 1, 2};
    // 9 and -1 match no point and are skipped; 1 still puts request 1 first.
    QTest::newRow("out of range") << QList<qint64>{0, 9, -1, 1} << QList<qint64>{1, 3, 2};
    QTest::newRow("empty") << QList<qint64>{} << QList<qint64>{1, 3, 2};
}

void TestLogiRoute::planned()
{
    QFETCH(QList<qint64>, order);
    QFETCH(QList<qint64>, ids);
    QCOMPARE(idsOf(LogiRoute::planned({req(1, 55, 83), req(2), req(3, 55.2, 83.1)}, order)), ids);
}

void TestLogiRoute::link_data()
{
    QTest::addColumn<bool>("withPlant");
    QTest::addColumn<QList<LogiRequest>>("active");
    QTest::addColumn<QString>("url");
    // Request 2 is left out for want of a point, and the long latitude is written with all its
    // digits.
    QTest::newRow("plant twice around two")
        << true << QList<LogiRequest>{req(1, 55.0, 83.0), req(2), req(3, 54.98765432101, 82.1)}
        << u"https://yandex.ru/maps/?rtext=55.0302,82.9204~55.0,83.0~54.98765432101,82.1~55.0302,82.9204&rtt=auto"_s;
    // Here the plant is both start and finish even with no stop between, unlike in
    // LogiRoute::points, which gives it once.
    QTest::newRow("plant alone twice")
        << true << QList<LogiRequest>{req(2)}
        << u"https://yandex.ru/maps/?rtext=55.0302,82.9204~55.0302,82.9204&rtt=auto"_s;
    QTest::newRow("one point no plant") << false << QList<LogiRequest>{req(1, 55.0, 83.0)} << QString();
    QTest::newRow("two points no plant")
        << false << QList<LogiRequest>{req(1, -0.5, 83.0), req(3, 55.1, 82.0)}
        << u"https://yandex.ru/maps/?rtext=-0.5,83.0~55.1,82.0&rtt=auto"_s;
}

void TestLogiRoute::link()
{
    QFETCH(bool, withPlant);
    QFETCH(QList<LogiRequest>, active);
    QFETCH(QString, url);
    // The base ends in a slash, and the link must not double it before the path.
    const auto link =
        LogiRoute::yandexLink(u"https://yandex.ru/"_s, withPlant ? plant() : LogiBase{}, active);
    // An empty url column stands for "no link".
    QCOMPARE(link.has_value(), !url.isEmpty());
    if (link)
        QCOMPARE(link->toString(QUrl::FullyEncoded), url);
}

// One number serves as metres for the distance and as seconds for the time. Minutes round up: 61 s
// gives 2 min, and 5300 s is 88.3 min, so 89, or 1 h 29 min.
void TestLogiRoute::kmAndDur_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("km");
    QTest::addColumn<QString>("dur");
    QTest::newRow("0") << qint64(0) << u"0.0 км"_s << u"0 мин"_s;
    QTest::newRow("61") << qint64(61) << u"0.1 км"_s << u"2 мин"_s;
    QTest::newRow("3600") << qint64(3600) << u"3.6 км"_s << u"1 ч 0 мин"_s;
    QTest::newRow("3601") << qint64(3601) << u"3.6 км"_s << u"1 ч 1 мин"_s;
    QTest::newRow("5300") << qint64(5300) << u"5.3 км"_s << u"1 ч 29 мин"_s;
    // The decimal is dropped from 10000 m on, judged before rounding: 9999 m still shows as 10.0,
    // while 10000 m shows as 10.
    QTest::newRow("9999") << qint64(9999) << u"10.0 км"_s << u"2 ч 47 мин"_s;
    QTest::newRow("10000") << qint64(10000) << u"10 км"_s << u"2 ч 47 мин"_s;
}

void TestLogiRoute::kmAndDur()
{
    QFETCH(qint64, value);
    QFETCH(QString, km);
    QFETCH(QString, dur);
    QCOMPARE(LogiRoute::_km(value), km);
    QCOMPARE(LogiRoute::_dur(value), dur);
}

void TestLogiRoute::sheetPages()
{
    // 100-point blocks from y 104 (head 86 + start 18) below 778 - 30: six on the first page, then
    // continuation pages; a comment makes a block 126.
    QList<RouteSheetStop> stops;
    // Stops 2 to 5 each differ in their own way: done, with a comment, a delivery, with task and
    // order numbers. All four fall on the first page, where the texts are looked up.
    for (int i = 1; i <= 13; ++i) {
        RouteSheetStop s = stop(u"Фирма %1"_s.arg(i), i == 2, i == 3 ? u"Пропуск на въезд"_s : QString());
        s.pickup = i != 4;
        s.taskNum = i == 5 ? 1017 : 0;
        s.orderNo = i == 5 ? u"СЧ-9"_s : QString();
        stops << s;
    }
    const QByteArray pdf = await(
        buildRouteSheetPdf(u"Завод"_s, u"05.03.2024"_s, u"Логист"_s, stops, u"Точек: 13  ·  ≈ 5.3 км"_s));
    const QStringList pages = pdfPageTexts(pdf);
    // With the comment on stop 3 the first six blocks end at 104 + 600 + 26 = 730. A seventh would
    // reach 830, past the limit of 748, so it moves to the next page.
    QCOMPARE(pages.size(), 3);
    QVERIFY(pages[0].contains(u"Маршрутный лист на 05.03.2024"_s));
    QVERIFY(!pages[0].contains(u"(продолжение)"_s));
    QVERIFY(pages[0].contains(u"Точек: 13"_s));
    QVERIFY(pages[0].contains(u"Старт: Завод"_s));
    QVERIFY(pages[0].contains(u"4. ДОСТАВКА · Фирма 4"_s));
    QVERIFY2(pages[0].contains(u"Заказ/счёт: СЧ-9"_s) && pages[0].contains(u"Задача №1017"_s),
             qPrintable(pages[0]));
    QVERIFY(pages[0].contains(u"Комментарий: Пропуск на въезд"_s));
    QVERIFY(pages[1].contains(u"Маршрутный лист на 05.03.2024 (продолжение)"_s));
    // The finish and the page total belong to the last page, so they also show that no stop was
    // pushed beyond it.
    QVERIFY(pages[2].contains(u"Финиш: Завод"_s));
    QVERIFY(pages[2].contains(u"Стр. 3 из 3"_s));
    QVERIFY(pages[0].contains(u"Логистика · маршрутный лист · КВИЛМО-2"_s));

    // The tick is drawn in red inside the box of the done stop only (stop 2; stops 1 and 3 are open).
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    // At 72 dpi one pixel is one PDF point, so layout positions can be used directly as pixel
    // coordinates.
    const QImage page = document->page(0)->renderToImage(72, 72);
    // Counts red pixels in a 12 by 12 window inside the box of the block starting at top; 32 is
    // added on both axes to get from layout to page coordinates. White paper fails the green limit
    // and black ink the red one.
    const auto redIn = [&](int top) {
        int red = 0;
        for (int y = 32 + top + 4; y < 32 + top + 16; ++y) {
            for (int x = 32 + 411; x < 32 + 411 + 12; ++x) {
                const QColor c = page.pixelColor(x, y);
                red += c.red() > 150 && c.green() < 110 ? 1 : 0;
            }
        }
        return red;
    };
    // Tops 104, 204 and 304 are stops 1, 2 and 3; the taller block of stop 3 shifts just those
    // after it.
    QCOMPARE(redIn(104), 0);
    QVERIFY(redIn(204) > 0);
    QCOMPARE(redIn(304), 0);
}

void TestLogiRoute::sheetEmpty()
{
    // A route with no stops still gives one full page with start and finish. The bytes are built
    // by a direct call here, with nothing to await.
    const QStringList pages =
        pdfPageTexts(routeSheetPdfBytes(u"Завод"_s, u"05.03.2024"_s, QString(), {}, QString()));
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages[0].contains(u"Старт: Завод"_s));
    QVERIFY(pages[0].contains(u"Финиш: Завод"_s));
}

QTEST_MAIN(TestLogiRoute)
#include "tst_logi_route.moc"
