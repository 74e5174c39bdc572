#pragma once

#include <QColor>
#include <QString>

class QWidget;

// The pieces the balances list and a balance's statement share.
namespace PotFigures {

inline const QColor kPlus{0xFF2E9E5B};  // a balance of 0 or more, a top-up
inline const QColor kMinus{0xFFEF6B6B}; // a balance below 0 and its frame
inline const QColor kSpent{0xFFD32027}; // what was worked off

QColor balanceColor(double balance);
// "—" for 0, else "1 заявка", "3 заявки", "5 заявок".
QString inWorkText(qint64 count);
// One labelled figure: a small grey label over the value.
QWidget *_num(const QString &label, const QString &value, const QColor &color);
// A notice of the balances screens: a plain bar at the foot of the window, waiting behind one still shown.
void notice(QWidget *context, const QString &text);

} // namespace PotFigures
