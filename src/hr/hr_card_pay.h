#pragma once

#include "hr/hr_staff_api.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One line of the bank's payout sheet that carries a sum, and the employee it was matched to (none: 0).
struct CardPayRow
{
    QString sheetFio;
    double amount = 0;
    qint64 empId = 0;
    QString fio;
};

// What a payout workbook gave: the lines with sums in sheet order, and the staff no line named.
struct CardPayParse
{
    bool ok = false;
    QString error;
    QList<CardPayRow> rows;
    QStringList missing;

    QList<CardPayRow> matched() const;
    QList<CardPayRow> unmatched() const;
    double sumMatched() const;
};

// Lower case, "ё" as "е", every run of other than а–я, a–z, 0–9 as one space, trimmed: the form in which
// header cells are looked for and names compared.
QString cardPayNormal(const QString &text);

// Reads the bank's payout workbook and matches its lines to `employees` (fired ones included) by full name.
CardPayParse parseCardPayFile(const QByteArray &bytes, const QList<HrEmployee> &employees);
