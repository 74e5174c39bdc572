/*
 * Reads the bytes of an xlsx file into the project head that buildFromGrid finds in one of its
 * sheets. parseWorkbook is the way in and hands the work to readWorkbook, which unpacks the needed
 * members, puts the sheets in tab order, and reads the shared strings and style colours before the
 * sheets, because cells refer to both by number. The XML is not parsed into a tree: patterns walk
 * it through ElementScan, and the helpers work on their captures. A limit passed on the way throws
 * OverLimit, which parseWorkbook turns into the exception with the sentence for the user.
 */
#include "production/launch/project_import.h"
#include "production/launch/project_import_scan.h"

#include "shared/zip/zip_archive.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Rows and cell texts may span lines; without this option a dot would stop at the first line
// break.
constexpr auto kDotAll = QRegularExpression::DotMatchesEverythingOption;

// The last column a workbook can hold (XFD).
constexpr qint64 kLastColumn = 16'384;

const auto kWorkbook = u"xl/workbook.xml"_s;
const auto kSharedStrings = u"xl/sharedStrings.xml"_s;
const auto kStyles = u"xl/styles.xml"_s;
const auto kWorkbookRels = u"xl/_rels/workbook.xml.rels"_s;
const auto kWorksheets = u"xl/worksheets/"_s;

using Shape = ElementScan::Shape;
// The literals repeat the fixed text of the patterns they are scanned with, so the two change
// together: v and si take no attributes in reV and reSi, and the last three have no closing tag
// because their patterns stay inside the opening one.
constexpr Shape kRowShape{"<row"_L1, "</row>"_L1, true, false};
constexpr Shape kCellShape{"<c"_L1, "</c>"_L1, true, true};
constexpr Shape kTShape{"<t"_L1, "</t>"_L1, true, false};
constexpr Shape kVShape{"<v>"_L1, "</v>"_L1, false, false};
constexpr Shape kSiShape{"<si>"_L1, "</si>"_L1, false, false};
constexpr Shape kFillShape{"<fill"_L1, "</fill>"_L1, true, true};
constexpr Shape kXfShape{"<xf"_L1, "</xf>"_L1, true, true};
constexpr Shape kFgColorShape{"<fgColor"_L1, {}, true, false};
constexpr Shape kSheetShape{"<sheet"_L1, {}, true, false};
constexpr Shape kRelationShape{"<Relationship"_L1, {}, true, false};

// The default legacy palette of indexed colours (RGB); 64 and above are system colours.
constexpr std::array<quint32, 64> kIndexedPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x000000, 0xFFFFFF,
    0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000, 0x000080, 0x808000,
    0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080,
    0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, 0x3366FF, 0x33CCCC,
    0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966, 0x003300, 0x333300,
    0x993300, 0x993366, 0x333399, 0x333333,
};

