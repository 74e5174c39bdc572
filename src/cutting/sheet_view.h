#pragma once

#include "cutting/nest_records.h"

#include <QHash>

class QDialog;
class QWidget;

// The sheet view: one layout enlarged over the window (20 px from its edges) with the list of its parts by
// count, largest first. A click outside or the close button closes it. Answers the dialog once it is shown.
QDialog *_openSheet(QWidget *context, const SheetLayout &layout, const QString &numberText,
                    const QHash<QString, DxfGeometry> &geoms);
