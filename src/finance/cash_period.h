#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The desk's quick periods, worked out from the day it is now.
enum class CashQuick { AllTime, Today, Week, ThisMonth, LastMonth };

struct CashPeriod
{
    QString from; // "yyyy-MM-dd" or empty
    QString to;
    bool operator==(const CashPeriod &) const = default;
};

// The button's caption and its bounds on `today`. "7 дней" is today and the six calendar days before it.
QString cashQuickTitle(CashQuick quick);
CashPeriod cashQuickPeriod(CashQuick quick, const QDate &today);
inline const QList<CashQuick> kCashQuicks{CashQuick::AllTime, CashQuick::Today, CashQuick::Week,
                                          CashQuick::ThisMonth, CashQuick::LastMonth};
