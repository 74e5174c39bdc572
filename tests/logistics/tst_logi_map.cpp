/*
 * Checks how a day of requests is turned into map data: the markers, the points the view has to
 * fit, the road line and the note on the state of the map. The helpers build requests and a day
 * from plain values, LogiMap is called on them directly, and the results are compared with
 * expectations written out by hand. Many of the checks turn on whether a request has a point,
 * which a zero latitude takes away.
 */
#include "core/ui/theme.h"
#include "logistics/logi_map.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The id is worked into the company and the address so that tooltips can be predicted: id 5 gives
// «Фирма 5» and «ул. 5».
LogiRequest req(qint64 id, double lat, const QString &status = u"route"_s, const QString &kind = u"pickup"_s)
{
    LogiRequest r;
    r.id = id;
    r.lat = lat;
    // A zero latitude makes both coordinates zero, which is how a request without a point looks;
    // other latitudes share longitude 83.
    r.lon = lat == 0 ? 0 : 83;
    r.status = status;
    r.kind = kind;
    r.company = u"Фирма %1"_s.arg(id);
    r.address = u"ул. %1"_s.arg(id);
    r.deadline = u"2024-03-05"_s;
    return r;
}

LogiDay dayWith(bool plant, QList<LogiRequest> pool)
{
    LogiDay day;
    // The coordinates below are filled in even when the plant is not set, so a row without a plant
    // shows that this flag decides, not a zero position.
    day.base.set = plant;
    day.base.lat = 55.0302;
    day.base.lon = 82.9204;
    day.pool = std::move(pool);
    return day;
}

// The parts of a marker that can be compared by value; the icon and the tap handler are reduced to
// whether they are present.
struct Look
{
    QString label;
    QColor color;
    double size;
    bool hollow;
    bool icon;
    bool tappable;
    QString tooltip;
};

} // namespace

class TestLogiMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void markers_data();
    void markers();
    void fitPoints_data();
    void fitPoints();
    void line();
    void note_data();
    void note();
};

void TestLogiMap::markers_data()
{
    QTest::addColumn<bool>("logist");
    QTest::addColumn<bool>("plant");
    QTest::newRow("logistician") << true << true;
    QTest::newRow("others, no plant") << false << false;
}

void TestLogiMap::markers()
{
    QFETCH(bool, logist);
    QFETCH(bool, plant);
    const QList<LogiRequest> pool{req(5, 55.2, u"pool"_s), req(6, 0, u"pool"_s),
                                  req(7, 55.3, u"pool"_s, u"delivery"_s)};
    // The first route request has no point: the second is numbered 2 all the same.
    const QList<LogiRequest> route{req(1, 0), req(2, 55.1, u"done"_s),
                                   req(3, 55.4, u"route"_s, u"delivery"_s)};
    QList<qint64> added;
    std::function<void(const LogiRequest &)> add;
    // Without a logistician the function stays empty, and the pool markers must then carry no tap
    // handler.
    if (logist)
        add = [&](const LogiRequest &r) { added.append(r.id); };
    const QList<QMapMarker> markers = LogiMap::markers(dayWith(plant, pool), route, add);

    QList<Look> expected;
    if (plant)
        expected.append({{}, Theme::kBackground, 30, false, true, false, u"Завод"_s});
    const QColor grey(0xFF5B6270);
    // Drawing order is plant, pool, route. Pool request 6 and route request 1 have no point and
    // yield no marker, so five markers remain with a plant and four without.
    expected.append(
        {{}, Theme::kAccent, 16, true, false, logist, u"В пуле: Фирма 5\nул. 5\nсрок 05.03.2024"_s});
    expected.append({{}, grey, 16, true, false, logist, u"В пуле: Фирма 7\nул. 7\nсрок 05.03.2024"_s});
    expected.append({u"2"_s, Theme::kTextSecondary, 28, false, false, false, u"2. Фирма 2\nул. 2"_s});
    expected.append({u"3"_s, grey, 28, false, false, false, u"3. Фирма 3\nул. 3"_s});
    // The sizes must match before the loop, because expected.at(i) is indexed by the marker's
    // position.
    QCOMPARE(markers.size(), expected.size());
    for (qsizetype i = 0; i < markers.size(); ++i) {
        const QMapMarker &m = markers.at(i);
        const Look &look = expected.at(i);
        QCOMPARE(m.label, look.label);
        QCOMPARE(m.color, look.color);
        QCOMPARE(m.size, look.size);
        QCOMPARE(m.hollow, look.hollow);
        QCOMPARE(bool(m.icon), look.icon);
        QCOMPARE(bool(m.onTap), look.tappable);
        QCOMPARE(m.tooltip, look.tooltip);
    }
    if (logist) {
        // Request 7 is the second pool marker: index 2 behind the plant, index 1 without it. Its
        // tap must hand over that very request.
        markers.at(plant ? 2 : 1).onTap();
        QCOMPARE(added, QList<qint64>{7});
    }
}

