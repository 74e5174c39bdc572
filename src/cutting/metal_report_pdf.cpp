/*
 * Lays out the metal and cutting-time report as a PDF and returns its bytes. One pass over the
 * summaries gathers the rows of both tables, the total and the thicknesses without a time; the
 * tables, the total and the warnings are then drawn from top to bottom. ReportWriter holds the
 * state they share: y is the next free height, which drawing code reads and then moves down
 * itself.
 */
#include "cutting/metal_report_pdf.h"

#include "cutting/machine_time.h"
#include "shared/pdf/pdf_build.h"
#include "shared/pdf/pdf_page_frame.h"

#include <QSet>

using namespace Qt::StringLiterals;
using namespace PdfColors;

namespace {

const QColor kHeadFill{226, 229, 233};

// The running page of the report: a block that would reach below the foot moves to a new page.
class ReportWriter
{
public:
    ReportWriter(PdfDocument &document, const Kit &kit, QString source, QString operatorName)
        : m_document(document), m_kit(kit), m_source(std::move(source)), m_operator(std::move(operatorName))
    {
        // Opens the first page at once, since page() needs at least one and y has no real value
        // before.
        startPage(u"Расчёт металла и машинного времени"_s);
    }

    const Kit &kit() const { return m_kit; }
    qreal y = 0;

    qreal w() const { return m_document.clientSize().width(); }
    // Looked up anew at each call, so drawing after ensure() lands on the page it may have added.
    PdfPage &page() { return m_document.page(m_document.pageCount() - 1); }

    // Call this before reading y for a block: a page break sets y to the height _header returns.
    // The lowest 24 units stay free.
    void ensure(qreal height)
    {
        if (y + height > m_document.clientSize().height() - 24)
            startPage(u"Расчёт металла и машинного времени (продолжение)"_s);
    }

    void table(const QString &title, const QStringList &heads, const QList<QStringList> &rows,
               const QList<qreal> &fractions, const QSet<int> &right)
    {
        // Title 20, head 17 and one row 17 make 54, so the title is never left at the foot without
        // its first row.
        ensure(60);
        page().text(QRectF(0, y, w(), 14), title, m_kit.headFont, _ink);
        y += 20;
        m_edges = {0};
        // Fractions become running edges: with w() at 500, 0.26 and 0.12 give 0, 130 and 190. They
        // must add up to 1 to fill the width.
        for (qreal fraction : fractions)
            m_edges.append(m_edges.last() + fraction * w());
        m_right = right;
        line(heads, m_kit.textBoldFont, kHeadFill);
        // Each row makes its own room, so a long table runs on over pages; the head is not
        // repeated there.
        for (qsizetype i = 0; i < rows.size(); ++i)
            line(rows[i], m_kit.textFont, i % 2 == 1 ? std::optional(_zebra) : std::nullopt);
        page().line(QPointF(0, y), QPointF(w(), y), _line, 0.6);
        y += 16;
    }

private:
    void startPage(const QString &title)
    {
        PdfPage &next = m_document.addPage();
        y = _header(next, m_document.clientSize(), m_kit, title, m_source, m_operator);
    }

    void line(const QStringList &cells, const QFont &font, std::optional<QColor> fill)
    {
        ensure(17);
        if (fill)
            page().rect(QRectF(0, y, w(), 17), fill, std::nullopt);
        for (qsizetype i = 0; i < cells.size() && i + 1 < m_edges.size(); ++i) {
            const QRectF box(QPointF(m_edges[i] + 4, y + 3), QPointF(m_edges[i + 1] - 4, y + 16));
            page().text(box, cells[i], font, _ink, m_right.contains(int(i)) ? Qt::AlignRight : Qt::AlignLeft);
        }
        y += 17;
    }

