#include "shared/xlsx/xlsx_reader.h"

#include "shared/xlsx/plain_xml_reader.h"
#include "shared/xlsx/xlsx_date_format.h"
#include "shared/xlsx/xlsx_number.h"
#include "shared/zip/zip_archive.h"

#include <QLocale>
#include <QSet>
#include <QXmlStreamReader>

#include <limits>

using namespace Qt::StringLiterals;

namespace Xlsx {

namespace {

const auto kDamaged = u"Файл повреждён или не является книгой Excel (.xlsx)."_s;
const auto kOldFormat =
    u"Файл сохранён в старом формате Excel (.xls) или защищён паролем. Сохраните его в Excel "
    u"как книгу .xlsx без пароля и выберите снова."_s;
const auto kTooManyParts = u"Файл слишком велик для книги Excel: в нём больше %1 частей."_s;
const auto kTooLargeUnpacked = u"Книга Excel слишком велика: распакованная, она больше %1 МБ."_s;
const auto kTooManyCells = u"Книга Excel слишком велика: в ней больше %1 заполненных ячеек."_s;
const auto kTooManyCharacters = u"Книга Excel слишком велика: в её общих строках больше %1 млн знаков."_s;
// A shared string's own place in the list, counted as characters.
constexpr qint64 kStringCost = 16;

// Both old binary .xls files and password-protected .xlsx files are OLE compound documents.
constexpr auto kOleSignature = std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

const auto kWorkbookPart = u"xl/workbook.xml"_s;
const auto kWorkbookRels = u"xl/_rels/workbook.xml.rels"_s;
const auto kPartFolder = u"xl/"_s;

// The size of an Excel sheet: no row or column lies beyond these.
constexpr qint64 kMaxRows = 1'048'576;
constexpr int kMaxColumns = 16'384;

// "worksheets/sheet1.xml" beside the workbook part, or an absolute "/xl/worksheets/sheet1.xml".
QString partPath(const QString &target)
{
    return target.startsWith(u'/') ? target.mid(1) : kPartFolder + target;
}

// The part readers below run over either XML reader.
template <class Xml> bool isTag(const Xml &xml, QStringView name)
{
    return xml.isStartElement() && xml.name() == name;
}

template <class Xml> bool isEnd(const Xml &xml, QStringView name)
{
    return xml.isEndElement() && xml.name() == name;
}

// What the reader may still build; the first limit reached ends the read with its refusal.
struct Budget
{
    qint64 cells = kMaxCells;
    qint64 characters = kMaxSharedCharacters;
    QString refusal;

    bool storeCell()
    {
        if (--cells >= 0)
            return true;
        refusal = kTooManyCells.arg(QLocale(QLocale::Russian).toString(kMaxCells));
        return false;
    }
    bool keepCharacters(qint64 count)
    {
        characters -= count;
        if (characters >= 0)
            return true;
        refusal = kTooManyCharacters.arg(kMaxSharedCharacters / 1'000'000);
        return false;
    }
};

// A large part (a sheet, the shared strings) is read with the plain reader, and read again with
// QXmlStreamReader, on the budget as it was, when the plain reader gave up on it.
template <class Read> auto readPart(const QByteArray &data, Budget &budget, Read read)
{
    const Budget before = budget;
    PlainXmlReader plain(data);
    auto result = read(plain);
    if (!plain.gaveUp())
        return result;
    budget = before;
    QXmlStreamReader xml(data);
    return read(xml);
}

struct Relations
{
    QHash<QString, QString> targetById;
    QString sharedStrings = u"xl/sharedStrings.xml"_s;
    QString styles = u"xl/styles.xml"_s;
};

Relations readRelations(const QByteArray &data)
{
    Relations rels;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!isTag(xml, u"Relationship"))
            continue;
        const auto attrs = xml.attributes();
        const auto type = attrs.value(u"Type"_s);
        const auto target = partPath(attrs.value(u"Target"_s).toString());
        rels.targetById.insert(attrs.value(u"Id"_s).toString(), target);
        if (type.endsWith(u"/sharedStrings"))
            rels.sharedStrings = target;
        else if (type.endsWith(u"/styles"))
            rels.styles = target;
    }
    return rels;
}

struct SheetEntry
{
    QString name;
    QString relationId;
};

std::optional<QList<SheetEntry>> readSheetList(const QByteArray &data)
{
    QList<SheetEntry> sheets;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!isTag(xml, u"sheet"))
            continue;
        const auto attrs = xml.attributes();
        // The relation id is namespaced ("r:id"); its prefix varies between producers.
        QString id;
        for (const auto &attr : attrs) {
            if (attr.name() == u"id")
                id = attr.value().toString();
        }
        sheets.append(SheetEntry{attrs.value(u"name"_s).toString(), id});
    }
    if (xml.hasError())
        return std::nullopt;
    return sheets;
}

