#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// One day of the closed time sheet behind a month's pay.
struct SalaryDay
{
    QString ymd; // yyyy-mm-dd
    double hours = 0;
    double nightHours = 0;
    QString mark;
    bool compLeave = false;

    static SalaryDay fromJson(const QJsonObject &json);
};

struct SalaryMemo
{
    QString kind; // "premium", anything else is a deduction
    double amount = 0;
    QString reason;

    static SalaryMemo fromJson(const QJsonObject &json);
    bool isPremium() const { return kind == QStringLiteral("premium"); }
};

struct SalaryAdvance
{
    double amount = 0;
    QString date; // yyyy-mm-dd
    QString reason;

    static SalaryAdvance fromJson(const QJsonObject &json);
};

// How one employee's pay for a month was made up, as the server computed it.
struct SalaryDetail
{
    QString fio;
    QString tabNum;
    QString dept;
    QString payMode;
    double rate = 0;
    double normHours = 0;
    double dayHours = 0;
    double nightHours = 0;
    double dayLeave = 0;
    double nightLeave = 0;
    double paidHours = 0;
    double amount = 0;
    double accrued = 0;
    double premium = 0;
    double deduction = 0;
    double advance = 0;
    double cardPaid = 0;
    double vacDays = 0;
    double vacPay = 0;
    double tripHours = 0;
    double tripPay = 0;
    double compDays = 0;
    double compPay = 0;
    double debtStart = 0;
    double recalc = 0;
    QString note;
    double carryIn = 0;
    double vacationLeftToday = 0;
    QList<SalaryDay> days;
    QList<SalaryMemo> memos;
    QList<SalaryAdvance> advances;
    QString cardFile;

    static SalaryDetail fromJson(const QJsonObject &json);
    bool isHourly() const { return payMode == QStringLiteral("hour"); }
    // A time sheet submitted before breakdowns existed carries only its accrual total.
    bool isLegacy() const;
    // The pay for hours or salary alone: the accrual less the parts shown in rows of their own.
    double base() const;
};
