/*
 * Builds the JSON objects of a costing answer from a few arguments, filling the remaining fields
 * with fixed values. Positions, nodes and tasks are put into arrays by the caller; the arrays of
 * positions and nodes go into a plan, and plans and tasks into the details answer. Projects stand
 * apart, as elements of their own list. Nothing is computed across the levels, so a test that
 * needs matching totals has to pass matching numbers.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>

// Small cost answers for the screen tests.
namespace CostFixture {

// The number is derived from the id: 1 gives "2401", the project that task() names. rowCount stays
// 3 whatever the error count is.
inline QJsonObject project(qint64 id, double plan, double fact, int errors = 0)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("num"), QString::number(2400 + id)},
                       {QStringLiteral("name"), QStringLiteral("Каркас")},
                       {QStringLiteral("customer"), QStringLiteral("ООО Ромашка")},
                       {QStringLiteral("planTotal"), plan},
                       {QStringLiteral("factTotal"), fact},
                       {QStringLiteral("rowCount"), 3},
                       {QStringLiteral("errorCount"), errors}};
}

// The fixed numbers agree with each other: 2 pieces of 1.5 make the base 3, and 3 at a price of 90
// make the sum 270. They stay the same when an error is given.
inline QJsonObject position(qint64 itemId, const QString &node, const QString &error = {},
                            const QString &kgSrc = QStringLiteral("table"))
{
    return QJsonObject{{QStringLiteral("itemId"), itemId},
                       {QStringLiteral("node"), node},
                       {QStringLiteral("pp"), QString::number(itemId)},
                       {QStringLiteral("designation"), QStringLiteral("КП-01")},
                       {QStringLiteral("name"), QStringLiteral("Балка")},
                       {QStringLiteral("material"), QStringLiteral("Ст3")},
                       {QStringLiteral("thickness"), QStringLiteral("6")},
                       {QStringLiteral("qty"), 2},
                       {QStringLiteral("mass"), 1.5},
                       {QStringLiteral("kgSrc"), kgSrc},
                       {QStringLiteral("base"), 3},
                       {QStringLiteral("price"), 90},
                       {QStringLiteral("sum"), 270},
                       {QStringLiteral("error"), error}};
}

// Base and sum are those of one position() and do not grow with the rows argument: two rows still
// give 270.
inline QJsonObject node(const QString &name, int rows)
{
    return QJsonObject{{QStringLiteral("node"), name},
                       {QStringLiteral("rows"), rows},
                       {QStringLiteral("base"), 3},
                       {QStringLiteral("sum"), 270}};
}

// The total is taken as given, not added up from the rows. Rows, errors and nodes share one type,
// so swapping them compiles without a warning.
inline QJsonObject plan(double total, const QJsonArray &rows, const QJsonArray &errors,
                        const QJsonArray &nodes, const QString &section = QStringLiteral("sheet"))
{
    return QJsonObject{{QStringLiteral("section"), section},
                       {QStringLiteral("total"), total},
                       {QStringLiteral("rows"), rows},
                       {QStringLiteral("errors"), errors},
                       {QStringLiteral("byNode"), nodes}};
}

// The amount stays 500 whatever share is passed.
inline QJsonObject task(qint64 num, double share, bool partial = false)
{
    return QJsonObject{{QStringLiteral("quilmoNum"), num},
                       {QStringLiteral("title"), QStringLiteral("Лист")},
                       {QStringLiteral("proekt"), QStringLiteral("2401")},
                       {QStringLiteral("paid"), 1000},
                       {QStringLiteral("schet"), 2000},
                       {QStringLiteral("share"), share},
                       {QStringLiteral("amount"), 500},
                       {QStringLiteral("partial"), partial}};
}

// The fact total is independent of the tasks, and its node list is empty in every answer built
// here.
inline QJsonObject details(const QJsonArray &plans, double fact, const QJsonArray &tasks = {})
{
    return QJsonObject{{QStringLiteral("ok"), true},
                       {QStringLiteral("plans"), plans},
                       {QStringLiteral("fact"), QJsonObject{{QStringLiteral("total"), fact},
                                                            {QStringLiteral("byNode"), QJsonArray{}},
                                                            {QStringLiteral("tasks"), tasks}}}};
}

} // namespace CostFixture
