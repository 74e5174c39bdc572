/*
 * Draws nesting layouts into a landscape PDF, one page per layout, with the sheet on the left and
 * a panel of facts and part counts on the right. buildLayoutsPdf() hands copies of its arguments
 * to runPdfBuild(), whose job is layoutsPdfBytes(). There the value returned by the header sets
 * where the drawing and the panel start, and the footers are added once all pages exist.
 */
#include "cutting/layouts_pdf.h"

#include "cutting/part_color.h"
#include "cutting/sheet_fit.h"
#include "cutting/sheet_pdf_drawing.h"
#include "shared/pdf/pdf_build.h"
#include "shared/pdf/pdf_page_frame.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace PdfColors;

namespace {

// The drawing on the left stops 224 short of the right edge, which leaves a gap of 14 beside this
// panel. Changing one number means changing the other.
constexpr qreal kPanel = 210;

QString formatText(const SheetFormat &format)
{
    return fmtSize(format) + u" мм"_s;
}

QString useText(const SheetLayout &layout)
{
    // A sheet of 1250 × 2500 with 2 500 000 used gives "80.0 %"; a format without area gives 0
    // instead of a division by zero.
    const double area = layout.format.width * layout.format.length;
    const double percent = area > 0 ? layout.usedArea / area * 100 : 0;
    return QString::number(percent, 'f', 1) + u" %"_s;
}

void drawPanel(PdfPage &page, const Kit &kit, const SheetLayout &layout, qreal top)
{
    const QSizeF client = page.clientSize();
    const qreal x = client.width() - kPanel;
    qreal y = top;
    // Moves the shared y down by 28 per row: the value ends 23 below the row's top, which leaves 5
    // before the next label.
    const auto row = [&](const QString &label, const QString &value) {
        page.text(QRectF(x, y, kPanel, 11), label, kit.smallFont, _grey);
        page.text(QRectF(x, y + 10, kPanel, 13), value, kit.textBoldFont, _ink);
        y += 28;
    };
    row(u"Металл"_s, layout.metalLabel);
    row(u"Толщина"_s, fmtThickness(layout.thickness) + u" мм"_s);
    row(layout.isSheet ? u"Лист"_s : u"Кусок"_s, formatText(layout.format));
    row(u"Деталей на листе"_s, QString::number(layout.placed.size()));
    // A piece has no such row, so its part list starts 28 higher.
    if (layout.isSheet)
        row(u"Использование листа"_s, useText(layout));
    y += 4;
    page.text(QRectF(x, y, kPanel, 14), u"Детали"_s, kit.headFont, _ink);
    y += 18;
    QList<std::pair<QString, int>> counts = layout.partCounts();
    // Largest counts come first, so a list that is cut short loses the smallest. Equal counts keep
    // their order: 2, 5, 2 becomes 5 and then both 2s as they stood.
    std::stable_sort(counts.begin(), counts.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    const auto n = counts.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Checked before a row is drawn, so the closing line still has room: it starts at most 33
        // above the bottom and is 11 high, ending level with the drawing. With 30 parts and 24
        // drawn it says 6 more.
        if (y + 12 > client.height() - 34) {
            page.text(QRectF(x, y, kPanel, 11), u"…и ещё "_s + QString::number(n - i), kit.smallFont, _grey);
            return;
        }
        page.rect(QRectF(x, y + 2, 8, 8), SheetPaper::_partColor(counts[i].first), _grey, 0.4);
        // The count takes the last 40 of the panel's width, while the name's box ends 4 before it.
        page.text(QRectF(x + 170, y, 40, 11), QString::number(counts[i].second) + u" шт."_s, kit.textBoldFont,
                  _ink, Qt::AlignRight);
        page.text(QRectF(x + 12, y, 154, 11), counts[i].first, kit.smallFont, _ink);
        y += 13;
    }
}

} // namespace

QByteArray layoutsPdfBytes(const QHash<QString, DxfGeometry> &geoms, const QStringList &numbers,
                           const QString &operatorName, const QList<SheetLayout> &layouts,
                           const QString &footerText)
{
    const Kit kit = _kit();
    PdfDocument document(QPageLayout::Landscape, 28);
    const QSizeF client = document.clientSize();
    for (qsizetype i = 0; i < layouts.size(); ++i) {
        const SheetLayout &layout = layouts[i];
        PdfPage &page = document.addPage();
        // Numbers are matched to layouts by position; value() gives an empty subtitle if the list
        // is shorter.
        QString subtitle = numbers.value(i);
        if (!layout.isSheet)
            subtitle += u"  ·  металл не определён — нужен кусок"_s;
        const qreal top =
            _header(page, client, kit, u"Раскладка · "_s + sheetCaption(layout), subtitle, operatorName);
        // The 22 left at the bottom keeps the drawing clear of the page's lower edge, where the
        // panel's list also ends.
        _drawSheet(page, QRectF(QPointF(0, top), QPointF(client.width() - 224, client.height() - 22)), layout,
                   geoms);
        drawPanel(page, kit, layout, top);
    }
    _footers(document, kit, footerText);
    return document.save();
}

QCoro::Task<QByteArray> buildLayoutsPdf(QHash<QString, DxfGeometry> geoms, QStringList numbers,
                                        QString operatorName, QList<SheetLayout> layouts, QString footerText)
{
    // The job captures copies, so it does not depend on the caller's data while the coroutine
    // waits.
    QCoro::Task<QByteArray> building =
        runPdfBuild([=] { return layoutsPdfBytes(geoms, numbers, operatorName, layouts, footerText); });
    QByteArray bytes = co_await std::move(building);
    co_return bytes;
}
