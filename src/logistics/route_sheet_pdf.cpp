/*
 * Lays out a driver's day sheet from top to bottom. routeSheetPdfBytes opens the document and
 * walks the stops, while a writer object holds the current page and the vertical cursor y that the
 * drawing steps share. Before a stop is drawn the loop checks that its whole block fits, so a
 * block is not split between pages. The coroutine hands the same function to runPdfBuild and
 * awaits the bytes.
 */
#include "logistics/route_sheet_pdf.h"

#include "shared/pdf/pdf_build.h"
#include "shared/pdf/pdf_kit.h"
#include "shared/pdf/pdf_page_frame.h"

#include <QPolygonF>

using namespace Qt::StringLiterals;
using namespace PdfColors;

namespace {

constexpr qreal kMargins = 32;

// Holds references to the document and the kit, so both must outlive it.
class SheetWriter
{
public:
    SheetWriter(PdfDocument &document, const Kit &kit, const QString &title, const QString &summary,
                const QString &operatorName)
        : m_document(document), m_kit(kit), m_title(title), m_operator(operatorName),
          m_size(document.clientSize())
    {
        m_page = &m_document.addPage();
        y = _header(*m_page, m_size, m_kit, m_title, summary, m_operator);
    }

    qreal y = 0;

    qreal w() const { return m_size.width(); }
    qreal h() const { return m_size.height(); }
    PdfPage &page() { return *m_page; }

    // Leaves y where it is: the caller adds the row height, which lets a row be skipped without
    // leaving its space behind.
    void text(const QString &string, const QFont &font, qreal x, qreal width, const QColor &color = _ink)
    {
        m_page->text(QRectF(x, y, width, 13), string, font, color);
    }

    // Moves y back under the fresh header. The summary is left out here, so it stands on the first
    // page alone. A PdfPage reference taken earlier still means the old page.
    void newPage()
    {
        m_page = &m_document.addPage();
        y = _header(*m_page, m_size, m_kit, m_title + u" (продолжение)"_s, QString(), m_operator);
    }

private:
    PdfDocument &m_document;
    const Kit &m_kit;
    QString m_title;
    QString m_operator;
    QSizeF m_size;
    PdfPage *m_page = nullptr;
};

// Absent fields leave no stray separator: with only an order number and a department the line has
// two parts and one dot. A task number of 0 or less counts as absent.
QString detailsOf(const RouteSheetStop &stop)
{
    QStringList parts;
    if (!stop.orderNo.isEmpty())
        parts.append(u"Заказ/счёт: "_s + stop.orderNo);
    if (!stop.deadline.isEmpty())
        parts.append(u"Срок: "_s + stop.deadline);
    if (!stop.dept.isEmpty())
        parts.append(u"Заказчик: "_s + stop.dept);
    if (stop.taskNum > 0)
        parts.append(u"Задача №"_s + QString::number(stop.taskNum));
    return parts.join(u"  ·  "_s);
}

// Expects the caller to have made room for blockHeight below y. The right 120 units hold the box
// and the signature, and the text column ends 12 units before them.
void drawStop(SheetWriter &sheet, const Kit &kit, const RouteSheetStop &stop, int n, qreal blockHeight)
{
    const qreal W = sheet.w();
    const qreal c = W - 120;
    const qreal g = sheet.y;
    PdfPage &page = sheet.page();
    // Even stops are shaded. The band runs from g - 2 to g + blockHeight - 6, which leaves 4 units
    // before the next block's band.
    if (n % 2 == 0)
        page.rect(QRectF(0, g - 2, W, blockHeight - 4), _zebra, std::nullopt);

    sheet.text(QString::number(n) + u". "_s + (stop.pickup ? u"ЗАБОР"_s : u"ДОСТАВКА"_s) + u" · "_s +
                   stop.company,
               kit.headFont, 4, c - 16, stop.pickup ? _red : _ink);
    sheet.y += 16;
    page.text(QRectF(4, sheet.y, c - 16, 24), u"Адрес: "_s + stop.address, kit.textFont, _ink, Qt::AlignLeft,
              true);
    sheet.y += 24;
    QString contact = u"Контакт: "_s + stop.contact;
    if (!stop.phone.isEmpty())
        contact += u", "_s + stop.phone;
    sheet.text(contact, kit.textFont, 4, c - 16);
    sheet.y += 13;
    sheet.text(detailsOf(stop), kit.smallFont, 4, c - 16, _grey);
    sheet.y += 12;
    if (!stop.setterName.isEmpty())
        sheet.text(u"Постановщик: "_s + stop.setterName, kit.smallFont, 4, c - 16, _grey);
    // The comment moves down 12 whether or not the setter row was printed, so it starts at g + 77
    // and its box ends at g + 103, inside the 126 of a commented block.
    if (!stop.comment.isEmpty()) {
        sheet.y += 12;
        page.text(QRectF(4, sheet.y, c - 16, 26), u"Комментарий: "_s + stop.comment, kit.textFont, _ink,
                  Qt::AlignLeft, true);
    }

    // The right column is placed from g, the block's top, because y has moved down with the text
    // by now.
    page.rect(QRectF(c, g + 4, 12, 12), std::nullopt, _ink, 0.8);
    if (stop.done)
        page.polyline(QPolygonF{{c + 2, g + 10}, {c + 5, g + 14}, {c + 11, g + 5}}, _red, 1.6);
    page.text(QRectF(c + 18, g + 5, W - c - 18, 12), stop.pickup ? u"груз забран"_s : u"доставлено"_s,
              kit.smallFont, _grey);
    page.line({c, g + 48}, {W, g + 48}, _line, 0.6);
    page.text(QRectF(c, g + 50, 120, 12), u"подпись"_s, kit.smallFont, _grey);
    // Set from the top rather than added to y, so the next block starts exactly where the page
    // check assumed.
    sheet.y = g + blockHeight;
}

} // namespace

