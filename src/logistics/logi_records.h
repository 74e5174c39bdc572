#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// One logistics request: a pickup from a supplier or a delivery from the plant.
struct LogiRequest
{
    qint64 id = 0;
    QString kind = QStringLiteral("pickup");
    qint64 taskId = 0;
    qint64 taskNum = 0;
    QString taskAssignee;
    QString company;
    QString address;
    double lat = 0;
    double lon = 0;
    QString contact;
    QString phone;
    QString orderNo;
    QString deadline; // yyyy-mm-dd
    QString dept;
    QString status = QStringLiteral("pool");
    QString routeDate;
    qint64 routeOrd = 0;
    qint64 carried = 0;
    qint64 createdAt = 0;
    QString createdBy;
    qint64 doneAt = 0;
    QString doneName;
    QString comment;
    QString setterName;

    bool isDone() const { return status == QLatin1String("done"); }
    bool isDelivery() const { return kind == QLatin1String("delivery"); }
    bool hasPoint() const { return lat != 0 || lon != 0; }

    static LogiRequest fromJson(const QJsonObject &json);
    bool operator==(const LogiRequest &) const = default;
};

// The plant point, start and finish of every route.
struct LogiBase
{
    bool set = false;
    double lat = 0;
    double lon = 0;
    QString label = QStringLiteral("Завод");

    static LogiBase fromJson(const QJsonObject &json);
};

struct LogiDay
{
    QString today;
    QString date;
    bool isLogist = false;
    LogiBase base;
    QList<LogiRequest> pool;
    QList<LogiRequest> route;
    bool hasGeoStatus = false;
    bool geoInstalled = false;
    bool geoOk = false;
    QString geoDate;
    QString geoLastOk;
};

using LogiPoint = std::pair<double, double>; // latitude, longitude

struct LogiPlan
{
    QList<qint64> order; // positions in the list of points sent
    qint64 distance = 0; // metres
    qint64 duration = 0; // seconds
    QList<LogiPoint> geometry;
};

struct LogiTaskInfo
{
    std::optional<LogiRequest> item;
    bool canSend = false;
    bool canRecall = false;
};

struct GeoHit
{
    QString label;
    double lat = 0;
    double lon = 0;
    bool exact = false;
    bool streetOnly = false;

    static GeoHit fromJson(const QJsonObject &json);
};

// "07.03.2025" for an ISO day (a time of day may follow); any other text comes back as it is.
QString _dmy(const QString &text);
// "07.03" for the same; any other text as it is.
QString _dm(const QString &text);
