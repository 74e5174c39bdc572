#pragma once

#include "hr/hr_vac_api.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace Xlsx {
class Sheet;
}

// The plan workbook's layout, apart from saving it: the head, the overview calendar, the groups with each
// person's calendar, and the closing note.
void _vacFillSheet(Xlsx::Sheet &sheet, const QList<VacRow> &rows, const QString &generatedBy,
                   const QString &deptFilter, int year, const QDateTime &at = QDateTime::currentDateTime());
// The suggested file name, safe as a file name.
QString _vacExcelName(int year, const QString &deptFilter,
                      const QDateTime &at = QDateTime::currentDateTime());
