// A big logistics day: 500 pool and 60 route requests decoded, modelled and laid out; the silent reload of
// the same answer; the route sheet of 60 stops.
#include "logistics/logi_api.h"
#include "logistics/logi_day_view.h"
#include "logistics/logi_route.h"
#include "logistics/route_sheet_pdf.h"

#include "bench_report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Derives each field from i by remainders, so optional fields come and go in a fixed pattern and
// the same requests are built in each run. For i = 21 the kind is delivery (21 % 3 is 0), both
// coordinates are 0.0 (21 % 7 is 0), the deadline is 2024-03-22 and the comment is empty (21 % 5
// is 1).
QJsonObject request(int i, bool inRoute)
{
    return {{u"id"_s, i},
            {u"kind"_s, i % 3 ? u"pickup"_s : u"delivery"_s},
            {u"company"_s, u"ООО «Поставщик металла %1»"_s.arg(i)},
            {u"address"_s, u"улица Промышленная, %1, корпус 2"_s.arg(i)},
            {u"lat"_s, i % 7 ? 55.0 + i * 0.0003 : 0.0},
            {u"lon"_s, i % 7 ? 82.9 + i * 0.0002 : 0.0},
            {u"contact"_s, u"Петров Сергей"_s},
            {u"phone"_s, u"+7 913 555-12-34"_s},
            {u"orderNo"_s, u"СЧ-%1"_s.arg(1000 + i)},
            {u"deadline"_s, u"2024-03-%1"_s.arg(1 + i % 28, 2, 10, QChar(u'0'))},
            {u"dept"_s, i % 3 ? QString() : u"Сервис"_s},
            {u"status"_s, inRoute ? u"route"_s : u"pool"_s},
            {u"routeOrd"_s, i},
            {u"carried"_s, i % 11 ? 0 : 1},
            {u"comment"_s, i % 5 ? QString() : u"Въезд со двора, пропуск заказан на водителя."_s},
            {u"setterName"_s, i % 4 ? QString() : u"Сергей Ковалёв"_s}};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QJsonArray pool;
    QJsonArray route;
    for (int i = 0; i < 500; ++i)
        pool.append(request(i, false));
    // Carries on from the pool's numbering, so ids 500 to 559 repeat none of the pool's 0 to 499.
    for (int i = 500; i < 560; ++i)
        route.append(request(i, true));
    // Serialised once, outside the timing. Both passes parse these same bytes, which is what makes
    // the second one a reload of an unchanged answer.
    const QByteArray body = QJsonDocument(QJsonObject{{u"ok"_s, true},
                                                      {u"today"_s, u"2024-03-05"_s},
                                                      {u"date"_s, u"2024-03-05"_s},
                                                      {u"isLogist"_s, true},
                                                      {u"pool"_s, pool},
                                                      {u"route"_s, route}})
                                .toJson(QJsonDocument::Compact);
    LogiDayView view;
    view.resize(400, 900);
    view.show();
    // Handles the events of the empty window's own showing now, so that they don't count in the
    // first pass.
    QCoreApplication::processEvents();

    // Returns the milliseconds from raw bytes to handled events. It works on the one shared view,
    // so the second call meets the rows left by the first.
    const auto pass = [&] {
        QElapsedTimer timer;
        timer.start();
        const std::optional<LogiDay> day = LogiApi::readDay(QJsonDocument::fromJson(body).object());
        // Reading the timer doesn't stop it: the value returned at the end still includes the
        // decoding.
        const double decoded = timer.nsecsElapsed() / 1e6;
        const QList<LogiRequest> sorted = LogiRoute::sorted(day->route);
        const LogiCardContext context{u"admin@quilmo.local"_s, day->today, day->date, true, false, 0};
        view.showRows(dayRows(sorted, day->pool, day->date, true), context);
        // Work that showRows leaves to the event loop is run here, while the timer is still
        // counting.
        QCoreApplication::processEvents();
        std::printf("  (decoded in %.1f ms)\n", decoded);
        return timer.nsecsElapsed() / 1e6;
    };
    bool ok = benchFigure("first day (560 requests)", pass(), "ms", 50);
    // pass() stands before ok, because && would otherwise skip the second measurement once the
    // first had failed.
    ok = benchFigure("silent reload, same answer", pass(), "ms", 15) && ok;

    QList<RouteSheetStop> stops;
    for (int i = 0; i < 60; ++i)
        stops.append({i % 3 != 0, u"ООО «Поставщик %1»"_s.arg(i), u"улица Промышленная, %1"_s.arg(i),
                      u"Петров Сергей"_s, u"+7 913 555-12-34"_s, u"СЧ-%1"_s.arg(i), u"05.03.2024"_s,
                      QString(), i, i % 4 == 0, QString(), i % 5 ? QString() : u"Пропуск на въезд"_s});
    QElapsedTimer timer;
    timer.start();
    const QByteArray pdf =
        routeSheetPdfBytes(u"Завод"_s, u"05.03.2024"_s, u"Логист"_s, stops, u"Точек: 60"_s);
    ok = benchFigure("route sheet, 60 stops", timer.nsecsElapsed() / 1e6, "ms", 300) && ok;
    std::printf("route sheet: %lld bytes\n", static_cast<long long>(pdf.size()));
    return ok ? 0 : 1;
}
