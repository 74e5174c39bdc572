#pragma once

#include "core/net/read_value.h"

#include <QString>

// A sum in the currency it was invoiced in, as moneyFull writes it followed by the currency's sign:
// 1234567.891 in RUB → "1 234 567,89 ₽", 50 in USD → "50,00 $"; an unknown code stands for itself.
QString moneyIn(double amount, const QString &currency);
// An amount from the server: as above, or the mark of an amount that did not read.
QString moneyIn(const Api::Read<double> &amount, const QString &currency);