// A decimal that fits in 64 bits; one that does not counts as absent.
std::optional<qint64> decimal(QStringView digits)
{
    // An empty view or a number past the 64-bit range clears ok, so both end as nothing.
    bool ok = false;
    const auto value = digits.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// The pattern must put the digits in its first group. A missing attribute and one too large for 64
// bits give the same empty result.
std::optional<qint64> decimalAttribute(const QRegularExpression &pattern, const QString &attributes)
{
    const auto match = pattern.match(attributes);
    return match.hasMatch() ? decimal(match.capturedView(1)) : std::nullopt;
}

// The five XML entities, "&amp;" last so that a typed "&lt;" (stored "&amp;lt;") stays "&lt;".
QString decodeEntities(QString text)
{
    if (!text.contains(u'&'))
        return text;
    text.replace(u"&lt;"_s, u"<"_s);
    text.replace(u"&gt;"_s, u">"_s);
    text.replace(u"&quot;"_s, u"\""_s);
    text.replace(u"&apos;"_s, u"'"_s);
    text.replace(u"&amp;"_s, u"&"_s);
    return text;
}

// The column of letters A..Z (A = 1); nothing past the last column a workbook can hold.
std::optional<int> columnOf(QStringView letters)
{
    // Base 26 without a zero digit: AB gives 1 * 26 + 2 = 28, and XFD goes 24, 630, 16384, just at
    // the limit. The check sits inside the loop so that a long run of letters stops early instead
    // of overflowing.
    qint64 column = 0;
    for (const QChar c : letters) {
        column = column * 26 + (c.unicode() - u'A' + 1);
        if (column > kLastColumn)
            return std::nullopt;
    }
    return int(column);
}

// The content of the first element `<name ...>` up to its first closing tag; nothing when there is none.
std::optional<QString> firstElementContent(const QString &text, QLatin1StringView open,
                                           QLatin1StringView close)
{
    qsizetype from = 0;
    while (true) {
        const auto start = text.indexOf(open, from);
        if (start < 0)
            return std::nullopt;
        const auto after = start + open.size();
        // The opening text may be only the start of a longer name, so a letter, digit or
        // underscore after it sends the search on from the next character.
        if (after < text.size() && (text[after].isLetterOrNumber() || text[after] == u'_')) {
            from = start + 1;
            continue;
        }
        const auto gt = text.indexOf(u'>', after);
        if (gt < 0)
            return std::nullopt;
        const auto end = text.indexOf(close, gt + 1);
        if (end < 0)
            return std::nullopt;
        return text.mid(gt + 1, end - gt - 1);
    }
}

// Gives the colour as 0xAARRGGBB, with 0 for no colour. An rgb attribute decides first, even when
// its length makes it unusable; the palette index is tried only when no rgb was found.
quint32 fillColour(const QString &fill)
{
    if (!fill.contains(u"patternType=\"solid\""_s))
        return 0;
    ElementScan rgbScan(fill, ProjectImporter::reRgb, kFgColorShape);
    if (const auto rgb = rgbScan.next()) {
        const auto digits = rgb->capturedView(1);
        // "FF" goes before a 6-digit colour; a 7-digit one is no colour at all.
        if (digits.size() == 6)
            return 0xFF000000u | digits.toUInt(nullptr, 16);
        if (digits.size() == 8)
            return digits.toUInt(nullptr, 16);
        return 0;
    }
    ElementScan indexedScan(fill, ProjectImporter::reIndexed, kFgColorShape);
    if (const auto indexed = indexedScan.next()) {
        const auto index = decimal(indexed->capturedView(1));
        // Index 13 finds 0xFFFF00 and gives 0xFFFFFF00. The opaque alpha also keeps palette black,
        // 0xFF000000, apart from the 0 that means no colour.
        if (index && *index >= 0 && *index < qint64(kIndexedPalette.size()))
            return 0xFF000000u | kIndexedPalette[size_t(*index)];
    }
    return 0;
}

// Brings a target to the form of the member names: /xl/worksheets/sheet1.xml loses its first
// slash, worksheets/sheet1.xml gains the xl/ folder, and both become xl/worksheets/sheet1.xml.
QString normalisedTarget(QString target)
{
    target.replace(u'\\', u'/');
    if (target.startsWith(u'/'))
        target.remove(0, 1);
    return target.startsWith(u"xl/"_s) ? target : u"xl/"_s + target;
}

// Relationship id → target of the first relationship carrying that id (none when it has no target).
QHash<QString, std::optional<QString>> relationTargets(const QString &rels)
{
    static const QRegularExpression tag(u"<Relationship\\b[^>]*>"_s);
    static const QRegularExpression target(u"\\bTarget=\"([^\"]*)\""_s);
    QHash<QString, std::optional<QString>> targets;
    ElementScan scan(rels, tag, kRelationShape);
    while (const auto match = scan.next()) {
        const auto text = match->captured(0);
        const auto found = target.match(text);
        const auto value = found.hasMatch() ? std::optional(found.captured(1)) : std::nullopt;
        for (qsizetype at = text.indexOf(u"Id=\""_s); at >= 0; at = text.indexOf(u"Id=\""_s, at + 1)) {
            const auto from = at + 4;
            const auto quote = text.indexOf(u'"', from);
            if (quote < 0)
                break;
            const auto id = text.mid(from, quote - from);
            // insert would replace an earlier entry, so this check is what lets the first
            // relationship win, even one stored without a target.
            if (!targets.contains(id))
                targets.insert(id, value);
        }
    }
    return targets;
}

// The worksheet members in the workbook's own order; empty when it cannot be told.
QStringList sheetsInTabOrder(const QHash<QString, QByteArray> &members)
{
    if (!members.contains(kWorkbook) || !members.contains(kWorkbookRels))
        return {};
    static const QRegularExpression tag(u"<sheet\\b[^>]*>"_s);
    static const QRegularExpression relationId(u"r:id=\"([^\"]*)\""_s);
    const auto workbook = QString::fromUtf8(members.value(kWorkbook));
    const auto targets = relationTargets(QString::fromUtf8(members.value(kWorkbookRels)));
    QStringList sheets;
    ElementScan scan(workbook, tag, kSheetShape);
    while (const auto match = scan.next()) {
        const auto id = relationId.match(match->capturedView(0));
        if (!id.hasMatch())
            continue;
        // An unknown id gives a default, empty value, so it is skipped the same way as a
        // relationship without a target.
        const auto target = targets.value(id.captured(1));
        if (!target)
            continue;
        const auto name = normalisedTarget(*target);
        // A tab whose part was not unpacked, such as a chart sheet in its own folder, drops out
        // here.
        if (members.contains(name))
            sheets.append(name);
    }
    return sheets;
}

// A limit of the read reached: what grew past it, for the sentence the user reads.
struct OverLimit
{
    QString what;
};

// A shared string's own place in the list, counted as characters.
constexpr qint64 kStringCost = 16;

// Cells name their strings by position, so each item adds exactly one entry, even an empty one. An
// item split into several formatted runs has its t texts joined first.
QStringList readSharedStrings(const QString &xml)
{
    QStringList strings;
    qint64 left = ProjectImporter::kMaxSharedCharacters;
    ElementScan scan(xml, ProjectImporter::reSi, kSiShape);
    while (const auto item = scan.next()) {
        const auto content = item->captured(1);
        strings.append(
            decodeEntities(ElementScan::joinedFirstCaptures(content, ProjectImporter::reT, kTShape)));
        // A string of 5 characters uses up 21 and an empty one still 16, so a long list of empty
        // items reaches the limit too. The test follows the append, so the list passes the limit
        // by one string at most.
        left -= strings.constLast().size() + kStringCost;
        if (left < 0)
            throw OverLimit{u"в её общих строках больше %1 млн знаков"_s.arg(
                ProjectImporter::kMaxSharedCharacters / 1'000'000)};
    }
    return strings;
}

[[noreturn]] void throwOverGrid()
{
    throw OverLimit{u"в ней больше %1 заполненных ячеек"_s.arg(
        QLocale(QLocale::Russian).toString(ProjectImporter::kMaxGridEntries))};
}

[[noreturn]] void throwOverUnpacked()
{
    throw OverLimit{u"распакованная, она больше %1 МБ"_s.arg(ProjectImporter::kMaxUnpackedBytes >> 20)};
}

// Decides which members are unpacked at all; the others are skipped before readAt. The name must
// already use forward slashes.
bool kept(const QString &name)
{
    return name == kWorkbook || name == kSharedStrings || name == kStyles || name == kWorkbookRels ||
           name.startsWith(kWorksheets);
}

QString notReadable(const QString &fileName)
{
    return u"Файл «"_s + fileName + u"» не читается как xlsx."_s;
}

} // namespace

