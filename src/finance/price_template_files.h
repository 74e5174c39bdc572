#pragma once

#include "finance/price_template.h"

#include <QString>

#include <QCoro/QCoroTask>

class QWidget;

// The file side of the price template: the save and open dialogs, writing and reading the workbook.

// Writes the section's rows as a template where the user chooses; the notice to show, empty when the user
// cancelled.
QString exportPriceTemplate(QWidget *context, const QList<PriceItem> &items, const QString &section);

// The filled template the user picks; empty when the user cancelled.
QString pickPriceTemplatePath(QWidget *context);

// A picked template read by the section's columns.
struct PickedTemplate
{
    QString failure; // the notice when the file could not be used
    PriceTemplate::ReadRows rows;
};
PickedTemplate readPriceTemplate(const QString &path, const QString &section);
// The same on a worker, resumed on the caller's thread: the window stays live while a large file is read.
QCoro::Task<PickedTemplate> readPriceTemplateInBackground(QString path, QString section);
