/*
 * Turns a folder into a ProdParsedProject. fromFolder lists the files, takes the first one that
 * looks like a project table, parses it, and then pairs the DXF and PDF files with the parsed
 * items, so the table has to be read before the drawings. The sorted file list decides which table
 * wins and in what order the drawings come out. parseFolderInBackground runs all this on a worker
 * thread, and failures travel back as exceptions.
 */
#include "production/launch/project_import.h"

#include "core/platform/bounded_file_read.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <algorithm>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// No real project table comes near this; a larger file is not read at all.
constexpr qint64 kTableFileLimit = 256LL * 1024 * 1024;

const QRegularExpression &reSlash()
{
    static const QRegularExpression pattern(u"[/\\\\]"_s);
    return pattern;
}

const QRegularExpression &reDrawingName()
{
    // For "s3k2_15_AB.01.002 - Plate" the groups are 15 and AB.01.002. The second group stops at
    // the first hyphen with space on both sides, so a suffix such as "-01" stays in the
    // designation.
    static const QRegularExpression pattern(u"^s[0-9.,]+k[0-9.,]+_([0-9]+)_(.+?)\\s+-\\s+.+$"_s,
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::UseUnicodePropertiesOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

const QRegularExpression &rePpInName()
{
    static const QRegularExpression pattern(u"_([0-9]+)_"_s);
    return pattern;
}

// The folder's regular files, links left out and not followed; the folder's own files first, then those of
// its subfolders, each level in the order of their relative paths, so that nothing depends on the disk.
QList<ProjectImporter::ListedFile> listFolder(const QString &path)
{
    QList<ProjectImporter::ListedFile> files;
    const QDir root(path);
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const auto file = it.nextFileInfo();
        if (file.isSymLink() || !file.isFile())
            continue;
        files.append({root.relativeFilePath(file.filePath()), file.filePath()});
    }
    std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) {
        // Depth is the number of slashes: "b.xlsx" (0) comes before "a/a.xlsx" (1), which plain
        // path order would put first.
        const auto depthA = a.relative.count(u'/');
        const auto depthB = b.relative.count(u'/');
        return depthA != depthB ? depthA < depthB : a.relative < b.relative;
    });
    return files;
}

bool isTable(const QString &baseName)
{
    const auto lower = baseName.toLower();
    // A name starting with "~$" is the lock file an office program keeps beside an open workbook,
    // not a table.
    return lower.endsWith(u".xlsx"_s) && lower.contains(u"проект"_s) && !lower.startsWith(u"~$"_s);
}

// The designation as written goes into the result; the lower-case copy is for searching in file
// names.
struct Candidate
{
    QString designation;
    QString lower;
};

QList<Candidate> candidatesOf(const QList<ProdParsedItem> &items, bool pdfPass)
{
    QList<Candidate> candidates;
    QSet<QString> seen;
    for (const auto &item : items) {
        if (!(pdfPass ? ProjectImporter::wantsPdf(item) : item.isCut()))
            continue;
        const auto designation = item.designation.trimmed();
        if (designation.isEmpty() || seen.contains(designation))
            continue;
        seen.insert(designation);
        candidates.append({designation, designation.toLower()});
    }
    // Longest first, so a file named after "AB.01.002-01" is not claimed by the shorter
    // "AB.01.002" it also contains. Equal lengths keep the table's order.
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto &a, const auto &b) {
        return a.designation.size() > b.designation.size();
    });
    return candidates;
}

} // namespace

QString ProjectImporter::baseName(const QString &path)
{
    // Both kinds of slash end a folder name; a path without either is returned whole.
    const auto last = path.lastIndexOf(reSlash());
    return last < 0 ? path : path.mid(last + 1);
}

bool ProjectImporter::wantsPdf(const ProdParsedItem &item)
{
    if (item.kind == "buy"_L1)
        return false;
    for (const auto &raw : item.stages) {
        const auto stage = raw.trimmed().toUpper();
        // Bending is named here because prodIsCutStage counts it as cutting. A route of ЛАЗЕР
        // alone wants no PDF, while ЛАЗЕР with ГИБКА, or with a stage outside the cutting words,
        // does.
        if (stage == u"ГИБКА"_s || (!stage.isEmpty() && !prodIsCutStage(stage)))
            return true;
    }
    return false;
}

// Holds designations and pp numbers in one set. The "#" before a pp keeps the two apart: pp 15 is
// stored as "#15" and cannot match a designation "15".
QSet<QString> ProjectImporter::wantedKeys(const QList<ProdParsedItem> &items, bool pdfPass)
{
    QSet<QString> keys;
    for (const auto &item : items) {
        if (!(pdfPass ? wantsPdf(item) : item.isCut()))
            continue;
        const auto designation = item.designation.trimmed().toLower();
        if (!designation.isEmpty())
            keys.insert(designation);
        const auto pp = item.pp.trimmed();
        if (!pp.isEmpty())
            keys.insert(u'#' + pp);
    }
    return keys;
}

std::optional<ProjectImporter::DrawingName> ProjectImporter::parseDrawingName(const QString &baseName)
{
    // Drops the last four characters, a dot and a three-letter extension; the minimum keeps the
    // cut within a shorter name.
    const auto match = reDrawingName().match(baseName.chopped(std::min<qsizetype>(4, baseName.size())));
    if (!match.hasMatch())
        return std::nullopt;
    const auto designation = match.captured(2).trimmed();
    if (designation.isEmpty())
        return std::nullopt;
    return DrawingName{designation, match.captured(1).trimmed()};
}

