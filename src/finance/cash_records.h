#pragma once

#include "core/net/read_value.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One cash operation: money handed in ("in") or paid out ("out"), signed by hand.
struct CashOp
{
    qint64 id = 0; // also the id of its signature picture
    QString kind = QStringLiteral("in");
    QString empFio;
    QString receiverFio; // whoever took the money for the employee; "" when the employee did
    QString reason;
    Api::Read<double> amount;
    qint64 createdAt = 0; // ms since the epoch
    QString createdBy;    // login e-mail
    bool hasSign = false;

    static CashOp fromJson(const QJsonObject &json);
    // Every kind but "out" is shown as income.
    bool isOut() const { return kind == QStringLiteral("out"); }
};

// A month's advance or salary sheet as the desk lists it.
struct CashSheet
{
    qint64 id = 0;
    qint64 year = 0;
    qint64 month = 0; // 1 to 12
    Api::Read<double> total;
    qint64 count = 0;
    qint64 lastAt = 0; // latest payout, 0 when there is none
    qint64 createdAt = 0;
    QString kind = QStringLiteral("advance");

    static CashSheet fromJson(const QJsonObject &json);
    bool isSalary() const { return kind == QStringLiteral("salary"); }
};

// The desk's answer for a period.
struct CashState
{
    QList<CashOp> ops;
    QList<CashSheet> sheets;
    Api::Read<double> balance;
    Api::Read<double> totalIn;
    Api::Read<double> totalOut;
    bool canManage = false;
    QHash<QString, QString> names; // lower-case login → display name

    // The figures of an accepted answer; nothing when a list of it does not read, so that a malformed answer
    // never shows half a list.
    static std::optional<CashState> fromJson(const QJsonObject &json);

    QString nameOf(const QString &login) const;
};

// The name shown for a login through a names map: the stored name when not blank, else the trimmed login.
QString cashNameOf(const QHash<QString, QString> &names, const QString &login);
// Every key and value of a JSON object in text form.
QHash<QString, QString> cashNames(const QJsonObject &json);

// One payout that sending a month's salary back would wipe.
struct CashPaidLine
{
    QString fio;
    Api::Read<double> amount;

    static CashPaidLine fromJson(const QJsonObject &json);
};

// One employee's line of a salary sheet.
struct CashSalaryRow
{
    qint64 empId = 0;
    QString fio;
    QString dept;
    Api::Read<double> carryIn;
    Api::Read<double> toPay;
    Api::Read<double> paid;
    Api::Read<double> left;
    QString note;
    bool closed = false;
    QString closedBy;
    Api::Read<double> carryOut;

    static CashSalaryRow fromJson(const QJsonObject &json);
};