// The text of the element the reader stands on, rich runs joined; phonetic hints are left out. Reading
// stops once the text is longer than `room`.
template <class Xml> QString joinedText(Xml &xml, qint64 room = std::numeric_limits<qint64>::max())
{
    const auto element = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (isEnd(xml, element))
            break;
        if (isTag(xml, u"rPh"))
            ++phonetic;
        else if (isEnd(xml, u"rPh"))
            --phonetic;
        else if (isTag(xml, u"t") && phonetic == 0) {
            text += xml.readElementText();
            if (text.size() > room)
                break;
        }
    }
    return text;
}

template <class Xml> std::optional<QStringList> sharedStringsFrom(Xml &xml, Budget &budget)
{
    QStringList strings;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!isTag(xml, u"si"))
            continue;
        QString text = joinedText(xml, budget.characters);
        if (!budget.keepCharacters(text.size() + kStringCost))
            return std::nullopt;
        strings.append(std::move(text));
    }
    if (xml.hasError())
        return std::nullopt;
    return strings;
}

std::optional<QStringList> readSharedStrings(const QByteArray &data, Budget &budget)
{
    return readPart(data, budget, [&](auto &xml) { return sharedStringsFrom(xml, budget); });
}

struct Look
{
    bool bold = false;
    QColor fill;
    bool dateTime = false; // the number format shows a date or a time
};

QColor argbColor(QStringView rgb)
{
    bool ok = false;
    const auto value = rgb.toUInt(&ok, 16);
    return ok ? QColor::fromRgb(value & 0xFFFFFF) : QColor();
}

bool flagOn(const QXmlStreamReader &xml)
{
    const auto val = xml.attributes().value(u"val"_s);
    return val.isEmpty() || (val != u"0" && val != u"false");
}

// The look of each cell format (the "s" index of a cell): its font's boldness, its solid fill colour and
// whether its number format is a date or a time.
std::optional<QList<Look>> readStyles(const QByteArray &data)
{
    QList<bool> boldFonts;
    QList<QColor> fills;
    QHash<int, QString> formatCodes;
    QList<int> formatIds;
    QList<Look> looks;
    QXmlStreamReader xml(data);
    // The parts of the styles that matter here; other lists (cellStyleXfs, dxfs) hold fonts and formats too.
    QString section;
    bool solid = false;
    const auto isSection = [](QStringView name) {
        return name == u"numFmts" || name == u"fonts" || name == u"fills" || name == u"cellXfs";
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && isSection(xml.name()))
            section = xml.name().toString();
        else if (xml.isEndElement() && isSection(xml.name()))
            section.clear();
        else if (section == u"numFmts" && isTag(xml, u"numFmt")) {
            const auto attrs = xml.attributes();
            formatCodes.insert(attrs.value(u"numFmtId"_s).toInt(), attrs.value(u"formatCode"_s).toString());
        } else if (section == u"fonts" && isTag(xml, u"font"))
            boldFonts.append(false);
        else if (section == u"fonts" && isTag(xml, u"b") && !boldFonts.isEmpty())
            boldFonts.last() = flagOn(xml);
        else if (section == u"fills" && isTag(xml, u"fill"))
            fills.append(QColor());
        else if (section == u"fills" && isTag(xml, u"patternFill"))
            solid = xml.attributes().value(u"patternType"_s) == u"solid";
        else if (section == u"fills" && isTag(xml, u"fgColor") && solid && !fills.isEmpty())
            fills.last() = argbColor(xml.attributes().value(u"rgb"_s));
        else if (section == u"cellXfs" && isTag(xml, u"xf")) {
            const auto attrs = xml.attributes();
            const auto font = attrs.value(u"fontId"_s).toInt();
            const auto fill = attrs.value(u"fillId"_s).toInt();
            looks.append(Look{boldFonts.value(font), fills.value(fill)});
            formatIds.append(attrs.value(u"numFmtId"_s).toInt());
        }
    }
    if (xml.hasError())
        return std::nullopt;
    // The formats are resolved at the end, whatever order the parts came in.
    for (qsizetype i = 0; i < looks.size(); ++i)
        looks[i].dateTime = isDateTimeFormat(formatIds[i], formatCodes.value(formatIds[i]));
    return looks;
}

