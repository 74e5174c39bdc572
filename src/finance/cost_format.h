#pragma once

#include <QString>

// The numbers and colours of the cost screen.
namespace CostFormat {

// Exactly three decimals with a decimal comma: 12.5 → "12,500".
QString _kg(double x);
// A whole value as its digits, any other in the shortest form that reads back the same: 3 → "3", 2.5 → "2.5".
QString _qty(double x);

// Roubles as whole kopecks, so that sums of many amounts and their comparisons carry no float residue.
qint64 kopecks(double roubles);
double roubles(qint64 kopecks);
// a + b, held at the ends of the range instead of overflowing.
qint64 addKopecks(qint64 a, qint64 b);

// The third total cell of a project's details: shown only when fact and plan are both above 0; an overrun
// only when the fact is greater by at least a kopeck.
struct Verdict
{
    bool shown = false;
    bool overrun = false;
    qint64 differenceKopecks = 0;
};
Verdict verdict(qint64 planKopecks, qint64 factKopecks);

} // namespace CostFormat
