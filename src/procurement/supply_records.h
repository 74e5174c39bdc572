#pragma once

#include "core/net/read_value.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The rows of the payments grid and of its two side panels, as the supply server sends them.

// One invoice row.
class JsonFields;

struct SupplyRow
{
    QString taskId; // "quilmo_<id>" for a task of the task desk
    QString title;
    QString ochorodnost; // payment order as text, possibly with a decimal comma
    QString idTaskCommon;
    QString quilmoNum;
    std::optional<qint64> deadlineMs; // epoch ms; none when missing or null
    QString prioritet;
    QString zakazchik;
    QString nomerProekta;
    QStringList proektyAll;
    QString deliveryDate; // yyyy-mm-dd
    QString postavshchik;
    QString nomerScheta;
    Api::Read<double> summaScheta;
    Api::Read<double> summaKOplate;
    QString paymentState;
    std::optional<qint64> createdAtMs;
    QString author;
    QString assignee;
    bool fromApproval = false;
    bool isBalance = false;
    bool fromBalance = false;
    QString payer;
    int deliveryPercent = 0;
    Api::Read<double> paidTotal;
    QString currency = QStringLiteral("RUB");

    static SupplyRow fromJson(const QJsonObject &json);
    // One row per task: a list that names a task twice shows it once.
    const QString &recordKey() const { return taskId; }
    // The same row from a list element read without its tree (long lists).
    static SupplyRow fromFields(const JsonFields &json);
};

// One list answer.
struct SupplyData
{
    int taskCount = 0;
    QList<SupplyRow> rows;
};

struct ReportMoneyLine
{
    QString currency = QStringLiteral("RUB");
    int count = 0;
    Api::Read<double> totalScheta;
    Api::Read<double> totalKOplate;

    static ReportMoneyLine fromJson(const QJsonObject &json);
};

struct PlanReportBlock
{
    int count = 0;
    QList<ReportMoneyLine> byCurrency;

    static PlanReportBlock fromJson(const QJsonObject &json);
};

// Where the money of the supply requests stands on the road to payment.
struct PlanReport
{
    PlanReportBlock vRabote;
    PlanReportBlock vPlane;
    PlanReportBlock naSoglasovanii;
    PlanReportBlock vOplate;
    PlanReportBlock paidNoArrival;

    static PlanReport fromJson(const QJsonObject &json);
};

// A task whose goods arrived while nothing was paid.
struct ArrivedUnpaidRow
{
    QString quilmoNum;
    QString title;
    QString nomerProekta;
    QString postavshchik;
    QString nomerScheta;
    Api::Read<double> summaScheta;
    Api::Read<double> summaKOplate;
    QString currency = QStringLiteral("RUB");
    int deliveryPercent = 0;
    QString status;
    QString assignee;

    static ArrivedUnpaidRow fromJson(const QJsonObject &json);
};
