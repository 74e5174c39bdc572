#pragma once

#include "finance/price_records.h"

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

// The price typed for a row in whole kopecks, rounded on the third decimal (0 when it holds less than a
// kopeck or is unreadable), after "Сохранить"; nothing after "Отмена" or any other close. Pre-filled with
// the current price, two decimals and a comma.
QCoro::Task<std::optional<double>> askPrice(QWidget *context, PriceItem item, QString section);
// The consequence of deleting a row, for the question "Удалить цену?".
QString priceDeleteText(const PriceItem &item, const QString &section);
// "13.12.2026  09:05" in local time; "—" below 1.
QString _dateTime(qint64 ms);
// The history dialog of a row; history is nothing when it could not be read.
QCoro::Task<> showPriceHistory(QWidget *context, PriceItem item, QString section,
                               std::optional<QList<PriceHistoryItem>> history);
