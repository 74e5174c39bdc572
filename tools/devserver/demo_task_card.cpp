#include "demo.h"

#include "support/local_server.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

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

// What the task card and its dialogs read besides the task: a task's production parts (the balances are
// the balances demo's).
void Demo::installTaskCard(LocalServer &server)
{
    server.onPrefix("GET", u"/prod/supply-task/"_s, [](const LocalServer::Request &request) {
        const qint64 id = request.path.section(u'/', 3, 3).toLongLong();
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"items"_s, itemsOf(id)}});
    });
}