void TestLogiMap::fitPoints_data()
{
    QTest::addColumn<bool>("plant");
    QTest::addColumn<QList<LogiRequest>>("route");
    QTest::addColumn<int>("count");
    QTest::newRow("plant and two stops, pool left out")
        << true << QList<LogiRequest>{req(1, 55.1), req(2, 55.2)} << 3;
    // One stop is too little to frame a view, so pool requests 5 and 7 are added: 1 + 2 = 3.
    // Request 6 has no point.
    QTest::newRow("one stop, no plant: the pool joins") << false << QList<LogiRequest>{req(1, 55.1)} << 3;
    QTest::newRow("plant alone: the pool joins") << true << QList<LogiRequest>{req(1, 0)} << 3;
    QTest::newRow("nothing placed at all") << false << QList<LogiRequest>{req(1, 0)} << 2;
}

void TestLogiMap::fitPoints()
{
    QFETCH(bool, plant);
    QFETCH(QList<LogiRequest>, route);
    QFETCH(int, count);
    const QList<LogiRequest> pool{req(5, 55.5, u"pool"_s), req(6, 0, u"pool"_s), req(7, 55.7, u"pool"_s)};
    const QList<QLatLon> points = LogiMap::fitPoints(dayWith(plant, pool), route);
    QCOMPARE(points.size(), count);
    if (plant)
        QCOMPARE(points.first(), (QLatLon{55.0302, 82.9204}));
    // Just the first row ends on a route stop, 55.2; in the others the pool comes last and ends
    // with request 7 at 55.7.
    QCOMPARE(points.last().lat, count == 3 && route.first().hasPoint() && plant ? 55.2 : 55.7);
    QVERIFY(LogiMap::fitPoints(std::nullopt, {}).isEmpty());
}

void TestLogiMap::line()
{
    QVERIFY(LogiMap::line(std::nullopt).isEmpty());
    LogiPlan plan;
    plan.geometry = {{55.0, 82.9}, {55.1, 83.0}};
    QCOMPARE(LogiMap::line(plan), (QList<QLatLon>{{55.0, 82.9}, {55.1, 83.0}}));
}

void TestLogiMap::note_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("lastOk");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("tooltip");
    // Not being installed outranks the rest: ok is true and a date is set, yet neither shows in
    // the text.
    QTest::newRow("not installed") << false << true << QString() << u"Карта ещё не установлена"_s << false
                                   << QString();
    QTest::newRow("updated") << true << true << QString() << u"Карта обновлена 01.03.2024"_s << false
                             << u"Адреса и дороги обновляются сами 1-го числа каждого месяца"_s;
    QTest::newRow("failed, worked before")
        << true << false << u"2024-02-01"_s << u"Не удалось обновить карту 01.03.2024"_s << true
        << u"Работает карта от 01.02.2024"_s;
    QTest::newRow("failed, never worked")
        << true << false << QString() << u"Не удалось обновить карту 01.03.2024"_s << true
        << u"Удачных обновлений ещё не было"_s;
}

void TestLogiMap::note()
{
    QFETCH(bool, installed);
    QFETCH(bool, ok);
    QFETCH(QString, lastOk);
    LogiDay day;
    day.geoInstalled = installed;
    day.geoOk = ok;
    day.geoDate = u"2024-03-01"_s;
    day.geoLastOk = lastOk;
    const LogiMap::Note note = LogiMap::_mapUpdateNote(day);
    QTEST(note.text, "text");
    QTEST(note.failed, "failed");
    QTEST(note.tooltip, "tooltip");
}

QTEST_MAIN(TestLogiMap)
#include "tst_logi_map.moc"
