/*
 * Runs five independent measurements, each on data generated before its clock starts: project
 * cards, position details, the painting of a node, price filtering and the template round trip.
 * The painting step reuses the details indexed in the step before it; building and reading the
 * template reuse the prices that were filtered. Every time goes through report(), which gathers
 * the verdict for the exit code.
 */
#include "core/net/api_json.h"
#include "finance/cost_parts_view.h"
#include "finance/cost_project_card.h"
#include "finance/cost_records.h"
#include "finance/price_rows.h"
#include "finance/price_template.h"

#include "bench_report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cstdio>

// The cost list of 500 projects, a project of 20,000 positions in 400 nodes, the painting of a node of 2,000
// positions, and a price list of 5,000 rows filtered per keystroke and written to and read from its template.
// Prints milliseconds per step against the budget.
using namespace Qt::StringLiterals;

namespace {

// Turns false at the first step over its budget and stays so; main() makes it part of the exit
// code.
bool allWithin = true;

void report(const char *step, double ms, double budget)
{
    // benchFigure() stands before && so that later steps are still reported after one has missed
    // its budget.
    allWithin = benchFigure(step, ms, "ms", budget) && allWithin;
}

double msOf(const QElapsedTimer &clock)
{
    // Taken from nanoseconds to keep fractions of a millisecond, which whole milliseconds would
    // lose against a budget as small as 10 ms.
    return double(clock.nsecsElapsed()) / 1e6;
}

QByteArray projectsAnswer()
{
    QJsonArray projects;
    for (int i = 0; i < 500; ++i)
        projects << QJsonObject{
            {u"id"_s, i + 1},
            {u"num"_s, QString::number(2400 + i)},
            {u"numLabel"_s, u"№"_s + QString::number(2400 + i)},
            {u"name"_s, u"Каркас павильона с навесом"_s},
            {u"customer"_s, u"ООО «СтальМонтаж»"_s},
            {u"typeLabel"_s, u"Металлоконструкции"_s},
            {u"planTotal"_s, 125000.5 + i},
            {u"factTotal"_s, i % 3 ? 98000.25 : 0},
            {u"rowCount"_s, 40 + i % 60},
            {u"errorCount"_s, i % 7 == 0 ? 2 : 0},
            {u"bySection"_s,
             QJsonArray{QJsonObject{{u"sectionLabel"_s, u"Листовой металл"_s}, {u"total"_s, 100000}},
                        QJsonObject{{u"sectionLabel"_s, u"Метизы"_s}, {u"total"_s, 25000.5}}}}};
    return QJsonDocument(QJsonObject{{u"projects"_s, projects}}).toJson(QJsonDocument::Compact);
}

QByteArray detailsAnswer()
{
    QJsonArray rows;
    QJsonArray errors;
    // Nodes are interleaved: node 7 owns rows 7, 407, 807 and so on, so indexing has to gather
    // each node's 50 positions from all over the list. The figures agree with each other: 2 pieces
    // of 12.5 make the base 25, and 25 × 91.5 gives the sum 2287.5.
    for (int i = 0; i < 20000; ++i) {
        const QJsonObject row{{u"itemId"_s, i + 1},
                              {u"node"_s, u"Узел "_s + QString::number(i % 400)},
                              {u"pp"_s, QString::number(i + 1)},
                              {u"designation"_s, u"КП-01."_s + QString::number(i)},
                              {u"name"_s, u"Балка двутавровая"_s},
                              {u"material"_s, u"Ст3"_s},
                              {u"thickness"_s, u"6"_s},
                              {u"qty"_s, 2},
                              {u"mass"_s, 12.5},
                              {u"kgSrc"_s, i % 5 ? u"table"_s : u"manual"_s},
                              {u"base"_s, 25},
                              {u"price"_s, 91.5},
                              {u"sum"_s, 2287.5},
                              {u"error"_s, i % 50 ? QString() : u"bad_sum"_s}};
        rows << row;
        // Every fiftieth row is listed a second time among the errors, 400 in all. They fall on
        // just eight nodes, 0, 50, 100 and so on to 350, whose rows are all errors.
        if (i % 50 == 0)
            errors << row;
    }
    QJsonArray nodes;
    // The totals match the rows above: 50 positions of base 25 make 1250, and 50 × 2287.5 makes
    // 114375. A change to the row count, the base or the sum has to be carried over here.
    for (int n = 0; n < 400; ++n)
        nodes << QJsonObject{{u"node"_s, u"Узел "_s + QString::number(n)},
                             {u"rows"_s, 50},
                             {u"base"_s, 1250},
                             {u"sum"_s, 114375}};
    const QJsonObject plan{{u"section"_s, u"sheet"_s},
                           {u"total"_s, 4.5e7},
                           {u"rows"_s, rows},
                           {u"errors"_s, errors},
                           {u"byNode"_s, nodes}};
    return QJsonDocument(
               QJsonObject{{u"ok"_s, true}, {u"plans"_s, QJsonArray{plan}}, {u"fact"_s, QJsonObject{}}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QElapsedTimer clock;

    // 500 projects decoded and laid out as cards.
    const QByteArray projectsBytes = projectsAnswer();
    clock.start();
    const auto projects = CostLists::projects(Api::parseObject(projectsBytes)->value(u"projects"));
    QScrollArea scroll;
    auto *list = new QWidget;
    auto *cards = new QVBoxLayout(list);
    for (const CostProject &p : *projects)
        cards->addWidget(new CostProjectCard(
            p, false, [] {}, list));
    scroll.setWidget(list);
    scroll.setWidgetResizable(true);
    scroll.resize(1400, 900);
    scroll.show();
    // Delivers the pending layout and paint events, so that laying out the cards is inside the
    // measured time.
    QCoreApplication::processEvents();
    report("500 projects decoded and laid out", msOf(clock), 100);

    // 20,000 positions decoded and indexed by node.
    const QByteArray detailsBytes = detailsAnswer();
    clock.restart();
    const auto answer = *CostLists::details(detailsBytes);
    CostDetails details;
    details.plans = *answer.payload;
    details.fact = CostFact::fromJson(answer.answer.value(u"fact").toObject());
    // The index takes over the plans and the fact; details must not be read after the move.
    const auto held = CostHeldDetails::index(std::move(details));
    report("20,000 positions in 400 nodes decoded and indexed", msOf(clock), 80);

    // A node of 2,000 positions painted.
    QList<int> nodeRows;
    // The first 2,000 rows of the plan, whatever node they name, stand in for one large node,
    // since the nodes in the answer have only 50 each.
    for (int i = 0; i < 2000; ++i)
        nodeRows << i;
    QScrollArea nodeScroll;
    nodeScroll.setWidgetResizable(true);
    nodeScroll.resize(1400, 900);
    clock.restart();
    auto *view = new CostPartsView(new CostPartsModel(held, 0, nodeRows, nullptr), true, nullptr);
    // The scroll area becomes the owner of the view, which was created without a parent.
    nodeScroll.setWidget(view);
    nodeScroll.show();
    nodeScroll.repaint();
    QCoreApplication::processEvents();
    report("a node of 2,000 positions painted", msOf(clock), 40);

    // 5,000 prices filtered per keystroke.
    QList<PriceItem> items;
    // Name and size pairs do not repeat: 200 names with sizes 1 to 25 each. Item 26 is "Сталь 1",
    // size "2", at 106. Every seventh item, from the first on, has a price of 0.
    for (int i = 0; i < 5000; ++i)
        items.append({i + 1, u"Сталь "_s + QString::number(i / 25), QString::number(1 + i % 25),
                      i % 7 ? 80.0 + i % 40 : 0, u"Ольга"_s});
    QListView prices;
    PriceRowsModel model;
    prices.setModel(&model);
    prices.setItemDelegate(new PriceRowDelegate(u"sheet"_s, true, &prices));
    prices.setUniformItemSizes(true);
    prices.resize(1400, 800);
    // The first fill and paint happen before any clock starts, so the loop below times refiltering
    // alone.
    model.setRows(items, priceVisible(items, false, {}));
    prices.show();
    QCoreApplication::processEvents();
    const QStringList typed{u"1"_s, u"16"_s, u"с"_s, u"ст"_s, u"ста"_s, u"стал"_s, u"сталь 1"_s};
    double worst = 0;
    // Each query filters the full list afresh instead of narrowing the previous result, and the
    // slowest of the seven is the figure reported.
    for (const QString &query : typed) {
        clock.restart();
        model.setRows(items, priceVisible(items, false, query));
        prices.repaint();
        worst = std::max(worst, msOf(clock));
    }
    report("5,000 prices refiltered per keystroke (worst)", worst, 10);

    clock.restart();
    const auto bytes = PriceTemplate::build(items, u"sheet"_s).toBytes();
    report("template of 5,000 rows built", msOf(clock), 500);
    clock.restart();
    const auto read = PriceTemplate::readRows(Xlsx::readWorkbook(*bytes).sheets, u"sheet"_s);
    report("template of 5,000 rows read back", msOf(clock), 500);
    // The condition covers the whole && expression: success needs every budget kept and all 5,000
    // rows back from the template, those with a price of 0 included.
    return read.items.size() == 5000 && allWithin ? 0 : 1;
}