const QRegularExpression ProjectImporter::reRow(u"<row\\b([^>]*)>(.*?)</row>"_s, kDotAll);
// reRow would accept the slash of an empty row as part of its attributes: an empty row 1 before a
// full row 2 would run to the closing tag of row 2 and take its cells as its own.
const QRegularExpression ProjectImporter::reRowEmpty(u"<row\\b[^>]*/>"_s);
// The start or white space before the name keeps a longer name that ends in r, such as x:r, from
// passing as the row number. The three cell attribute patterns below guard their names the same
// way.
const QRegularExpression ProjectImporter::reRowNum(u"(?:^|\\s)r=\"([0-9]+)\""_s);
// The self-closing form comes first and fills group 1; a cell with content fills groups 2 and 3.
// In the other order the slash would be taken for an attribute and the match would run on into the
// next cell.
const QRegularExpression ProjectImporter::reCell(u"<c\\b([^>]*)/>|<c\\b([^>]*)>(.*?)</c>"_s, kDotAll);
// Only the letters are captured, C from C7: the row number comes from the enclosing row.
const QRegularExpression ProjectImporter::reCellRef(u"(?:^|\\s)r=\"([A-Z]+)[0-9]+\""_s);
const QRegularExpression ProjectImporter::reCellType(u"(?:^|\\s)t=\"(\\w+)\""_s);
const QRegularExpression ProjectImporter::reCellStyle(u"(?:^|\\s)s=\"([0-9]+)\""_s);
const QRegularExpression ProjectImporter::reV(u"<v>(.*?)</v>"_s, kDotAll);
const QRegularExpression ProjectImporter::reT(u"<t\\b[^>]*>(.*?)</t>"_s, kDotAll);
const QRegularExpression ProjectImporter::reSi(u"<si>(.*?)</si>"_s, kDotAll);
const QRegularExpression ProjectImporter::reFillTag(u"<fill\\b[^>]*/>|<fill\\b[^>]*>(.*?)</fill>"_s, kDotAll);
const QRegularExpression ProjectImporter::reXfTag(u"<xf\\b([^>]*)/>|<xf\\b([^>]*)>(.*?)</xf>"_s, kDotAll);
const QRegularExpression ProjectImporter::reFillId(u"\\bfillId=\"([0-9]+)\""_s);
const QRegularExpression ProjectImporter::reIndexed(u"<fgColor\\b[^>]*\\bindexed=\"([0-9]+)\""_s);
const QRegularExpression ProjectImporter::reRgb(u"<fgColor\\b[^>]*\\brgb=\"([0-9A-Fa-f]{6,8})\""_s);

