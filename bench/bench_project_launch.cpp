/*
 * Builds the two list answers as JSON bytes in memory, then takes them through the steps between
 * an answer's arrival and its rows on the screen: bytes to records, records into the model, the
 * list's viewport drawn to a pixmap. The list is created on the model and shown before the clock
 * starts, so the cost of the window itself stays out. Opening a machine and scrolling to the end
 * then work on that same filled model, so the order of the steps matters. Two figures are held
 * against limits; the other times are only printed.
 */
#include "bench_report.h"
#include "core/records/list_answer.h"
#include "core/records/prod_item.h"
#include "core/ui/theme.h"
#include "production/launch/project_launch_model.h"
#include "production/launch/project_launch_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>

#include <cstdio>

using namespace Qt::StringLiterals;

// The launch screen's list at the size of the development server's /dev/prod-launch-big: 2,000 machines with
// 20,000 nodes, decoded from the answers' bytes, modelled and painted once; then one machine of 1,000 nodes
// opened. Prints milliseconds per step.
namespace {

// For the steps without a limit: these lines lack the FIGURE mark, so they stay out of the
// gathered table.
void report(const char *step, qint64 ms)
{
    std::printf("%-58s %6lld ms\n", step, static_cast<long long>(ms));
}

// Ship dates lie one day (86,400,000 ms) apart: m = 1 gives 1,760,086,400,000.
QJsonObject machine(qint64 id, int m)
{
    return {{u"id"_qs, id},
            {u"num"_qs, QString::number(20000 + m)},
            {u"name"_qs, QStringLiteral("Станок серии %1").arg(m + 1)},
            {u"machine"_qs, QStringLiteral("Станок серии %1").arg(m + 1)},
            {u"customer"_qs, u"ООО «Опт»"_qs},
            {u"city"_qs, u"Тула"_qs},
            {u"shipDate"_qs, 1'760'000'000'000LL + m * 86'400'000LL},
            {u"source"_qs, u"manual"_qs}};
}

// The remainders mix the kinds of row: n = 0 has no name, is in work and has a due date of 0,
// while n = 1 is named "Узел 2", has no status and is due a day after the base date.
QJsonObject node(qint64 id, qint64 projectId, int n)
{
    return {{u"id"_qs, id},
            {u"projectId"_qs, projectId},
            {u"kind"_qs, u"node"_qs},
            {u"nodeNum"_qs, QString::number(n + 1)},
            {u"name"_qs, n % 3 ? QStringLiteral("Узел %1").arg(n + 1) : QString()},
            {u"designation"_qs, QStringLiteral("%1.%2").arg(projectId).arg(n + 1)},
            {u"status"_qs, n % 5 == 0 ? u"work"_qs : QString()},
            {u"statusLabel"_qs, n % 5 == 0 ? u"В РАБОТЕ"_qs : QString()},
            {u"dueDate"_qs, n % 4 ? 1'760'000'000'000LL + n * 86'400'000LL : 0}};
}

// As the production reads do it: records straight from the answer's bytes.
template <typename Record> QList<Record> decode(const QByteArray &bytes)
{
    // Expects bytes that read as a list under "items", as both answers built in main do; there is
    // no path for a failed read.
    return readListAnswer<Record>(bytes, "items"_L1)->payload.value();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Theme::apply(app);
    QJsonArray projectsJson;
    QJsonArray nodesJson;
    // Starts far above the machines' ids, 1 to 2,000, so no node shares an id with a machine.
    qint64 nextNode = 1'000'000;
    for (int m = 0; m < 2000; ++m) {
        projectsJson << machine(m + 1, m);
        // The first machine is the big one: 1,000 nodes; the rest share what is left of the 20,000.
        const int count = m == 0 ? 1000 : (m <= 1009 ? 10 : 9);
        // 1,000 + 1,009 × 10 + 990 × 9 = 20,000 nodes in all.
        for (int n = 0; n < count; ++n)
            nodesJson << node(nextNode++, m + 1, n);
    }
    const QByteArray projectBytes =
        QJsonDocument(QJsonObject{{u"items"_qs, projectsJson}}).toJson(QJsonDocument::Compact);
    const QByteArray nodeBytes =
        QJsonDocument(QJsonObject{{u"items"_qs, nodesJson}}).toJson(QJsonDocument::Compact);
    std::printf("projects %lld, nodes %lld, answers %lld KB\n", static_cast<long long>(projectsJson.size()),
                static_cast<long long>(nodesJson.size()),
                static_cast<long long>((projectBytes.size() + nodeBytes.size()) / 1024));

    ProjectLaunchModel model;
    ProjectLaunchList list(&model, true);
    list.resize(1400, 900);
    list.show();
    app.processEvents();

    QElapsedTimer timer;
    timer.start();
    QList<ProdProject> projects = decode<ProdProject>(projectBytes);
    QList<ProdItem> nodes = decode<ProdItem>(nodeBytes);
    // The clock is not restarted between the three steps: readings of 40, 70 and 110 ms would mean
    // 40, 30 and 40 ms per step, and the figure against the limit is the whole 110.
    const qint64 decoded = timer.elapsed();
    model.setRecords(std::move(projects), std::move(nodes), {});
    const qint64 modelled = timer.elapsed();
    // grab() draws at once, within the call; a paint left to the event loop would fall outside the
    // reading below.
    const QPixmap first = list.viewport()->grab();
    const qint64 painted = timer.elapsed();
    report("decode both answers", decoded);
    report("model 2,000 projects and 20,000 nodes", modelled - decoded);
    report("first paint", painted - modelled);
    bool allWithin = benchFigure("launch list: answers to first paint", double(painted), "ms", 150);

    timer.restart();
    // 1 is the id of the first machine, the one with 1,000 nodes.
    model.setExpanded(1, true);
    const QPixmap opened = list.viewport()->grab();
    allWithin = benchFigure("launch list: open a machine of 1,000 nodes and paint", double(timer.elapsed()),
                            "ms", 50) &&
                allWithin;
    timer.restart();
    list.scrollToBottom();
    const QPixmap bottom = list.viewport()->grab();
    report("scroll to the end and paint", timer.elapsed());
    std::printf("rows now %d\n", model.rowCount());
    // A null pixmap fails the run, so a grab that drew nothing cannot pass as a fast paint.
    return allWithin && !first.isNull() && !opened.isNull() && !bottom.isNull() ? 0 : 1;
}
