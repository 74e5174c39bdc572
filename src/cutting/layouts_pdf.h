#pragma once

#include "cutting/nest_records.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <QCoro/QCoroTask>

// The layouts PDF for the cutting shop: one landscape A4 page per layout, in order, with the sheet to scale
// on its 100 mm grid, its data and its parts with their counts. `numbers` holds the number text of each
// layout
// ("Лист 2 из 5", "Кусок"), by position; a layout without one gets an empty text. Built on a worker; fails
// with CutPdfException when no font can be loaded.
QCoro::Task<QByteArray> buildLayoutsPdf(QHash<QString, DxfGeometry> geoms, QStringList numbers,
                                        QString operatorName, QList<SheetLayout> layouts, QString footerText);

// The same, on the calling thread.
QByteArray layoutsPdfBytes(const QHash<QString, DxfGeometry> &geoms, const QStringList &numbers,
                           const QString &operatorName, const QList<SheetLayout> &layouts,
                           const QString &footerText);