// Maps a cell's style number, its position in cellXfs, to a fill colour. Styles without a colour
// are left out, so looking one up gives 0.
QHash<qint64, quint32> ProjectImporter::parseStyles(const QString &xml)
{
    QHash<qint64, quint32> styleFills;
    if (xml.isEmpty())
        return styleFills;
    QList<quint32> fills;
    // Limited to the fills block because differential formats hold fill elements of their own,
    // which would add false positions.
    if (const auto content = firstElementContent(xml, "<fills"_L1, "</fills>"_L1)) {
        ElementScan scan(*content, reFillTag, kFillShape);
        // The position in this list is the fillId, so a fill without a colour is added too, as 0.
        while (const auto fill = scan.next())
            fills.append(fillColour(fill->captured(0)));
    }
    if (fills.isEmpty())
        return styleFills;
    // cellStyleXfs holds xf elements as well; counting those would put the style numbers out of
    // step with the cells.
    const auto xfs = firstElementContent(xml, "<cellXfs"_L1, "</cellXfs>"_L1);
    if (!xfs)
        return styleFills;
    ElementScan scan(*xfs, reXfTag, kXfShape);
    // The number goes up for each xf, coloured or not. With fills 0, 0, 0xFFFFFF00, a second xf
    // with fillId 2 stores that yellow under 1, and a cell with s="1" gets it.
    for (qint64 style = 0; const auto xf = scan.next(); ++style) {
        const auto attributes = xf->hasCaptured(1) ? xf->captured(1) : xf->captured(2);
        const auto fillId = decimalAttribute(reFillId, attributes).value_or(0);
        if (fillId > 0 && fillId < fills.size() && fills[fillId] != 0)
            styleFills.insert(style, fills[fillId]);
    }
    return styleFills;
}

