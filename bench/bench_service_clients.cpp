// One keystroke in the service register of 3,000 clients with five machines each: the refilter behind it must
// stay under 20 ms so the list follows typing.
#include "bench_report.h"
#include "service/service_clients_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<ServiceClient> clients;
    for (int i = 0; i < 3000; ++i) {
        ServiceClient client;
        client.id = i + 1;
        client.name = u"Сибмаш-Сервис %1"_s.arg(i);
        client.legalName = u"ООО «Сибирский машиностроительный завод №%1»"_s.arg(i % 97);
        // Ten digits for each client: the number after 54 runs from 10,000,000 to 33,749,081 (i =
        // 2999), so it keeps eight digits.
        client.inn = u"54%1"_s.arg(10000000 + i * 7919);
        client.city = i % 2 ? u"Новосибирск"_s : u"Ёлкино"_s;
        for (int m = 0; m < 5; ++m)
            client.equipment << ServiceEquipment{u"Листогиб гидравлический ЛГ-%1"_s.arg(3000 + m),
                                                 u"SN-%1-%2"_s.arg(i).arg(m), u"2024-05"_s};
        clients << client;
    }
    ServiceClientsModel model;
    QElapsedTimer timer;
    timer.start();
    // The load is timed apart from the keystrokes and only printed; it has no limit.
    model.setClients(clients);
    const double loadMs = double(timer.nsecsElapsed()) / 1e6;

    const QStringList keystrokes{u"е"_s,   u"ел"_s,   u"елк"_s,  u"елки"_s,  u"s"_s,   u"sn"_s,
                                 u"sn-"_s, u"sn-2"_s, u"5405"_s, u"лг-30"_s, u"zzz"_s, u""_s};
    qint64 worst = 0;
    for (int round = 0; round < 10; ++round) {
        for (const QString &query : keystrokes) {
            timer.start();
            // Normalising the typed text is part of the keystroke, so it is inside the measured
            // time.
            model.setQuery(ServiceSearch::norm(query));
            // The slowest of 120 refilters (10 rounds of 12 queries) is kept, as an average would
            // hide a single one that lags behind the typing. It stays in nanoseconds until the
            // figure is printed, so times below a millisecond are not lost.
            worst = std::max(worst, timer.nsecsElapsed());
        }
    }
    QTextStream(stdout) << "3000 clients loaded in " << loadMs << " ms" << Qt::endl;
    return benchFigure("keystroke over 3000 clients (worst)", double(worst) / 1e6, "ms", 20) ? 0 : 1;
}
