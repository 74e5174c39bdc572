#include "shared/docx/docx_text.h"

#include "shared/zip/zip_archive.h"

#include <QXmlStreamReader>

#include <utility>

using namespace Qt::StringLiterals;

namespace Docx {
namespace {

constexpr int kMaxEntries = 10'000;
constexpr qint64 kMaxUnpacked = 256LL * 1024 * 1024;

} // namespace

std::optional<Text> paragraphsOfBody(const QByteArray &documentXml)
{
    Text text;
    QStringList &paragraphs = text.paragraphs;
    qsizetype characters = 0; // in the paragraphs kept
    // A paragraph past a limit ends the reading; the one that crosses the character limit is kept up to it.
    const auto keep = [&](QString done) {
        if (paragraphs.size() >= kMaxParagraphs) {
            text.cut = true;
            return;
        }
        const qsizetype room = kMaxCharacters - characters;
        if (done.size() > room) {
            done.truncate(room);
            text.cut = true;
        }
        characters += done.size();
        paragraphs << std::move(done);
    };
    QString paragraph;  // the paragraph being read outside tables
    QString cell;       // the cell being read
    QStringList cells;  // the cells of the row being read
    int tableDepth = 0; // a table inside a cell reads into that cell
    bool cellStarted = false;
    int runDepth = 0;
    qsizetype rowCharacters = 0; // in the cells of the row being read, with their tabs
    QXmlStreamReader xml(documentXml);
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            QString &target = tableDepth > 0 ? cell : paragraph;
            if (name == u"t") {
                target += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (name == u"r") {
                ++runDepth;
            } else if (name == u"tab" && runDepth > 0) {
                // A tab stop of the paragraph's properties is also named "tab": only a run's tab is text.
                target += u'\t';
            } else if (name == u"br" || name == u"cr") {
                target += u'\n';
            } else if (name == u"tbl") {
                ++tableDepth;
            } else if (name == u"tc" && tableDepth == 1) {
                cell.clear();
                cellStarted = false;
            } else if (name == u"p" && tableDepth > 0) {
                // Paragraphs of one cell are kept apart by a space.
                if (cellStarted)
                    cell += u' ';
                cellStarted = true;
            }
            // A paragraph or cell longer than all that can be shown is cut as soon as it is read.
            if (characters + rowCharacters + target.size() > kMaxCharacters) {
                if (&target == &cell) {
                    cells << cell;
                    keep(cells.join(u'\t'));
                } else {
                    keep(paragraph);
                }
                text.cut = true;
                return text;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = xml.name();
            if (name == u"r") {
                runDepth = std::max(0, runDepth - 1);
            } else if (name == u"p" && tableDepth == 0) {
                keep(std::exchange(paragraph, QString()));
            } else if (name == u"tc" && tableDepth == 1) {
                cells << cell;
                // Each cell counts one character for the tab that joins it, so that a row of countless
                // empty cells also reaches the limit.
                rowCharacters += cell.size() + 1;
                if (characters + rowCharacters > kMaxCharacters) {
                    keep(cells.join(u'\t'));
                    text.cut = true;
                    return text;
                }
            } else if (name == u"tr" && tableDepth == 1) {
                keep(cells.join(u'\t'));
                cells.clear();
                rowCharacters = 0;
            } else if (name == u"tbl") {
                tableDepth = std::max(0, tableDepth - 1);
            }
            // What was read so far is shown; the rest of the document is not read.
            if (text.cut)
                return text;
        }
    }
    if (xml.hasError())
        return std::nullopt;
    return text;
}

std::optional<Text> readParagraphs(const QByteArray &bytes)
{
    ZipArchive archive;
    if (archive.open(bytes, {kMaxEntries, kMaxUnpacked}) != ZipArchive::Open::Ok)
        return std::nullopt;
    const auto name = u"word/document.xml"_s;
    if (archive.sizeOf(name).value_or(0) > kMaxBodyBytes)
        return Text{{}, true};
    const auto body = archive.read(name);
    if (!body)
        return std::nullopt;
    return paragraphsOfBody(*body);
}

} // namespace Docx