// Collects one sheet as a sparse grid keyed by row and column, with texts and colours held apart,
// so a coloured cell without text is kept too.
ProjectImporter::Sheet ProjectImporter::readSheet(const QString &xml, const QStringList &sharedStrings,
                                                  const QHash<qint64, quint32> &styleFills)
{
    // Checked for broken UTF-16 once: rows, cells and attributes are cut out of it at ASCII characters and
    // stay whole, and so does the text without its empty rows.
    const bool checked = QStringView(xml).isValidUtf16();
    // Empty rows go first, so that one cannot swallow the content of the next row. Without any, the text is
    // read as it is, not copied.
    QString withoutEmpties;
    bool stripped = false;
    {
        ElementScan empties(xml, reRowEmpty, {"<row"_L1, {}, true, false}, checked);
        qsizetype copied = 0;
        // copied marks the end of the last empty row; what lies between two of them is appended in
        // one piece, and the tail follows after the loop.
        while (const auto empty = empties.next()) {
            if (!stripped)
                withoutEmpties.reserve(xml.size());
            stripped = true;
            withoutEmpties += QStringView(xml).mid(copied, empty->capturedStart(0) - copied);
            copied = empty->capturedEnd(0);
        }
        if (stripped)
            withoutEmpties += QStringView(xml).mid(copied);
    }
    // The view owns nothing: xml and withoutEmpties must stay unchanged while rows and cells are
    // cut from it.
    const QStringView text = stripped ? QStringView(withoutEmpties) : QStringView(xml);
    // Skipping the check is allowed only for text known to be valid; on broken UTF-16 a match
    // would be undefined, so then each match checks for itself.
    const QRegularExpression::MatchOptions options =
        checked ? QRegularExpression::DontCheckSubjectStringMatchOption : QRegularExpression::NoMatchOption;
    // Every match of an attribute pattern holds its literal name and quote: without them it is not tried.
    const auto attribute = [options](const QRegularExpression &pattern, QStringView attributes,
                                     QLatin1StringView literal) {
        // A default match reports hasMatch() as false, so callers need not tell an untried pattern
        // from a failed one.
        return attributes.contains(literal)
                   ? pattern.match(attributes, 0, QRegularExpression::NormalMatch, options)
                   : QRegularExpressionMatch();
    };

    Sheet sheet;
    ElementScan rows(text, reRow, kRowShape, checked);
    while (const auto row = rows.next()) {
        const auto numberMatch = attribute(reRowNum, row->capturedView(1), "r=\""_L1);
        const auto number = numberMatch.hasMatch() ? decimal(numberMatch.capturedView(1)) : std::nullopt;
        // Without a usable number the cells have no key, so the whole row is passed over.
        if (!number || *number < 1)
            continue;
        ElementScan cells(row->capturedView(2), reCell, kCellShape, checked);
        while (const auto cell = cells.next()) {
            const bool closed = cell->hasCaptured(1);
            const auto attributes = closed ? cell->capturedView(1) : cell->capturedView(2);
            const auto ref = attribute(reCellRef, attributes, "r=\""_L1);
            if (!ref.hasMatch())
                continue;
            const auto column = columnOf(ref.capturedView(1));
            if (!column)
                continue;
            const CellKey key{*number, *column};
            const auto typeMatch = attribute(reCellType, attributes, "t=\""_L1);
            // A cell without a type is a number. Only inlineStr and s get their own path below;
            // other types take the text of v as it stands.
            const auto type = typeMatch.hasMatch() ? typeMatch.capturedView(1) : QStringView(u"n");
            // A self-closed cell has no content but still goes on through the loop, because its
            // style may carry a colour.
            const auto inner = closed ? QStringView() : cell->capturedView(3);
            QString value;
            bool shared = false;
            if (type == "inlineStr"_L1) {
                value = ElementScan::joinedFirstCaptures(inner, reT, kTShape, checked);
            } else {
                ElementScan v(inner, reV, kVShape, checked);
                const auto found = v.next();
                const auto content = found ? found->capturedView(1) : QStringView();
                if (type == "s"_L1) {
                    const auto index = decimal(content);
                    // An empty, overlarge or out-of-range index leaves the value empty, and the
                    // cell then gets no text entry.
                    if (index && *index >= 0 && *index < sharedStrings.size())
                        value = sharedStrings[*index];
                    shared = true;
                } else {
                    value = content.toString();
                }
            }
            const auto styleMatch = attribute(reCellStyle, attributes, "s=\""_L1);
            if (const auto style =
                    styleMatch.hasMatch() ? decimal(styleMatch.capturedView(1)) : std::nullopt) {
                const auto colour = styleFills.value(*style);
                if (colour != 0)
                    sheet.fills.insert(key, colour);
            }
            // Shared strings were already decoded in readSharedStrings. A second pass would turn a
            // typed "&lt;" into "<".
            const auto shown = (shared ? value : decodeEntities(value)).trimmed();
            if (!shown.isEmpty())
                sheet.cells.insert(key, shown);
            // A cell with both text and colour counts twice. The test runs after each cell, so a
            // huge sheet stops here instead of being collected in full.
            if (sheet.cells.size() + sheet.fills.size() > kMaxGridEntries)
                throwOverGrid();
        }
    }
    return sheet;
}

