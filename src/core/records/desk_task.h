#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The supply task as every list, board and card reads it. Times are epoch milliseconds (0 = none).
class JsonFields;

struct DeskTask
{
    qint64 id = 0;
    qint64 quilmoNum = 0; // the number users see after "№"
    QString title;
    QString zakazchik; // customer department
    QString prioritet;
    QString status; // one of the codes of statusLabel()
    qint64 docsPercent = 0;
    qint64 docsCount = 0;
    double docsSum = 0;
    qint64 docsDateMin = 0;
    qint64 docsDateMax = 0;
    QString docsNums;
    bool fromBalance = false; // paid from the supplier's prepayment balance
    QString authorName;
    QString authorEmail;
    QString assigneeName;
    QString assigneeEmail;
    qint64 deadline = 0;
    qint64 createdAt = 0;
    double summaScheta = 0;  // invoice sum
    double summaKOplate = 0; // sum to pay
    double paid = 0;
    QStringList matchedNums; // numbers matched for a report by project
    double share = 100;      // percent of the task on the project of such a report
    double paidShare = 0;
    double summaSchetaShare = 0;
    qint64 closedAt = 0;
    QString proekt;       // the main project number
    QString deliveryDate; // yyyy-mm-dd
    QStringList proekty;  // every project number of the task
    QString nomerScheta;  // invoice number
    qint64 deliveryPercent = 0;
    bool isBalance = false; // tops up the supplier's prepayment balance
    QString payer;
    QString taskText;
    QString supplier;
    QString currency = QStringLiteral("RUB");
    QString logiState;

    bool isCancelled() const;
    // Delivered or cancelled: nothing more happens to the task.
    bool isArchived() const;
    QString statusLabel() const;

    static DeskTask fromJson(const QJsonObject &json);
    qint64 recordKey() const { return id; }
    // The same record from a list element read without its tree (long lists).
    static DeskTask fromFields(const JsonFields &json);
};

// The Russian label of a status code; a code outside the table is shown as it is.
QString deskStatusLabel(const QString &status);
