#pragma once

#include "hr/hr_staff_api.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

struct ExportBrand;
class QWidget;

// What part of the register goes on paper: the department chosen on screen names the list, and people who
// may not see pay get the columns without it.
struct HrExportScope
{
    QString dept;
    bool withPay = false;
};

// The column headers of both forms: 17, or 14 without the three pay columns.
QStringList hrExportHeaders(bool withPay);
// The cell texts of one record in the columns of hrExportHeaders.
QStringList hrExportRow(const HrEmployee &e, bool withPay);
// "Участок: …", "Всего: N", "Сформировано …" and the e-mail, joined by " · ", empty parts left out.
QString hrExportSubtitle(int count, const QString &actorEmail, const QString &dept = {},
                         const QDateTime &at = QDateTime::currentDateTime());
// "оклад", "почасовая" or "—".
QString hrPayModeText(const QString &payMode);

QString buildHrRegistryHtml(const ExportBrand &brand, const QList<HrEmployee> &records,
                            const QString &actorEmail, const HrExportScope &scope,
                            const QDateTime &at = QDateTime::currentDateTime());

// Writes the HTML into the private temporary folder and opens it in the system's viewer, awaiting the
// opener's verdict; a text to show on failure (no program took the file included), nothing on success.
QCoro::Task<std::optional<QString>> printHrRegistry(QList<HrEmployee> records, QString actorEmail,
                                                    HrExportScope scope);
// Asks where to save the XLSX and writes it; the text to show, or nothing when the user cancelled.
std::optional<QString> saveHrExcel(QWidget *context, const QList<HrEmployee> &records,
                                   const QString &actorEmail, const HrExportScope &scope);
