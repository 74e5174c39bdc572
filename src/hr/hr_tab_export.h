#pragma once

#include "hr/hr_tab_records.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

struct ExportBrand;
class QWidget;

// A department's month on paper: a print document opened in the browser, or a workbook saved where the user
// chooses. Both show one row per person, one column per day, the totals and the legend.

// One day of one person: hours, night hours in brackets, "*" for work inside a leave, " ₽" for vacation
// compensation; "₽" alone for a day that holds only the compensation.
QString tabCellText(const HrTabMonth &tab, qint64 empId, const QString &ymd);
QString tabExportSubtitle(const HrTabMonth &tab, const QString &dept, int month, const QString &actorEmail,
                          int year, const QDateTime &at = QDateTime::currentDateTime());
// "Таб. №", "ФИО", the day numbers, "Итого", "Ночные", "Норма".
QStringList tabExportHeaders(int year, int month);
QStringList tabExportRow(const HrTabMonth &tab, const HrEmployee &employee, int month, int year);

QString buildTabHtml(const HrTabMonth &tab, const ExportBrand &brand, const QString &dept, int month,
                     const QString &actorEmail, int year, const QDateTime &at = QDateTime::currentDateTime());

// Writes the print document into the private temporary folder and opens it, awaiting the opener's verdict; a
// text to show (a failure too when no program took the file), or nothing.
QCoro::Task<std::optional<QString>> printTabMonth(HrTabMonth tab, QString dept, int month, QString actorEmail,
                                                  int year);
// Asks where to save the workbook and writes it; a text to show, or nothing when the user cancelled.
std::optional<QString> saveTabExcel(QWidget *context, const HrTabMonth &tab, const QString &dept, int month,
                                    const QString &actorEmail, int year);

namespace HrTabExport {

// The workbook's suggested name without its extension, safe as a file name.
QString _fileBase(const QString &dept, int year, int month);

} // namespace HrTabExport
