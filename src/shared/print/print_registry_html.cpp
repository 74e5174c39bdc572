/*
 * Builds the printable registry as one HTML page with styles, sketches and script inline, so it
 * needs no other file beside it. registryBatches() names the drawings to fetch; once the caller
 * has them, buildRegistryHtml() writes the head, one table row per line and the totals, and each
 * row looks up its drawing and has it drawn as SVG. Texts from the lines and the caller pass
 * through exportEsc() before they join the markup, and new ones must do the same.
 */
#include "shared/print/print_registry.h"

#include "core/records/prod_item.h"
#include "shared/export_brand.h"

#include <QLocale>
#include <QSet>
#include <QStringList>

#include <cmath>
#include <span>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBatchSize = 6;
// Margin and stroke are shares of the drawing's longer side, so they look alike in the 64-pixel
// sketch whether the part measures 10 units or 1000.
constexpr double kThumbMargin = 0.04;
constexpr double kThumbStroke = 0.012;

QString f2(double x)
{
    return QString::number(x, 'f', 2);
}

// The bar and its spacer exist on screen only; the print rule removes both. The header group
// repeats the column titles on the following pages, and the break rules keep a row from being
// split between two pages.
const QString kStyle = uR"(<style>
@page { size: A4 portrait; margin: 12mm 10mm 12mm 16mm; }
* { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
body { font-family: "Segoe UI", Arial, sans-serif; font-size: 11pt; color: #111; margin: 0; }
.bar { position: fixed; top: 0; left: 0; right: 0; height: 44px; display: flex; align-items: center;
  justify-content: space-between; padding: 0 16px; background: #17181B; color: #E8E9EC; z-index: 10; }
.bar button { background: #D32027; color: #fff; border: 0; border-radius: 6px; padding: 8px 18px; font-weight: 700;
  cursor: pointer; }
.spacer { height: 52px; }
@media print { .bar, .spacer { display: none; } }
.head { border-bottom: 2px solid #111; padding-bottom: 6px; margin-bottom: 8px; }
h1 { font-size: 16pt; margin: 0 0 2px 0; }
.sub { color: #444; }
.meta { color: #666; font-size: 9pt; margin-top: 2px; }
table { width: 100%; border-collapse: collapse; }
thead { display: table-header-group; }
tr { page-break-inside: avoid; break-inside: avoid; }
th { font-size: 8pt; text-transform: uppercase; background: #eee; border-bottom: 2px solid #111; padding: 4px;
  text-align: left; }
td { border-bottom: 1px solid #ddd; padding: 4px; vertical-align: middle; }
.n { width: 26px; color: #888; font-size: 9pt; }
.pp { width: 44px; color: #888; font-size: 9pt; }
.nm .t { font-weight: 600; }
.nm .d, .nm .s { color: #666; font-size: 9pt; }
.q { width: 62px; text-align: right; font-weight: 700; white-space: nowrap; }
.q .u { font-size: 8pt; font-weight: 400; }
th.q { text-align: right; }
.img { width: 76px; text-align: center; }
th.img { text-align: center; }
.no { font-size: 7pt; color: #bbb; }
.mark { width: 34px; }
td.mark div { width: 16px; height: 16px; border: 1px solid #999; margin: 0 auto; }
tfoot td { font-weight: 600; border-top: 2px solid #111; border-bottom: 0; }
</style>)"_s;

QString row(int index, const RegistryLine &line, const RegistryDrawings &drawings)
{
    // Both texts go in with one arg() call; chained calls would take a "%3" inside the first text
    // for the next place to fill.
    QString html =
        u"<tr><td class=\"n\">%1</td><td class=\"pp\">%2</td><td class=\"nm\"><div class=\"t\">%3</div>"_s
            .arg(index)
            .arg(exportEsc(line.pp), exportEsc(line.name));
    if (!line.designation.trimmed().isEmpty())
        html += u"<div class=\"d\">"_s + exportEsc(line.designation) + u"</div>"_s;
    // Thickness and material share one line, and the dot appears just between two present values:
    // 3 and steel give "s 3 · steel", steel alone gives "steel".
    QStringList specLine;
    if (!line.thickness.trimmed().isEmpty())
        specLine << u"s "_s + exportEsc(line.thickness);
    if (!line.material.trimmed().isEmpty())
        specLine << exportEsc(line.material);
    if (!specLine.isEmpty())
        html += u"<div class=\"s\">"_s + specLine.join(u" · "_s) + u"</div>"_s;
    html += u"</td><td class=\"q\">"_s + registryQty(line.qty) + u"<span class=\"u\"> "_s +
            exportEsc(line.unit) + u"</span></td><td class=\"img\">"_s;
    // The sketch is empty when the id has no entry, when its reading failed and when the drawing
    // has no polylines; the three cases share one label.
    const auto drawing = drawings.constFind(line.fileId);
    const QString sketch =
        drawing != drawings.constEnd() && drawing->has_value() ? registryThumbSvg(**drawing) : QString();
    html += sketch.isEmpty() ? u"<span class=\"no\">нет чертежа</span>"_s : sketch;
    html += u"</td><td class=\"mark\"><div></div></td></tr>\n"_s;
    return html;
}

} // namespace

RegistryLine RegistryLine::fromItem(const ProdItem &item)
{
    // Filled by position, so the order must follow the fields of RegistryLine; neighbours of the
    // same type would swap without a compile error.
    return {item.pp,   item.name,     item.designation, item.qty,
            item.unit, item.material, item.thickness,   item.dxfId};
}

QString registryQty(double x)
{
    // The range is tested before the cast, because casting a non-finite or too large double to
    // qint64 is undefined. 9e15 also lies just below 2^53, up to which a double holds whole
    // numbers exactly.
    if (std::isfinite(x) && x == std::trunc(x) && std::abs(x) < 9e15)
        return QString::number(static_cast<qint64>(x));
    // The shortest text that reads back as the same double, so 0.1 stays 0.1 without stray digits.
    return QString::number(x, 'g', QLocale::FloatingPointShortest);
}

QList<QList<qint64>> registryBatches(const QList<RegistryLine> &lines)
{
    // The set tells whether an id was met, the list keeps the order: file ids 7, 0, 7, 9 give 7,
    // 9.
    QList<qint64> ids;
    QSet<qint64> seen;
    for (const RegistryLine &line : lines) {
        if (line.fileId > 0 && !seen.contains(line.fileId)) {
            seen.insert(line.fileId);
            ids << line.fileId;
        }
    }
    QList<QList<qint64>> batches;
    // mid() stops at the end of the list, so 13 ids give batches of 6, 6 and 1, and no ids give no
    // batch.
    for (qsizetype start = 0; start < ids.size(); start += kBatchSize)
        batches << ids.mid(start, kBatchSize);
    return batches;
}

QString registryThumbSvg(const DxfDrawing &drawing)
{
    if (drawing.isEmpty())
        return {};
    double w = drawing.maxX - drawing.minX;
    double h = drawing.maxY - drawing.minY;
    // A straight horizontal or vertical line has no extent one way and a point has none at all;
    // with 1 instead, the view box and the stroke keep a size above 0.
    if (w <= 0)
        w = 1;
    if (h <= 0)
        h = 1;
    const double m = std::max(w, h);
    const double p = m * kThumbMargin;
    // DXF has y pointing up and SVG down, so the group mirrors it: y becomes 2 * minY + h - y,
    // which stays inside the view box. With minY 10 and h 20, y 10 goes to 30 and y 30 to 10. For
    // w 100 and h 50 the margin is 4, the view box 108 by 58 and the stroke 1.200.
    QString svg =
        u"<svg viewBox=\"%1 %2 %3 %4\" width=\"64.0\" height=\"64.0\" preserveAspectRatio=\"xMidYMid meet\">"
        "<g transform=\"translate(0,%5) scale(1,-1)\" fill=\"none\" stroke=\"#111\" stroke-width=\"%6\" "
        "stroke-linejoin=\"round\" stroke-linecap=\"round\">"_s.arg(
            f2(drawing.minX - p), f2(drawing.minY - p), f2(w + 2 * p), f2(h + 2 * p),
            f2(2 * drawing.minY + h), QString::number(m * kThumbStroke, 'f', 3));
    // A polygon joins its last point to the first by itself; an open polyline drawn that way would
    // gain an edge.
    drawing.forEachPoly([&](std::span<const QPointF> polyPoints, bool closed) {
        QStringList points;
        points.reserve(static_cast<qsizetype>(polyPoints.size()));
        for (const QPointF &point : polyPoints)
            points << f2(point.x()) + u',' + f2(point.y());
        svg += (closed ? u"<polygon points=\""_s : u"<polyline points=\""_s) + points.join(u' ') + u"\"/>"_s;
    });
    return svg + u"</g></svg>"_s;
}

QString buildRegistryHtml(const QList<RegistryLine> &lines, const QString &actorEmail,
                          const QString &subtitle, const RegistryDrawings &drawings, const QString &title,
                          const QDateTime &now)
{
    const QString stamp = exportStampTime(now);
    double total = 0;
    for (const RegistryLine &line : lines)
        total += line.qty;
    QString html = u"<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\"><title>"_s +
                   exportEsc(title) + u"</title>\n"_s + kStyle + u"\n</head><body>\n"_s;
    html += u"<div class=\"bar\"><span>Реестр готов к печати</span><button "
            u"onclick=\"window.print()\">ПЕЧАТЬ</button>"
            "</div><div class=\"spacer\"></div>\n"_s;
    html += u"<div class=\"head\"><h1>"_s + exportEsc(title) + u"</h1><div class=\"sub\">"_s +
            exportEsc(subtitle) + u"</div><div class=\"meta\">Позиций: "_s + QString::number(lines.size()) +
            u" &nbsp;·&nbsp; всего штук: "_s + registryQty(total) + u" &nbsp;·&nbsp; напечатано: "_s + stamp;
    if (!actorEmail.isEmpty())
        html += u" &nbsp;·&nbsp; "_s + exportEsc(actorEmail);
    html += u"</div></div>\n<table><thead><tr><th class=\"n\">№</th><th class=\"pp\">П/П</th>"
            "<th class=\"nm\">Наименование детали</th><th class=\"q\">Кол-во</th><th class=\"img\">Эскиз</th>"
            "<th class=\"mark\"></th></tr></thead>\n<tbody>\n"_s;
    for (int i = 0; i < lines.size(); ++i)
        html += row(i + 1, lines[i], drawings);
    // The spans 3, 1 and 2 add up to the six columns of the header; a new column must change them.
    html += u"</tbody>\n<tfoot><tr><td colspan=\"3\">ИТОГО позиций: "_s + QString::number(lines.size()) +
            u"</td><td class=\"q\">"_s + registryQty(total) +
            u"</td><td colspan=\"2\"></td></tr></tfoot></table>\n"_s;
    // The page asks for printing by itself 350 ms after it has loaded; the button in the bar
    // remains for another go.
    html +=
        u"<script>window.addEventListener('load', function () { setTimeout(function () { window.print(); }, "
        "350); });</script>\n</body></html>\n"_s;
    return html;
}
