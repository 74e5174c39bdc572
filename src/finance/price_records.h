#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// One row of the purchase price list: sheet metal by material and thickness (per kg), fasteners by their
// whole name in `material` (per piece). A price of 0 or less is not set yet.
struct PriceItem
{
    qint64 id = 0;
    QString material;
    QString thickness;
    double price = 0;
    QString authorName;

    static PriceItem fromJson(const QJsonObject &o);
    qint64 recordKey() const { return id; }
};

// One change of a row's price; `ts` in epoch milliseconds.
struct PriceHistoryItem
{
    double oldPrice = 0;
    double newPrice = 0;
    QString source;
    QString authorName;
    qint64 ts = 0;

    // "загрузка таблицы" for a change by an imported table, "вручную" otherwise.
    QString sourceLabel() const;
    static PriceHistoryItem fromJson(const QJsonObject &o);
};

// A row of a filled template, as the import sends it.
struct PriceImportItem
{
    QString material;
    QString thickness;
    double price = 0;
};

// The four counts of an import.
struct PriceImportCounts
{
    int updated = 0;
    int added = 0;
    int same = 0;
    int skipped = 0;
};
