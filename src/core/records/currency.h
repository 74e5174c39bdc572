#pragma once

#include <QList>
#include <QString>

// The four currencies a supply task can be invoiced in. The table is fixed in the program; the server only
// ever sends one of these codes.
struct Currency
{
    QString code;
    QString sign;
    QString name;

    // RUB, USD, EUR, CNY, in this order.
    static const QList<Currency> &all();
    static QStringList codes();
    // The sign or the name of a known code; an unknown code stands for itself.
    static QString signOf(const QString &code);
    static QString nameOf(const QString &code);
    // Any non-empty code but "RUB" (compared exactly, so a lower-case "rub" counts as foreign).
    static bool isForeign(const QString &code);
};