std::optional<CellRange> rangeOf(QStringView ref)
{
    const auto colon = ref.indexOf(u':');
    const auto first = cellPosition(colon < 0 ? ref : ref.left(colon));
    const auto last = cellPosition(colon < 0 ? ref : ref.mid(colon + 1));
    if (!first || !last)
        return std::nullopt;
    return CellRange{first->first, first->second, last->first, last->second};
}

// A cell's "t" attribute.
enum class ValueType { Shared, Text, Boolean, Error, Number };

ValueType valueType(QStringView type)
{
    if (type == u"s")
        return ValueType::Shared;
    if (type == u"inlineStr" || type == u"str" || type == u"d")
        return ValueType::Text;
    if (type == u"b")
        return ValueType::Boolean;
    if (type == u"e")
        return ValueType::Error;
    return ValueType::Number;
}

// The shared string a cell points to, as QString::toInt reads the index once trimmed.
QString sharedString(const QStringList &strings, const QString &value)
{
    // Most indexes are plain digits, read here without a conversion.
    constexpr qsizetype kPlainDigits = 9;
    if (!value.isEmpty() && value.size() <= kPlainDigits) {
        qsizetype index = 0;
        bool plain = true;
        for (const QChar c : value) {
            plain = plain && c >= u'0' && c <= u'9';
            index = index * 10 + (c.unicode() - u'0');
        }
        if (plain)
            return strings.value(index);
    }
    return strings.value(value.trimmed().toInt());
}

template <class Xml> void readCellValue(Xml &xml, ReadCell &cell, const QStringList &strings, ValueType type)
{
    QString value;
    bool hasValue = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (isEnd(xml, u"c"))
            break;
        if (isTag(xml, u"v")) {
            value = xml.readElementText();
            hasValue = true;
        } else if (isTag(xml, u"is")) {
            value = joinedText(xml);
            hasValue = true;
        }
    }
    if (!hasValue)
        return;
    switch (type) {
    case ValueType::Shared:
        cell.kind = ReadCell::Kind::Text;
        cell.text = sharedString(strings, value);
        break;
    case ValueType::Text:
        cell.kind = ReadCell::Kind::Text;
        cell.text = value;
        break;
    case ValueType::Boolean:
        cell.kind = ReadCell::Kind::Boolean;
        cell.number = value.trimmed() == u"1" ? 1 : 0;
        cell.text = cell.number != 0 ? u"TRUE"_s : u"FALSE"_s;
        break;
    case ValueType::Error:
        cell.kind = ReadCell::Kind::Error;
        cell.text = value;
        break;
    case ValueType::Number:
        if (auto number = readNumber(value)) {
            cell.kind = ReadCell::Kind::Number;
            cell.number = number->value;
            cell.text = std::move(number->text);
        } else {
            cell.kind = ReadCell::Kind::Text;
            cell.text = value;
        }
        break;
    }
}

// Cells with a value or a fill are kept; an empty one only widens the sheet and drops an earlier cell of
// the same place, as a later cell replaces an earlier one.
template <class Xml>
std::optional<ReadSheet> sheetFrom(Xml &xml, const QStringList &strings, const QList<Look> &looks,
                                   Budget &budget)
{
    ReadSheet sheet;
    int row = -1;
    int column = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (isTag(xml, u"row")) {
            const auto r = xml.attributes().value(u"r"_s);
            // Row numbers count from 1; one without a number follows the previous row.
            bool ok = true;
            const qint64 number = r.isEmpty() ? qint64(row) + 2 : r.toLongLong(&ok);
            if (!ok || number < 1 || number > kMaxRows)
                return std::nullopt;
            row = int(number - 1);
            column = -1;
        } else if (isTag(xml, u"c")) {
            const auto attrs = xml.attributes();
            const auto reference = attrs.value(u"r"_s);
            const auto position = cellPosition(reference);
            // A cell placed past the sheet's last row or column cannot come from a real workbook.
            if (!reference.isEmpty() && !position)
                return std::nullopt;
            row = position ? position->first : std::max(row, 0);
            column = position ? position->second : column + 1;
            if (column >= kMaxColumns)
                return std::nullopt;
            ReadCell cell;
            const auto look = looks.value(attrs.value(u"s"_s).toInt());
            cell.bold = look.bold;
            cell.fill = look.fill;
            readCellValue(xml, cell, strings, valueType(attrs.value(u"t"_s)));
            cell.dateTime = look.dateTime && cell.kind == ReadCell::Kind::Number;
            if (cell.kind == ReadCell::Kind::Empty && !cell.fill.isValid()) {
                sheet.cells.remove({row, column});
            } else {
                const qsizetype before = sheet.cells.size();
                sheet.cells.insert({row, column}, cell);
                if (sheet.cells.size() > before && !budget.storeCell())
                    return std::nullopt;
            }
            sheet.rowCount = std::max(sheet.rowCount, row + 1);
            sheet.columnCount = std::max(sheet.columnCount, column + 1);
        } else if (isTag(xml, u"mergeCell")) {
            if (const auto range = rangeOf(xml.attributes().value(u"ref"_s)))
                sheet.merges.append(*range);
        }
    }
    if (xml.hasError())
        return std::nullopt;
    return sheet;
}

