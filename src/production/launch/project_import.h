#pragma once

#include "production/launch/project_import_model.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

// Reads a project folder: finds its spreadsheet, reads the table into an item tree and pairs the drawing
// files with the items by their names. Pure functions over what they are given; the folder reading runs in
// a background worker.
class ProjectImporter
{
public:
    // Row (as the workbook numbers it, from 1) and column (from 1).
    using CellKey = std::pair<qint64, int>;

    // The grid of one worksheet: non-empty trimmed cell texts and solid fill colours (ARGB).
    struct Sheet
    {
        QHash<CellKey, QString> cells;
        QHash<CellKey, quint32> fills;
    };

    // What one project table holds: its heading cells and its linked items.
    struct Head
    {
        QString name;
        QString num;
        QString subtype;
        QString zayavka;
        QString customer;
        QList<ProdParsedItem> items;
    };

    struct Collected
    {
        QList<ProdParsedDxf> drawings;
        int total = 0;
        int unmatched = 0;
    };

    struct DrawingName
    {
        QString designation;
        QString pp;
    };

    // One listed file: its path relative to the folder (with "/") and its full path.
    struct ListedFile
    {
        QString relative;
        QString path;
    };

    // What reading one table may build: the entries of one sheet's grid (texts and fills), the characters
    // of the shared strings (each string also counted as 16 for its place), and the unpacked parts, about
    // 100 bytes of sheet XML per grid entry (the sheet is held as bytes and twice as text while read). Each
    // reached ends the read with a ProjectImportException naming it.
    static constexpr qint64 kMaxGridEntries = 500'000;
    static constexpr qint64 kMaxSharedCharacters = 16'000'000;
    static constexpr qint64 kMaxUnpackedBytes = 48LL << 20;

    static ProdParsedProject fromFolder(const QString &path);

    static Head parseWorkbook(const QByteArray &bytes, const QString &fileName);
    // parseWorkbook's work; a limit reached leaves as an exception of the reader's own.
    static Head readWorkbook(const QByteArray &bytes, const QString &fileName);
    static Sheet readSheet(const QString &xml, const QStringList &sharedStrings,
                           const QHash<qint64, quint32> &styleFills);
    static QHash<qint64, quint32> parseStyles(const QString &xml);

    static std::optional<Head> buildFromGrid(const Sheet &sheet);
    static bool isSelfRow(const QString &title, const QString &name, const QString &designation);
    static void linkTree(QList<ProdParsedItem> &items);

    static Collected collect(const QList<ListedFile> &files, const QList<ProdParsedItem> &items,
                             const QString &extension, bool pdfPass);
    static QSet<QString> wantedKeys(const QList<ProdParsedItem> &items, bool pdfPass);
    static bool wantsPdf(const ProdParsedItem &item);
    static std::optional<DrawingName> parseDrawingName(const QString &baseName);
    static QString baseName(const QString &path);

    static const QRegularExpression reRow;
    static const QRegularExpression reRowEmpty;
    static const QRegularExpression reRowNum;
    static const QRegularExpression reCell;
    static const QRegularExpression reCellRef;
    static const QRegularExpression reCellType;
    static const QRegularExpression reCellStyle;
    static const QRegularExpression reV;
    static const QRegularExpression reT;
    static const QRegularExpression reSi;
    static const QRegularExpression reFillTag;
    static const QRegularExpression reXfTag;
    static const QRegularExpression reFillId;
    static const QRegularExpression reIndexed;
    static const QRegularExpression reRgb;
};

// Reads the folder in a background worker. A ProjectImportException arrives as itself; any other failure
// as a ProjectImportUnexpected with its text.
QCoro::Task<ProdParsedProject> parseFolderInBackground(QString path);
// The worker's entry.
ProdParsedProject parseFolderTask(const QString &path);

// The tree level a fill colour marks: 0 (none) to 8.
int prodColorRank(quint32 argb);
// The designation without its version suffix ("-01"), upper-cased.
QString prodDesBase(const QString &designation);
// The ESKD parent designation: the last non-zero number group zeroed; nothing at the top.
std::optional<QString> prodEskdParent(const QString &designation);
// The node's name as the title carries it, numbers and designations left out.
QString prodNodeNameFromHead(const QString &title, const QString &num);
// The stages grouped by shop area: cut, mech, weld, asm, buy, then others as met.
QList<std::pair<QString, QStringList>> prodStagesByArea(const QStringList &stages);
// Sets every item's blankArea: the area its components arrive from.
void prodFillBlankAreas(ProdParsedProject &project);
// The short department name of an area.
QString prodAreaFull(const QString &area);
