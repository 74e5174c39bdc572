#pragma once

#include "core/net/api_json.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// The records that the answer of one supply task carries besides the task itself.

// One message of the task chat.
struct ChatMsg
{
    qint64 id = 0;
    QString authorEmail;
    QString authorName;
    QString text;
    qint64 createdAt = 0;
    qint64 fileId = 0; // 0: no attached file
    QString fileName;
    QString fileExt;
    qint64 fileSize = 0; // bytes
    qint64 replyTo = 0;  // 0: not a reply; else the id of the quoted message
    QString replyName;   // author of the quoted message
    QString replyText;   // text of the quoted message
    qint64 editedAt = 0; // 0: never edited

    static ChatMsg fromJson(const QJsonObject &json);
};

// One line of the task history.
struct HistoryEntry
{
    QString action;
    QString details;
    QString actorName;
    qint64 createdAt = 0;

    static HistoryEntry fromJson(const QJsonObject &json);
};

// One person involved in the task.
struct Participant
{
    QString email;
    QString name;
    QString role;

    static Participant fromJson(const QJsonObject &json);
};

// One project of the task with the percent of the task that falls on it.
struct ProektShare
{
    QString proekt;
    double percent = 0;
    QString label; // how the project is shown; never sent back

    // {"proekt", "percent"} in this order, the percent as a JSON number.
    Api::JsonBody toJson() const;
    static QList<Api::JsonBody> toJson(const QList<ProektShare> &shares);
    // "50%", "33.5%": the shortest text that reads back as the same percent.
    QString pctText() const;

    static ProektShare fromJson(const QJsonObject &json);
};

// One write-off from a supplier's prepayment balance against the task.
struct WriteOff
{
    qint64 id = 0;
    double summa = 0;
    QString opisanie; // description
    qint64 createdAt = 0;

    static WriteOff fromJson(const QJsonObject &json);
};

// One closing document of the task.
struct SupplyDoc
{
    qint64 id = 0;
    QString kind = QStringLiteral("upd");
    QString kindLabel; // the Russian name of the kind
    QString number;
    qint64 docDate = 0;
    double summa = 0;
    qint64 createdAt = 0;

    static SupplyDoc fromJson(const QJsonObject &json);
};

// A real number read strictly: a JSON number as it is, anything else as text with a decimal point (no comma);
// what does not read, and a missing value, is 0.
double strictDouble(const QJsonValue &value);
