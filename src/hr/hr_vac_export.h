#pragma once

#include "hr/hr_vac_days.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

struct ExportBrand;
class QWidget;

// A person's year and the whole plan on paper (print documents opened in the browser) and as a workbook saved
// where the user chooses. Every text from the records goes through exportEsc before it enters a document.

// Closes all three exports.
inline constexpr auto kVacClosingNote =
    "Документ отражает ПЛАНИРУЕМЫЕ даты отпусков и основанием для начисления не является. Остаток дней "
    "рассчитан на дату формирования и продолжает начисляться. Сотрудники с графиком «Приходящий» в план не "
    "включаются: отпуск им не начисляется.";

// What a calendar shows on a day other than its plain number: a class word (on, c1, c2, c3) and the number.
struct VacDayMark
{
    QString kind;
    int number = 0;
};
// Nothing: a plain or weekend day with its number.
using VacDayCell = std::function<std::optional<VacDayMark>(const QDate &day)>;

// The person's own days as "on" cells.
VacDayCell vacOwnDays(const VacRow &row);
// The overview: 1 a "c1", 2 a "c2", 3 and more a "c3" cell showing the count.
VacDayCell vacOverviewDays(const QList<VacRow> &rows);

QString vacExportSubtitle(int people, int plannedDays, const QString &generatedBy, const QString &deptFilter,
                          int year, const QDateTime &at = QDateTime::currentDateTime());
QString _vacYearGrid(int year, int monthsPerRow, const VacDayCell &cell);
QString _vacMonthTable(int year, int month, const VacDayCell &cell);
// The one-person sheet when `big`, the plan's otherwise.
QString _vacCss(bool big);

QString buildVacPersonHtml(const ExportBrand &brand, const QString &generatedBy, const VacRow &row, int year,
                           const QDateTime &at = QDateTime::currentDateTime());
QString buildVacPlanHtml(const ExportBrand &brand, const QString &generatedBy, const QList<VacRow> &rows,
                         const QString &deptFilter, int year,
                         const QDateTime &at = QDateTime::currentDateTime());

// Write the document into the private temporary folder and open it, awaiting the opener's verdict: nothing
// when a program has it, else a text to show.
QCoro::Task<std::optional<QString>> printVacPerson(VacRow row, QString generatedBy, int year);
QCoro::Task<std::optional<QString>> printVacPlan(QList<VacRow> rows, QString generatedBy, QString deptFilter,
                                                 int year);
// Asks where to save the workbook and writes it whole: nothing when the user cancelled, else a text to show
// (the count on success).
std::optional<QString> saveVacExcel(QWidget *context, const QList<VacRow> &rows, const QString &generatedBy,
                                    const QString &deptFilter, int year);