    PdfDocument &m_document;
    // Held by reference, like the document: both must outlive the writer.
    const Kit &m_kit;
    QString m_source;
    QString m_operator;
    QList<qreal> m_edges;
    QSet<int> m_right;
};

QStringList metalRow(const ThicknessSummary &s)
{
    const double area = s.sheetCount * s.format.width * s.format.length;
    // Two sheets of 1500 × 3000 with a used area of 6 750 000 give 75 %. Without sheets or area
    // the share is 0 instead of a division by zero.
    const double percent = s.sheetCount > 0 && area > 0 ? s.usedArea / area * 100 : 0;
    return {s.metalLabel,
            fmtThickness(s.thickness) + u" мм"_s,
            (s.metalKnown ? u"лист "_s : u"кусок "_s) + fmtSize(s.format),
            s.metalKnown ? QString::number(s.sheetCount) + u" шт."_s : u"1 кусок"_s,
            QString::number(s.partCount),
            s.metalKnown ? QString::number(percent, 'f', 1) + u" %"_s : u"—"_s};
}

QString metresText(double millimetres)
{
    // QString::number writes a decimal point whatever the locale, hence the swap: 12345 mm becomes
    // 12,3.
    return QString::number(millimetres / 1000, 'f', 1).replace(u'.', u',');
}

} // namespace

QByteArray metalReportPdfBytes(const QString &operatorName, const NestingResult &result,
                               const QString &sourceText)
{
    const Kit kit = _kit();
    PdfDocument document(QPageLayout::Portrait, 32);
    ReportWriter report(document, kit, sourceText, operatorName);
    const qreal w = report.w();

    QList<QStringList> metalRows;
    QList<QStringList> timeRows;
    double total = 0;
    QStringList untimed;
    for (const ThicknessSummary &s : result.summaries) {
        metalRows.append(metalRow(s));
        const std::optional<double> seconds = machineSeconds(s);
        // A thickness without a time keeps its row in the table but stays out of the total and is
        // named below it.
        if (seconds)
            total += *seconds;
        else
            untimed.append(s.metalLabel + u' ' + fmtThickness(s.thickness) + u" мм"_s);
        timeRows.append({s.metalLabel, fmtThickness(s.thickness) + u" мм"_s, metresText(s.cutLength),
                         QString::number(s.pierces), seconds ? fmtDuration(*seconds) : u"не рассчитано"_s});
    }
    // Heads, cells and fractions match by position, so a new column must be added to all three;
    // the last argument lists the right-aligned columns, counted from zero.
    report.table(u"Необходимый металл"_s,
                 {u"Металл"_s, u"Толщина"_s, u"Формат"_s, u"Кол-во"_s, u"Деталей"_s, u"Использ."_s},
                 metalRows, {0.26, 0.12, 0.24, 0.13, 0.11, 0.14}, {3, 4, 5});
    report.table(u"Машинное время резки"_s,
                 {u"Металл"_s, u"Толщина"_s, u"Длина реза, м"_s, u"Прожигов"_s, u"Время"_s}, timeRows,
                 {0.3, 0.14, 0.2, 0.16, 0.2}, {2, 3, 4});

    report.ensure(40);
    report.page().text(QRectF(0, report.y, w, 14), u"Итого машинное время: "_s + fmtDuration(total),
                       kit.headFont, _ink);
    report.y += 20;
    if (!untimed.isEmpty()) {
        report.page().text(QRectF(0, report.y, w, 30),
                           u"Не рассчитано (толщина больше 40 мм): "_s + untimed.join(u", "_s) +
                               u". В итог не вошло."_s,
                           kit.textFont, _red, Qt::AlignLeft, true);
        report.y += 30;
    }
    report.page().text(QRectF(0, report.y, w, 24),
                       u"Время = прожиги × время прожига + длина реза ÷ скорость резки. Холостые перемещения "
                       u"головы не учтены."_s,
                       kit.smallFont, _grey, Qt::AlignLeft, true);
    report.y += 24;

    if (!result.warnings.isEmpty()) {
        report.ensure(40);
        report.page().text(QRectF(0, report.y, w, 14), u"Требует внимания"_s, kit.headFont, _ink);
        report.y += 18;
        for (const QString &warning : result.warnings) {
            report.ensure(13);
            report.page().text(QRectF(0, report.y, w, 12), u"• "_s + warning, kit.textFont, _ink,
                               Qt::AlignLeft, true);
            report.y += 13;
        }
    }
    // Comes after the last block, when no more pages will be added.
    _footers(document, kit, sourceText);
    return document.save();
}

QCoro::Task<QByteArray> buildMetalReportPdf(QString operatorName, NestingResult result, QString sourceText)
{
    // The lambda captures copies, so the worker reads its own data and not the coroutine's
    // parameters.
    QCoro::Task<QByteArray> building =
        runPdfBuild([=] { return metalReportPdfBytes(operatorName, result, sourceText); });
    QByteArray bytes = co_await std::move(building);
    co_return bytes;
}
