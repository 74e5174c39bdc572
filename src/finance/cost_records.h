#pragma once

#include "core/records/list_answer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class JsonFields;

// The records of project costing: plan (tech-card positions at purchase prices) against fact (paid supply
// tasks). Sums are roubles as the server computed them. A record with lists inside has `read`, which gives
// nothing when one of its lists holds something other than objects, so a malformed answer fails as a whole;
// `fromJson` is the same read with such lists left empty.

struct CostSectionTotal
{
    QString sectionLabel;
    double total = 0;

    static CostSectionTotal fromJson(const QJsonObject &o);
};

struct CostProject
{
    qint64 id = 0;
    QString num;
    QString numLabel;
    QString name;
    QString customer;
    QString typeLabel;
    double planTotal = 0;
    double factTotal = 0;
    int rowCount = 0;
    int errorCount = 0;
    QList<CostSectionTotal> bySection;

    static std::optional<CostProject> read(const QJsonObject &o);
    static CostProject fromJson(const QJsonObject &o) { return read(o).value_or(CostProject{}); }
};

struct CostNode
{
    QString node;
    QString nodeCode;
    int rows = 0;
    double base = 0;
    QString unit = QStringLiteral("кг");
    double sum = 0;
    int errors = 0;

    // "code · name", or the name alone without a code.
    QString title() const;
    static CostNode fromJson(const QJsonObject &o);
};

struct CostRow
{
    qint64 itemId = 0;
    QString node;
    QString pp;
    QString designation;
    QString name;
    QString material;
    QString thickness;
    double qty = 0;
    double mass = 0;
    QString kgSrc;
    double base = 0;
    QString unit = QStringLiteral("кг");
    double price = 0;
    double sum = 0;
    QString error;

    // The sentence for `error`; empty for a correct position or an unknown code.
    QString errorText() const;
    static CostRow fromJson(const QJsonObject &o);
    static CostRow fromFields(const JsonFields &o);
};

struct CostPlan
{
    QString section = QStringLiteral("sheet");
    QString sectionLabel = QStringLiteral("Листовой металл");
    QString stages;
    QString unit = QStringLiteral("кг");
    bool byWeight = true;
    double total = 0;
    QList<CostRow> rows;
    QList<CostRow> errors;
    QList<CostNode> byNode;

    static std::optional<CostPlan> read(const QJsonObject &o);
    static CostPlan fromJson(const QJsonObject &o) { return read(o).value_or(CostPlan{}); }
};

struct CostFactNode
{
    QString node;
    QString nodeCode;
    double sum = 0;
    int tasks = 0;

    QString title() const;
    static CostFactNode fromJson(const QJsonObject &o);
};

struct CostFactTask
{
    qint64 quilmoNum = 0;
    QString title;
    QString proekt;
    double paid = 0;
    double schet = 0;
    double share = 0;
    double amount = 0;
    bool partial = false;

    static CostFactTask fromJson(const QJsonObject &o);
};

struct CostFact
{
    double total = 0;
    double common = 0;
    QList<CostFactNode> byNode;
    QList<CostFactTask> tasks;

    // Both sums 0, both lists empty.
    static CostFact empty() { return {}; }
    static std::optional<CostFact> read(const QJsonObject &o);
    static CostFact fromJson(const QJsonObject &o) { return read(o).value_or(CostFact{}); }
};

struct CostDetails
{
    QList<CostPlan> plans;
    CostFact fact;
};

// The lists of an answer, each read whole or not at all (see `read` above).
namespace CostLists {
std::optional<QList<CostProject>> projects(const QJsonValue &value);
std::optional<QList<CostPlan>> plans(const QJsonValue &value);

// A project's details answer read from its bytes, the positions of each plan straight from them (a project
// runs to tens of thousands): the answer object (the plans' long lists may be left out of it) and its plans
// as `plans` reads them from "plans"; nullopt when the bytes are not a JSON object.
std::optional<CutAnswer<QList<CostPlan>>> details(const QByteArray &utf8);
} // namespace CostLists
