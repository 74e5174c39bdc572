/*
 * Turns the cells of one sheet into a project head and a flat list of items linked into a tree.
 * buildFromGrid() finds the heading row, asks columnsOf() where each value sits, then walks the
 * rows below, giving each kept row a kind and a colour rank. linkTree() runs last, because it
 * derives the links from those kinds and ranks and from the designations. Links are indexes into
 * the item list, so its order must not change afterwards. The free functions hold the rules for
 * designations, titles and colours and keep no state between calls.
 */
#include "production/launch/project_import.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using CellKey = ProjectImporter::CellKey;

constexpr int kHeadRowsSearched = 60;
constexpr int kTitleColumns = 30;
// Limits on the walks in linkTree(): how many parent designations are tried for an item, and how
// many links are followed upwards in search of its node.
constexpr int kEskdWalk = 12;
constexpr int kNodeChainLength = 33;

// Compared for an exact match with stages that buildFromGrid() has already put in upper case, so
// an entry in lower case would never match.
const QStringList kBuyStages = {u"КУПИТЬ"_s, u"МЕТИЗЫ"_s,  u"ПОДШИП"_s,  u"ПНВМТКА"_s,
                                u"ШПОНКА"_s, u"РЕД+ДВГ"_s, u"ЭЛЕКТРК"_s, u"САНТЕХН"_s};

