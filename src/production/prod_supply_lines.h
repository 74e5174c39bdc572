#pragma once

#include "core/records/dict_records.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One picked part of a supply request, fixed when the request is opened.
struct ProdSupplyLine
{
    qint64 itemId = 0;
    QString name;
    QString designation;
    double qty = 0;
    QString unit;
    QString material;
    QString thickness;
    bool hasDxf = false;
};

// What the supply request pre-fills and how it reads the project list.
namespace ProdSupplyText {

// 3, 2.5: whole numbers without decimals.
QString qty(double value);
QString defaultTitle(const QList<ProdSupplyLine> &lines, const QString &taskTitle);
QString defaultText(const QList<ProdSupplyLine> &lines, const std::optional<QString> &projectNum);
int dxfCount(const QList<ProdSupplyLine> &lines);

// The label of the project whose number is the block's (both trimmed), or nothing.
std::optional<QString> guessProekt(const QList<ProektItem> &items, const std::optional<QString> &projectNum);
// The number behind a label; the label itself when no project carries it.
QString numOf(const QList<ProektItem> &items, const QString &label);

// The delivery deadline sent: 18:00 local time of the chosen day, in epoch milliseconds.
qint64 deadlineMillis(const QDate &day);

// The assignee picker's texts: the name, and for namesakes the name with the e-mail, so each option stands
// for exactly one employee (index for index).
QStringList employeeOptions(const QList<Employee> &employees);

} // namespace ProdSupplyText
