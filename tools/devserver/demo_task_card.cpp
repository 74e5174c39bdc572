#include "demo.h"

#include "support/local_server.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

// The supplier balances the send-to-plan dialog offers; one of them is overspent.
QJsonArray pots()
{
    const auto pot = [](const QString &key, const QString &supplier, double toppedUp, double spent,
                        int inWork) {
        return QJsonObject{{u"key"_s, key},     {u"supplier"_s, supplier}, {u"toppedUp"_s, toppedUp},
                           {u"spent"_s, spent}, {u"inWork"_s, inWork},     {u"balance"_s, toppedUp - spent}};
    };
    return QJsonArray{pot(u"pot-metall"_s, u"ООО «Металлснаб»"_s, 300'000, 187'450.5, 2),
                      pot(u"pot-stal"_s, u"АО «Сибирская сталь»"_s, 120'000, 121'500, 1),
                      pot(u"pot-krepezh"_s, u"ООО «Крепёж-Центр»"_s, 50'000, 0, 0)};
}

// The parts a task raised from the floor concerns; their drawings are the demo's files 101–103.
QJsonArray itemsOf(qint64 taskId)
{
    if (taskId != 1 && taskId != 2)
        return {};
    const auto item = [](const QString &pp, const QString &name, const QString &designation, double qty,
                         const QString &thickness, qint64 dxfId) {
        return QJsonObject{{u"pp"_s, pp},
                           {u"name"_s, name},
                           {u"designation"_s, designation},
                           {u"qty"_s, qty},
                           {u"unit"_s, u"шт"_s},
                           {u"material"_s, u"09Г2С"_s},
                           {u"thickness"_s, thickness},
                           {u"dxfId"_s, dxfId}};
    };
    return QJsonArray{item(u"1"_s, u"Косынка"_s, u"РМ-101.01"_s, 8, u"10"_s, 101),
                      item(u"2"_s, u"Пластина опорная"_s, u"РМ-101.02"_s, 4, u"10"_s, 102),
                      item(u"3"_s, u"Ребро"_s, u"РМ-101.03"_s, 12, u"8"_s, 103)};
}

} // namespace

// What the task card and its dialogs read besides the task: supplier balances and a task's production parts.
void Demo::installTaskCard(LocalServer &server)
{
    server.on("GET", u"/supply/pots"_s, [](const LocalServer::Request &) {
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"pots"_s, pots()}});
    });
    server.onPrefix("GET", u"/prod/supply-task/"_s, [](const LocalServer::Request &request) {
        const qint64 id = request.path.section(u'/', 3, 3).toLongLong();
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"items"_s, itemsOf(id)}});
    });
}