// The greedy group strips one numeric suffix at most: "AB.000-01-02" leaves "AB.000-01".
const QRegularExpression &versionSuffix()
{
    static const QRegularExpression pattern(u"^(.*)-[0-9]+$"_s,
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

// Unicode properties make \s cover non-breaking spaces as well, which plain ASCII matching would
// leave inside a word.
const QRegularExpression &whiteRun()
{
    static const QRegularExpression pattern(u"\\s+"_s, QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Holds a reference to the sheet, so it must not outlive it. A cell that is absent reads as an
// empty string.
struct Grid
{
    const ProjectImporter::Sheet &sheet;

    QString text(qint64 row, int column) const { return sheet.cells.value(CellKey{row, column}); }

    // A comma is a decimal point and blanks group thousands; anything unreadable, or without a finite
    // value a JSON body could carry, is 0.
    double number(qint64 row, int column) const
    {
        // "1 250,5" becomes "1250.5" and reads as 1250.5.
        auto value = text(row, column);
        value.replace(u',', u'.');
        value.remove(u' ');
        bool ok = false;
        const double read = value.toDouble(&ok);
        return ok && std::isfinite(read) ? read : 0;
    }
};

// Upper-casing comes first, so replacing the capital Ё is enough to cover both cases.
QString titleWord(const QString &text)
{
    auto word = text.toUpper();
    word.replace(u'Ё', u'Е');
    return word.trimmed();
}

// The initial values are the column numbers, counted from 1, that apply when the heading row lacks
// the title in question.
struct Columns
{
    int designation = 2;
    int name = 3;
    int qty = 4;
    int unit = 5;
    QList<int> stages;
    int material = 15;
    int thickness = 16;
    int massSum = 0;
};

// For the quantity and the thickness the leftmost matching title wins, so a repeated title further
// right does not displace it. Every stage title adds a column, left to right, and that order
// becomes the order of an item's stages.
Columns columnsOf(const Grid &grid, qint64 headRow)
{
    Columns columns;
    bool qtySeen = false;
    bool thicknessSeen = false;
    for (int column = 1; column <= kTitleColumns; ++column) {
        const auto title = titleWord(grid.text(headRow, column));
        if (title == u"ОБОЗНАЧЕНИЕ"_s) {
            columns.designation = column;
        } else if (title == u"НАИМЕНОВАНИЕ"_s) {
            columns.name = column;
        } else if (title == u"КОЛ-ВО"_s && !qtySeen) {
            columns.qty = column;
            qtySeen = true;
        } else if (title == u"ЕД.ИЗМ"_s) {
            columns.unit = column;
        } else if (title == u"СТАДИЯ"_s) {
            columns.stages.append(column);
        } else if (title == u"МАТЕР"_s) {
            columns.material = column;
        } else if (title == u"ММ"_s && !thicknessSeen) {
            columns.thickness = column;
            thicknessSeen = true;
        }
    }
    if (columns.stages.isEmpty())
        columns.stages = {9, 10, 11, 12};
    // The fallback for the total mass is two columns right of the thickness, with the single mass
    // between them: thickness in 16 puts the mass in 17 and the total in 18. A matching title in
    // the first six rows overrides it; the topmost, then leftmost one wins.
    columns.massSum = columns.thickness + 2;
    for (qint64 row = 1; row <= 6; ++row) {
        for (int column = 1; column <= kTitleColumns; ++column) {
            const auto title = titleWord(grid.text(row, column));
            if (title.contains(u"МАСС ДЕТАЛЕЙ"_s) || title.startsWith(u'∑')) {
                columns.massSum = column;
                return columns;
            }
        }
    }
    return columns;
}

// "AB.010.000" and its version "AB.010.000-01" are both nodes; "AB.010.001" is not.
bool isNodeDesignation(const QString &designation)
{
    const auto trimmed = designation.trimmed();
    if (trimmed.endsWith(u".000"_s))
        return true;
    const auto versioned = versionSuffix().match(trimmed);
    return versioned.hasMatch() && versioned.capturedView(1).endsWith(u".000"_s);
}

// The order of the tests matters. Only a row met while the list is still empty can be the root,
// and a node designation outweighs a purchase stage. For the rest the first stage alone decides
// between "buy" and "part".
QString kindOf(const QList<ProdParsedItem> &items, const QString &title, const QString &name,
               const QString &designation, const QStringList &stages)
{
    if (items.isEmpty() && ProjectImporter::isSelfRow(title, name, designation))
        return u"root"_s;
    if (isNodeDesignation(designation))
        return u"node"_s;
    if (stages.isEmpty())
        return u"part"_s;
    return kBuyStages.contains(stages.first()) ? u"buy"_s : u"part"_s;
}

QString normalised(const QString &text)
{
    auto lower = text.toLower();
    lower.replace(u'ё', u'е');
    lower.replace(whiteRun(), u" "_s);
    return lower.trimmed();
}

// Accepts ASCII digits only, and returns true for empty text, so a caller to whom that matters has
// to check for emptiness itself.
bool onlyDigitsAnd(QStringView text, QStringView allowed)
{
    for (const QChar c : text) {
        if (!(c >= u'0' && c <= u'9') && !allowed.contains(c))
            return false;
    }
    return true;
}

// Takes the dotted number the title begins with: "12.5 Frame" gives "12.5". A title that begins
// with anything else gives an empty string.
QString headNum(const QString &title)
{
    static const QRegularExpression number(u"^[0-9]+(?:\\.[0-9]+)*"_s);
    const auto match = number.match(title);
    return match.hasMatch() ? match.captured(0) : QString();
}

// The part after the first colon, trimmed; a cell without a colon is returned as it is.
QString zayavkaOf(const QString &cell)
{
    const auto colon = cell.indexOf(u':');
    return colon < 0 ? cell : cell.mid(colon + 1).trimmed();
}

} // namespace

// Ranks run from 1 to 8 by position in the table, and 0 means no rank. The distance is the largest
// difference in a single channel, and more than 40 is no match: 0xFFFA0A00 is 10 away from
// 0xFF0000 and gets rank 2. Alpha is ignored except that a value of 0 counts as no fill, so opaque
// black still gets rank 8. Near-white is no rank either.
int prodColorRank(quint32 argb)
{
    static constexpr std::array<quint32, 8> levels = {0x8F00FF, 0xFF0000, 0xFF7F00, 0x0064FF,
                                                      0x00FF00, 0x00FFFF, 0xFF00FF, 0x000000};
    const int red = int((argb >> 16) & 0xFF);
    const int green = int((argb >> 8) & 0xFF);
    const int blue = int(argb & 0xFF);
    if (argb == 0 || (red > 235 && green > 235 && blue > 235))
        return 0;
    int best = 0;
    int bestDistance = 0;
    for (int i = 0; i < int(levels.size()); ++i) {
        const int distance = std::max({std::abs(red - int((levels[i] >> 16) & 0xFF)),
                                       std::abs(green - int((levels[i] >> 8) & 0xFF)),
                                       std::abs(blue - int(levels[i] & 0xFF))});
        if (best == 0 || distance < bestDistance) {
            best = i + 1;
            bestDistance = distance;
        }
    }
    return bestDistance > 40 ? 0 : best;
}

QString prodDesBase(const QString &designation)
{
    const auto trimmed = designation.trimmed();
    const auto versioned = versionSuffix().match(trimmed);
    return (versioned.hasMatch() ? versioned.captured(1) : trimmed).toUpper();
}

// Zeroes the last numeric piece that is not zero yet, keeping its width: "AB.010.005-02" gives
// "AB.010.000", that gives "AB.000.000", and then nothing is left. The first piece is never
// changed. Each step zeroes one more piece, so repeated calls come to an end.
std::optional<QString> prodEskdParent(const QString &designation)
{
    const auto base = prodDesBase(designation);
    if (base.isEmpty())
        return std::nullopt;
    auto pieces = base.split(u'.');
    if (pieces.size() < 2)
        return std::nullopt;
    for (qsizetype i = pieces.size() - 1; i >= 1; --i) {
        const auto &piece = pieces[i];
        if (!piece.isEmpty() && onlyDigitsAnd(piece, {}) && piece.count(u'0') != piece.size()) {
            pieces[i] = QString(piece.size(), u'0');
            return pieces.join(u'.');
        }
    }
    return std::nullopt;
}

// Keeps the words of the title and drops its own number, bare numbers and dotted pieces of six
// characters or more: "12.5 AB.010.000 Frame unit" leaves "Frame unit". The result is empty if
// nothing else is there.
QString prodNodeNameFromHead(const QString &title, const QString &num)
{
    QStringList taken;
    const auto ownNum = num.trimmed();
    for (const auto &raw : title.split(whiteRun(), Qt::SkipEmptyParts)) {
        const auto piece = raw.trimmed();
        if (piece.isEmpty() || piece == ownNum || onlyDigitsAnd(piece, u".,") ||
            (piece.size() >= 6 && piece.contains(u'.')))
            continue;
        taken.append(piece);
    }
    return taken.join(u' ').trimmed();
}

bool ProjectImporter::isSelfRow(const QString &title, const QString &name, const QString &designation)
{
    const auto ownTitle = normalised(title);
    const auto ownName = normalised(name);
    if (!ownName.isEmpty() && (ownTitle.endsWith(ownName) || ownTitle.contains(u' ' + ownName + u' ')))
        return true;
    // Failing the name, a designation piece in the title is enough: "AB.010" in the title matches
    // a row designated "AB.010.000". Pieces made of digits and dots are skipped, as they may be
    // plain numbers.
    const auto des = designation.toUpper().trimmed();
    if (des.isEmpty())
        return false;
    for (const auto &raw : title.split(whiteRun(), Qt::SkipEmptyParts)) {
        const auto piece = raw.trimmed().toUpper();
        if (piece.size() >= 6 && piece.contains(u'.') && !onlyDigitsAnd(piece, u".") && des.startsWith(piece))
            return true;
    }
    return false;
}

// Works in two passes: the first sets up, the direct parent, and the second sets parentIx, the
// nearest node above. A parent always has a smaller index than its child, so the links cannot form
// a loop.
void ProjectImporter::linkTree(QList<ProdParsedItem> &items)
{
    QHash<QString, int> byBase;
    for (int i = 0; i < items.size(); ++i) {
        const auto base = prodDesBase(items[i].designation);
        // When designations repeat, the first row with that base stands for all of them.
        if (!base.isEmpty() && !byBase.contains(base))
            byBase.insert(base, i);
    }
    // The nearest earlier item of each rank and the nearest earlier node: the backward scans in one step.
    std::array<int, 9> lastOfRank;
    lastOfRank.fill(-1);
    int lastNode = -1;
    // The largest index among the lower ranks is the nearest earlier row. Slot 0 is never used.
    const auto nearestBelow = [&](int rankLimit) {
        int found = -1;
        for (int rank = 1; rank < rankLimit; ++rank)
            found = std::max(found, lastOfRank[size_t(rank)]);
        return found;
    };
    for (int i = 0; i < items.size(); ++i) {
        auto &item = items[i];
        const int rank = std::clamp(item.colorRank, 0, 8);
        int up = -1;
        if (item.kind != "root"_L1) {
            // Colour is tried first. With ranks 1, 2, 3, 2 in rows 0 to 3, row 2 hangs from row 1
            // and row 3 from row 0. An uncoloured row takes the nearest coloured one above it,
            // except that an uncoloured node goes straight to the search by designation.
            if (rank >= 1)
                up = nearestBelow(rank);
            else if (item.kind != "node"_L1)
                up = nearestBelow(9);
            if (up < 0) {
                auto parent = prodEskdParent(item.designation);
                for (int tried = 0; parent && tried < kEskdWalk; ++tried) {
                    const auto at = byBase.value(*parent, -1);
                    // A match further down the table or on the root is passed over, and the walk
                    // goes on to the next parent designation.
                    if (at >= 0 && at < i && items[at].kind != "root"_L1) {
                        up = at;
                        break;
                    }
                    parent = prodEskdParent(*parent);
                }
            }
            if (up < 0 && rank == 0 && item.kind != "node"_L1)
                up = lastNode;
        }
        item.up = up;
        // Recorded only after the item's own link is set, so that a row cannot become its own
        // parent.
        if (rank >= 1)
            lastOfRank[size_t(rank)] = i;
        if (item.kind == "node"_L1)
            lastNode = i;
    }
    for (auto &item : items) {
        item.parentIx = -1;
        if (item.kind == "root"_L1 || item.kind == "node"_L1)
            continue;
        // Climbs through parts and purchases until it meets a node. If the chain ends first,
        // parentIx stays -1.
        int at = item.up;
        for (int seen = 0; at >= 0 && seen < kNodeChainLength; ++seen, at = items[at].up) {
            if (items[at].kind == "node"_L1) {
                item.parentIx = at;
                break;
            }
        }
    }
}

std::optional<ProjectImporter::Head> ProjectImporter::buildFromGrid(const Sheet &sheet)
{
    const Grid grid{sheet};
    QList<qint64> rows;
    {
        // The cells are keyed by row and column, so row numbers repeat; they are reduced to one
        // each and sorted, because everything below relies on going from top to bottom.
        QSet<qint64> seen;
        for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it) {
            if (!seen.contains(it.key().first)) {
                seen.insert(it.key().first);
                rows.append(it.key().first);
            }
        }
        std::sort(rows.begin(), rows.end());
    }
    if (rows.isEmpty() || rows.last() < 1)
        return std::nullopt;

    std::optional<qint64> headRow;
    for (const qint64 row : std::as_const(rows)) {
        if (row > kHeadRowsSearched)
            break;
        const auto first = grid.text(row, 1).toUpper().remove(u' ');
        if (first == u"П/П"_s || first == "N"_L1 || first == u"№"_s) {
            headRow = row;
            break;
        }
    }
    if (!headRow)
        return std::nullopt;
    const auto columns = columnsOf(grid, *headRow);

    // The title, request and customer are read from fixed cells, wherever the heading row was
    // found. Without a title there is no result.
    const auto title = grid.text(3, 3);
    if (title.isEmpty())
        return std::nullopt;
    Head head;
    head.name = title;
    head.num = headNum(title);
    head.subtype = title.toLower().contains(u"доработ"_s) ? u"dorabotka"_s : u"osnova"_s;
    head.zayavka = zayavkaOf(grid.text(2, 3));
    head.customer = grid.text(5, 3);

    // Only rows holding cells are walked: the others would all be skipped, and a row number far out in a
    // hostile file must not cost a pass over every number below it.
    for (const qint64 row : std::as_const(rows)) {
        if (row <= *headRow)
            continue;
        if (grid.text(row, 1).toUpper().startsWith(u"КОНЕЦ"_s))
            break;
        const auto name = grid.text(row, columns.name);
        const auto designation = grid.text(row, columns.designation);
        if (name.isEmpty() && designation.isEmpty())
            continue;
        // Blank stage cells are left out, so the first entry is the first stage actually filled
        // in, which the checks below and kindOf() go by.
        QStringList stages;
        for (const int column : columns.stages) {
            const auto stage = grid.text(row, column).trimmed();
            if (!stage.isEmpty())
                stages.append(stage.toUpper());
        }
        if (!stages.isEmpty() && stages.first() == u"МАТЕР"_s)
            continue;
        if (designation.toUpper().startsWith(u"МАТЕРИАЛ"_s))
            continue;
        ProdParsedItem item;
        item.pp = grid.text(row, 1);
        // The list is passed before this row joins it, which is how kindOf() knows that no item
        // precedes it.
        item.kind = kindOf(head.items, title, name, designation, stages);
        item.name = name;
        item.designation = designation;
        item.qty = grid.number(row, columns.qty);
        item.unit = grid.text(row, columns.unit);
        item.material = grid.text(row, columns.material);
        item.thickness = grid.text(row, columns.thickness);
        item.mass = grid.number(row, columns.thickness + 1);
        item.massSum = grid.number(row, columns.massSum);
        item.priority = grid.text(row, 7);
        item.stages = stages;
        // The fill of the name cell decides; the designation cell is consulted only when the first
        // gives no rank.
        item.colorRank = prodColorRank(sheet.fills.value(CellKey{row, columns.name}));
        if (item.colorRank == 0)
            item.colorRank = prodColorRank(sheet.fills.value(CellKey{row, columns.designation}));
        head.items.append(item);
    }
    if (head.items.isEmpty())
        return std::nullopt;
    linkTree(head.items);
    return head;
}