QByteArray routeSheetPdfBytes(const QString &base, const QString &date, const QString &operatorName,
                              const QList<RouteSheetStop> &stops, const QString &summary)
{
    const Kit kit = _kit();
    PdfDocument document(QPageLayout::Portrait, kMargins);
    SheetWriter sheet(document, kit, u"Маршрутный лист на "_s + date, summary, operatorName);
    const qreal W = sheet.w();
    const qreal H = sheet.h();

    sheet.text(u"Старт: "_s + base, kit.textBoldFont, 0, W);
    sheet.y += 18;
    int n = 0;
    for (const RouteSheetStop &stop : stops) {
        ++n;
        const qreal blockHeight = stop.comment.isEmpty() ? 100 : 126;
        // The last 30 units are kept for the feet. With H = 700, a block of 126 moves to a new
        // page once y is above 544.
        if (sheet.y + blockHeight > H - 30)
            sheet.newPage();
        drawStop(sheet, kit, stop, n, blockHeight);
    }
    if (sheet.y + 20 > H - 30)
        sheet.newPage();
    sheet.text(u"Финиш: "_s + base, kit.textBoldFont, 0, W);
    // Runs after the last newPage, when the document has all its pages.
    _footers(document, kit, u"Логистика · маршрутный лист · КВИЛМО-2"_s);
    return document.save();
}

// The arguments are values because the coroutine can outlive the caller's strings, and the lambda
// copies them again for the build.
QCoro::Task<QByteArray> buildRouteSheetPdf(QString base, QString date, QString operatorName,
                                           QList<RouteSheetStop> stops, QString summary)
{
    QCoro::Task<QByteArray> building =
        runPdfBuild([=] { return routeSheetPdfBytes(base, date, operatorName, stops, summary); });
    QByteArray bytes = co_await std::move(building);
    co_return bytes;
}
