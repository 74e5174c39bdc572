#pragma once

#include "core/net/read_value.h"

#include <QColor>
#include <QString>

class QWidget;

// The pieces the balances list and a balance's statement share.
namespace PotFigures {

// Green, salmon below zero; the secondary text colour for a balance that did not read.
QColor balanceColor(const Api::Read<double> &balance);
// "—" for 0, else "1 заявка", "3 заявки", "5 заявок".
QString inWorkText(qint64 count);
// One labelled figure: a small grey label over the value.
QWidget *_num(const QString &label, const QString &value, const QColor &color);

} // namespace PotFigures
