/*
 * Appends a currency's sign to an amount written by moneyFull; an unread amount gets its mark
 * without a sign.
 */
#include "shared/money_in_currency.h"

#include "core/records/currency.h"
#include "shared/money.h"

QString moneyIn(double amount, const QString &currency)
{
    return moneyFull(amount) + u' ' + Currency::signOf(currency);
}

QString moneyIn(const Api::Read<double> &amount, const QString &currency)
{
    return amount ? moneyIn(*amount, currency) : moneyFull(amount);
}