// OverLimit ends here: its text is the tail of the sentence built below. A ProjectImportException
// from readWorkbook passes through unchanged.
ProjectImporter::Head ProjectImporter::parseWorkbook(const QByteArray &bytes, const QString &fileName)
{
    try {
        return readWorkbook(bytes, fileName);
    } catch (const OverLimit &limit) {
        throw ProjectImportException(u"Таблица «"_s + fileName + u"» слишком велика: "_s + limit.what +
                                     u"."_s);
    }
}

ProjectImporter::Head ProjectImporter::readWorkbook(const QByteArray &bytes, const QString &fileName)
{
    ZipArchive archive;
    // Too many entries is no workbook at all; too much to unpack is one past the limit.
    const int entries = ZipReadLimits{}.maxEntries;
    // Opened first without a size limit, then with one. The entry limit is the same both times, so
    // a failure here means an unreadable file and a failure only at the second opening is put down
    // to size.
    if (archive.open(bytes, {entries, std::numeric_limits<qint64>::max()}) != ZipArchive::Open::Ok)
        throw ProjectImportException(notReadable(fileName));
    if (archive.open(bytes, {entries, kMaxUnpackedBytes}) != ZipArchive::Open::Ok)
        throwOverUnpacked();
    QHash<QString, QByteArray> members;
    for (int i = 0; i < archive.count(); ++i) {
        const auto entry = archive.entryAt(i);
        if (!entry || entry->folder)
            continue;
        auto name = entry->name;
        // Names must use forward slashes to match the constants and the normalised targets.
        name.replace(u'\\', u'/');
        if (!kept(name))
            continue;
        auto data = archive.readAt(i);
        if (archive.tooLarge())
            throwOverUnpacked();
        // An unreadable member is treated as absent: without styles there are no colours, and
        // without the workbook part the sheets go by name.
        if (data)
            members.insert(name, *data);
    }

    auto sheets = sheetsInTabOrder(members);
    if (sheets.isEmpty()) {
        for (auto it = members.cbegin(); it != members.cend(); ++it) {
            if (it.key().startsWith(kWorksheets))
                sheets.append(it.key());
        }
        // The hash has no fixed order, so sorting makes the choice of sheet repeatable. It
        // compares text: sheet10.xml comes before sheet2.xml.
        std::sort(sheets.begin(), sheets.end());
    }
    if (sheets.isEmpty())
        throw ProjectImportException(u"В файле «"_s + fileName + u"» не нашлось ни одного листа."_s);

    const auto strings = members.contains(kSharedStrings)
                             ? readSharedStrings(QString::fromUtf8(members.value(kSharedStrings)))
                             : QStringList();
    // A missing styles member gives an empty text here, which parseStyles answers with an empty
    // map.
    const auto styleFills = parseStyles(QString::fromUtf8(members.value(kStyles)));
    // Sheets are read one at a time and the first with a head ends the search, so their order
    // decides between several that would fit.
    for (const auto &name : std::as_const(sheets)) {
        const auto sheet = readSheet(QString::fromUtf8(members.value(name)), strings, styleFills);
        if (auto head = buildFromGrid(sheet))
            return std::move(*head);
    }
    throw ProjectImportException(u"В таблице «"_s + fileName + u"» не нашлась шапка со столбцом «П/П»."_s +
                                 u"\nПохоже, это не та таблица или её формат изменился."_s);
}