// Tries two ways for each file with the wanted ending: first the fields parsed from its name, then
// a search for a known designation inside the name. Such a file ends up either in drawings or in
// unmatched, so the two add up to total. One item may receive several files.
ProjectImporter::Collected ProjectImporter::collect(const QList<ListedFile> &files,
                                                    const QList<ProdParsedItem> &items,
                                                    const QString &extension, bool pdfPass)
{
    const auto keys = wantedKeys(items, pdfPass);
    const auto candidates = candidatesOf(items, pdfPass);
    const auto ending = u'.' + extension.toLower();
    Collected collected;
    for (const auto &file : files) {
        const auto name = baseName(file.path);
        const auto lower = name.toLower();
        if (!lower.endsWith(ending))
            continue;
        ++collected.total;
        const auto parsed = parseDrawingName(name);
        // Either key is enough. The drawing keeps the designation from its file name even when the
        // pp alone matched.
        if (parsed && (keys.contains(parsed->designation.toLower()) || keys.contains(u'#' + parsed->pp))) {
            collected.drawings.append({name, parsed->designation, parsed->pp, file.path});
            continue;
        }
        // Candidates run from longest to shortest, so the first hit is the most specific one.
        const auto found = std::find_if(candidates.cbegin(), candidates.cend(), [&](const auto &candidate) {
            return lower.contains(candidate.lower);
        });
        if (found == candidates.cend()) {
            ++collected.unmatched;
            continue;
        }
        // Here the pp is the first run of digits between two underscores, 12 in "x_12_AB.dxf", and
        // stays empty if there is none.
        const auto pp = rePpInName().match(name);
        collected.drawings.append(
            {name, found->designation, pp.hasMatch() ? pp.captured(1) : QString(), file.path});
    }
    return collected;
}

ProdParsedProject ProjectImporter::fromFolder(const QString &path)
{
    const QFileInfo folder(path);
    if (!folder.exists() || !folder.isDir())
        throw ProjectImportException(u"Папка не найдена: "_s + path);
    // On Unix a folder needs the execute permission to be entered, not just read. EACCES supplies
    // the system's own wording for the message.
    if (!folder.isReadable() || !folder.isExecutable())
        throw ProjectImportException(u"Не удалось прочитать папку: "_s + qt_error_string(EACCES));
    const auto files = listFolder(path);
    if (files.isEmpty())
        throw ProjectImportException(u"В папке нет ни одного файла."_s);
    const auto table = std::find_if(files.cbegin(), files.cend(),
                                    [](const auto &file) { return isTable(baseName(file.path)); });
    if (table == files.cend())
        throw ProjectImportException(
            u"В папке не найдена таблица проекта.\nНужен файл .xlsx, в имени которого "
            u"есть слово «Проект»."_s);
    const auto tableName = baseName(table->path);
    // A table over the limit is reported to the user as unreadable; other read failures, such as a
    // file gone since the listing, leave as ProjectImportUnexpected.
    const auto read = readFileWithin(table->path, kTableFileLimit);
    if (read.status == BoundedFile::Status::tooLarge)
        throw ProjectImportException(u"Файл «"_s + tableName + u"» не читается как xlsx."_s);
    if (read.status != BoundedFile::Status::ok)
        throw ProjectImportUnexpected(u"Не удалось прочитать файл "_s + table->path);

    const auto head = parseWorkbook(read.bytes, tableName);
    ProdParsedProject project;
    project.name = head.name;
    project.num = head.num;
    project.subtype = head.subtype;
    project.zayavka = head.zayavka;
    project.customer = head.customer;
    project.items = head.items;
    project.sourcePath = path;
    project.tableFile = tableName;
    // Parts with a cutting stage look for DXF files and items that pass wantsPdf look for PDFs.
    // The counts are kept for DXF alone.
    auto dxf = collect(files, project.items, u"dxf"_s, false);
    project.dxfs = std::move(dxf.drawings);
    project.dxfTotal = dxf.total;
    project.dxfUnmatched = dxf.unmatched;
    project.pdfs = collect(files, project.items, u"pdf"_s, true).drawings;
    return project;
}

// Both import exceptions derive from std::exception through QException, so their handlers must
// stand before the general one. Otherwise they would be rewrapped and lose their type and message.
ProdParsedProject parseFolderTask(const QString &path)
{
    try {
        return ProjectImporter::fromFolder(path);
    } catch (const ProjectImportException &) {
        throw;
    } catch (const ProjectImportUnexpected &) {
        throw;
    } catch (const std::exception &error) {
        throw ProjectImportUnexpected(QString::fromLocal8Bit(error.what()));
    }
}

// The path is taken by value and copied into the lambda, so the worker does not depend on a string
// the caller may drop while the coroutine is suspended.
QCoro::Task<ProdParsedProject> parseFolderInBackground(QString path)
{
    QFuture<ProdParsedProject> future = QtConcurrent::run([path] { return parseFolderTask(path); });
    ProdParsedProject project = co_await future;
    co_return project;
}
