#pragma once

#include "core/net/read_value.h"

#include <QDate>
#include <QJsonValue>
#include <QString>

// The texts and small readings the cash screens share.
namespace CashText {

// "январь" … "декабрь" for 1 to 12; an integer or a text of digits, anything else counts as 0; "" outside.
QString monthName(const QJsonValue &value);
QString monthName(qint64 month);
// "dd.MM.yyyy  HH:mm" in local time; "" below 1 ms.
QString when(qint64 ms);
// "yyyy-MM-dd".
QString ymd(const QDate &day);
// "dd.MM.yyyy" of a day text; a text that is no day is returned unchanged.
QString human(const QString &text);
// "−" for expense, "+" for income, then a blank, the amount and " ₽"; the mark of an amount that did not
// read without a sign.
QString signedRub(const Api::Read<double> &amount, bool out);

// The line of the signature pad that names the sum: "Сумма: 1 000,02 ₽".
QString padSum(qint64 kopecks);

// a − b to the kopeck: sums the screens add up themselves are shown without float residue ("-0,00").
double kopeckDiff(double a, double b);

} // namespace CashText
