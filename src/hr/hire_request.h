#pragma once

#include "core/net/api_base.h"
#include "core/net/read_value.h"
#include "core/net/result.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One request of the hiring route: taking a person on ("hire"), official employment of someone who already
// works ("oform") or a dismissal ("fire"). The server runs the route; the client reads where it stands.
// Texts are kept as sent, numbers read leniently, flags true only for the JSON literal true.
struct HireRequest
{
    qint64 id = 0;
    QString fio;
    QString position;
    QString razryad;
    QString phone;
    QString birthDate;
    QString hireDate; // for "oform": the day the person actually works from
    QString payMode;  // "hour", any other non-empty text a monthly salary, empty when not given
    Api::Read<double> rate;
    bool official = false;
    Api::Read<double> officialSalary;
    QString chiefPosition;
    QString chiefName;
    QString schedule;
    QString officialDate;
    QString kind = QStringLiteral("hire"); // unknown kinds behave as "hire"
    QString fireDate;
    QString dept;
    QString note; // for "fire": the reason
    QString status = QStringLiteral("approval");
    qint64 createdAt = 0;
    QString createdBy;
    QString approvedBy;
    QString execBy;
    QString genBy;
    QString officialBy;
    QString skudBy;
    QString rejectReason;
    QString rejectBy;
    bool needsMe = false;

    static HireRequest fromJson(const QJsonObject &json);

    bool isDone() const { return status == u"done"; }
    bool isCancelled() const { return status == u"cancelled"; }
    bool isOform() const { return kind == u"oform"; }
    bool isFire() const { return kind == u"fire"; }
    // A returned request keeps the mark after it moves on.
    bool wasRejected() const { return !rejectReason.isEmpty(); }
    // 1 to 5 along the route (4 steps without official employment), 0 for withdrawn and unknown statuses.
    int stepIndex() const;
    int stepCount() const { return official ? 5 : 4; }
    QString stageName() const;
    QString chiefShown() const;
    QString scheduleShown() const;
    // Waits for the user and is still open: the red frame and badge of the list.
    bool needsMeOpen() const { return needsMe && !isDone() && !isCancelled(); }
};

struct HireLogEntry
{
    qint64 at = 0; // milliseconds since the epoch
    QString actor;
    QString details;

    static HireLogEntry fromJson(const QJsonObject &json);
};

// A request's card: the request, its history and what the acting user may do with it.
struct HireCard
{
    HireRequest request;
    QList<HireLogEntry> log;
    bool canAct = false;
    bool canEdit = false;
    bool canCancel = false;
    bool seesPay = false;
    QHash<QString, QString> names; // e-mail → display name

    // Reads a whole accepted card answer (of `reply`); a wrong shape of `request` or `log` makes it
    // unreadable.
    static Api::Result<HireCard> fromAnswer(const QJsonObject &answer, const Api::Reply &reply);
};