std::optional<ReadSheet> readSheet(const QByteArray &data, const QStringList &strings,
                                   const QList<Look> &looks, Budget &budget)
{
    return readPart(data, budget, [&](auto &xml) { return sheetFrom(xml, strings, looks, budget); });
}

ReadResult refused(const QString &error)
{
    return {{}, error, true};
}

} // namespace

std::optional<std::pair<int, int>> cellPosition(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i) {
        const auto letter = reference[i].toUpper().unicode();
        if (letter < u'A' || letter > u'Z' || column > (1 << 20))
            return std::nullopt;
        column = column * 26 + (letter - u'A' + 1);
    }
    bool ok = false;
    const auto row = reference.mid(i).toLongLong(&ok);
    if (i == 0 || !ok || row < 1 || row > kMaxRows || column > kMaxColumns ||
        reference.mid(i).startsWith(u'+') || reference.mid(i).startsWith(u'-'))
        return std::nullopt;
    return std::pair{int(row - 1), column - 1};
}

ReadCell ReadSheet::cell(const QString &reference) const
{
    const auto position = cellPosition(reference);
    return position ? cells.value(*position) : ReadCell{};
}

ReadResult readWorkbook(const QByteArray &bytes, const ReadLimits &limits)
{
    if (bytes.startsWith(QByteArrayView(kOleSignature.data(), qsizetype(kOleSignature.size()))))
        return {{}, kOldFormat};
    const QLocale russian(QLocale::Russian);
    const QString tooLarge =
        kTooLargeUnpacked.arg(russian.toString((limits.maxUncompressedBytes + (1 << 20) - 1) >> 20));
    ZipArchive archive;
    // Opened first without the size limit, so that too many parts and too much to unpack are told apart.
    switch (archive.open(bytes, {limits.maxEntries, std::numeric_limits<qint64>::max()})) {
    case ZipArchive::Open::Damaged:
        return {{}, kDamaged};
    case ZipArchive::Open::TooLarge:
        return refused(kTooManyParts.arg(russian.toString(limits.maxEntries)));
    case ZipArchive::Open::Ok:
        break;
    }
    if (archive.open(bytes, limits) != ZipArchive::Open::Ok)
        return refused(tooLarge);

    const auto workbook = archive.read(kWorkbookPart);
    const auto relsData = archive.read(kWorkbookRels);
    if (archive.tooLarge())
        return refused(tooLarge);
    if (!workbook || !relsData)
        return {{}, kDamaged};
    const auto rels = readRelations(*relsData);
    const auto entries = readSheetList(*workbook);
    if (!entries)
        return {{}, kDamaged};

    // A refusal by size or by budget names its limit; any other failure is damage.
    Budget budget;
    const auto failed = [&] {
        if (!budget.refusal.isEmpty())
            return refused(budget.refusal);
        return archive.tooLarge() ? refused(tooLarge) : ReadResult{{}, kDamaged};
    };
    QStringList strings;
    if (archive.has(rels.sharedStrings)) {
        const auto data = archive.read(rels.sharedStrings);
        const auto parsed = data ? readSharedStrings(*data, budget) : std::nullopt;
        if (!parsed)
            return failed();
        strings = *parsed;
    }
    QList<Look> looks;
    if (archive.has(rels.styles)) {
        const auto data = archive.read(rels.styles);
        const auto parsed = data ? readStyles(*data) : std::nullopt;
        if (!parsed)
            return failed();
        looks = *parsed;
    }

    ReadResult result;
    // A part listed as two sheets would be read, and held, twice: a real workbook never does that.
    QSet<QString> sheetParts;
    for (const auto &entry : *entries) {
        const QString part = rels.targetById.value(entry.relationId);
        if (sheetParts.contains(part))
            return {{}, kDamaged};
        sheetParts.insert(part);
        const auto data = archive.read(part);
        auto sheet = data ? readSheet(*data, strings, looks, budget) : std::nullopt;
        if (!sheet)
            return failed();
        sheet->name = entry.name;
        result.sheets.append(*sheet);
    }
    return result;
}

} // namespace Xlsx
