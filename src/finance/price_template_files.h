#pragma once

#include "finance/price_template.h"

#include <QString>

class QWidget;

// The file side of the price template: the save and open dialogs, writing and reading the workbook.

// Writes the section's rows as a template where the user chooses; the notice to show, empty when the user
// cancelled.
QString exportPriceTemplate(QWidget *context, const QList<PriceItem> &items, const QString &section);

// A filled template the user picked, read by the section's columns.
struct PickedTemplate
{
    bool cancelled = false;
    QString failure; // the notice when the file could not be used
    PriceTemplate::ReadRows rows;
};
PickedTemplate pickPriceTemplate(QWidget *context, const QString &section);
