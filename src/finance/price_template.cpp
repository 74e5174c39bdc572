/*
 * Builds the price list workbook that users fill in outside the program, and turns a filled one
 * back into rows to import. The section key picks the columns for both directions, so build and
 * readRows must agree: material, thickness and price for sheet metal, name and price for
 * fasteners. readRows also counts the price cells that hold something but give no price, and
 * resultNotice needs that count to split the skipped rows it reports. No state is kept between
 * calls.
 */
#include "finance/price_template.h"

#include "shared/money.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace PriceTemplate {
namespace {

// Any key other than "fastener" gets the sheet metal names and columns.
bool isSheet(const QString &section)
{
    return section != u"fastener";
}

} // namespace

QString sheetName(const QString &section)
{
    return isSheet(section) ? u"Листовой металл"_s : u"Метизы"_s;
}

QString fileName(const QString &section)
{
    return isSheet(section) ? u"Закупочные_цены_листовой_металл.xlsx"_s : u"Закупочные_цены_метизы.xlsx"_s;
}

Xlsx::Workbook build(const QList<PriceItem> &items, const QString &section)
{
    Xlsx::Workbook workbook;
    Xlsx::Sheet &sheet = workbook.addSheet(sheetName(section));
    const bool sheetMetal = isSheet(section);
    const QStringList header = sheetMetal ? QStringList{u"МАТЕРИАЛ"_s, u"ТОЛЩИНА, мм"_s, u"ЦЕНА, руб/кг"_s}
                                          : QStringList{u"НАИМЕНОВАНИЕ"_s, u"ЦЕНА, руб/шт"_s};
    for (int column = 0; column < header.size(); ++column)
        sheet.setText(0, column, header[column]);
    const int priceColumn = sheetMetal ? 2 : 1;
    for (int i = 0; i < items.size(); ++i) {
        const PriceItem &item = items[i];
        // Row 0 holds the header, so items[0] goes to row 1.
        const int row = i + 1;
        sheet.setText(row, 0, item.material);
        if (sheetMetal)
            sheet.setText(row, 1, item.thickness);
        // A price of 0 or less leaves the cell blank, so an untouched row read back is not counted
        // in nonNumeric, as a written 0 would be.
        if (item.price > 0)
            sheet.setNumber(row, priceColumn, item.price);
        else
            sheet.setEmptyText(row, priceColumn);
    }
    return workbook;
}

QString _cellText(const Xlsx::ReadSheet &sheet, int row, int column)
{
    return sheet.text(row, column);
}

ReadRows readRows(const QList<Xlsx::ReadSheet> &sheets, const QString &section)
{
    const bool sheetMetal = isSheet(section);
    ReadRows read;
    for (const Xlsx::ReadSheet &sheet : sheets) {
        for (int row = 0; row < sheet.rowCount; ++row) {
            const QString material = _cellText(sheet, row, 0).trimmed();
            if (material.isEmpty())
                continue;
            const QString upper = material.toUpper();
            // The header is known by its words, not by its position, so it may stand on any row of
            // any sheet.
            if (upper.startsWith(u"МАТЕРИАЛ") || upper.startsWith(u"НАИМЕНОВАНИЕ"))
                continue;
            const QString thickness = sheetMetal ? _cellText(sheet, row, 1).trimmed() : QString();
            const int priceColumn = sheetMetal ? 2 : 1;
            const QString priceText = _cellText(sheet, row, priceColumn);
            // A date is stored as its day number; shown as a date, it is no price.
            const double price = sheet.cell(row, priceColumn).dateTime ? 0 : parseMoney(priceText);
            read.items.append({material, thickness, price});
            // The row stays in items either way; a blank cell is just a row without a price.
            if (!priceText.trimmed().isEmpty() && price <= 0)
                ++read.nonNumeric;
        }
    }
    return read;
}

// With 5 skipped and 2 nonNumeric it says 3 without a price and 2 non-numeric; counts of 0 are
// left out.
QString resultNotice(const PriceImportCounts &counts, int nonNumeric)
{
    QStringList parts;
    const auto part = [&](const QString &label, int count) {
        if (count > 0)
            parts << label + QString::number(count);
    };
    part(u"изменено цен: "_s, counts.updated);
    part(u"добавлено позиций: "_s, counts.added);
    part(u"без изменений: "_s, counts.same);
    // The server counts every row that came without a price above 0 as skipped, the rows whose price cell
    // held something else than a price among them: those are said once, under the heading that says why.
    part(u"без цены: "_s, std::max(0, counts.skipped - nonNumeric));
    part(u"нечисловых цен: "_s, nonNumeric);
    return parts.isEmpty() ? u"Изменений нет."_s : parts.join(u",  "_s);
}

} // namespace PriceTemplate
