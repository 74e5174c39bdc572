#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

namespace Xlsx {
class Sheet;
}

// The branded frame of every HTML print document and XLSX export, and the question "excel" or "print".
struct ExportBrand
{
    QString znakSvg; // the sign, ready to embed; empty when missing
    QString markSvg; // the wordmark, ready to embed; empty when missing

    bool hasLogo() const { return !znakSvg.isEmpty() || !markSvg.isEmpty(); }

    // Reads both marks from the application's resources, recoloured for white paper. Never fails: a missing
    // mark stays empty.
    static ExportBrand load(const QString &znakPath = QStringLiteral(":/tarsu_znak.svg"),
                            const QString &markPath = QStringLiteral(":/tarsu_wordmark.svg"));
};

inline constexpr auto kExportExcel = "excel";
inline constexpr auto kExportPrint = "print";

// The head block of a print document: marks, system name, stamp, red rule, title and subtitle.
QString exportBrandHtml(const ExportBrand &brand, const QString &title, const QString &subtitle,
                        const QDateTime &at = QDateTime::currentDateTime());
// The CSS that goes with exportBrandHtml, one line.
QString exportBrandCss();
// "КВИЛМО-2 — title (dd.mm.yyyy)", escaped, to stand inside <title>.
QString exportHtmlTitle(const QString &title, const QDateTime &at = QDateTime::currentDateTime());
QString exportStamp(const QDateTime &at = QDateTime::currentDateTime());
QString exportStampTime(const QDateTime &at = QDateTime::currentDateTime());
// The trimmed non-empty parts joined by " · ".
QString exportSubtitle(const QStringList &parts);
// The name with the characters Windows refuses in file names and control characters replaced by "_",
// trimmed, and cut to 200 UTF-8 bytes (whole characters) so that a file name made from it fits the file
// system.
QString exportSafeName(const QString &name);
// & < > and the double quote as HTML entities; the single quote is left as it is.
QString exportEsc(const QString &text);

// Writes the four head rows (brand, title, source and subtitle, an empty row) into rows 0-3 of a fresh sheet.
void exportExcelHead(Xlsx::Sheet &sheet, const QString &title, const QString &subtitle);
// Makes cells 0 … cols − 1 of the row bold, at the given font size when one is given.
void exportExcelBold(Xlsx::Sheet &sheet, int row, int cols = 1, std::optional<double> size = std::nullopt);

// Asks whether to write a spreadsheet or to print: kExportExcel, kExportPrint, or nothing when dismissed.
QCoro::Task<std::optional<QString>> askExportFormat(QWidget *context, const QString &title);
