#include "shared/docx/docx_text.h"

#include "shared/zip/zip_archive.h"

#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace Docx {
namespace {

constexpr int kMaxEntries = 10'000;
constexpr qint64 kMaxUnpacked = 256LL * 1024 * 1024;

} // namespace

std::optional<QStringList> paragraphsOfBody(const QByteArray &documentXml)
{
    QStringList paragraphs;
    QString paragraph;  // the paragraph being read outside tables
    QString cell;       // the cell being read
    QStringList cells;  // the cells of the row being read
    int tableDepth = 0; // a table inside a cell reads into that cell
    bool cellStarted = false;
    int runDepth = 0;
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
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = xml.name();
            if (name == u"r") {
                runDepth = std::max(0, runDepth - 1);
            } else if (name == u"p" && tableDepth == 0) {
                paragraphs << paragraph;
                paragraph.clear();
            } else if (name == u"tc" && tableDepth == 1) {
                cells << cell;
            } else if (name == u"tr" && tableDepth == 1) {
                paragraphs << cells.join(u'\t');
                cells.clear();
            } else if (name == u"tbl") {
                tableDepth = std::max(0, tableDepth - 1);
            }
        }
    }
    if (xml.hasError())
        return std::nullopt;
    return paragraphs;
}

std::optional<QStringList> readParagraphs(const QByteArray &bytes)
{
    ZipArchive archive;
    if (archive.open(bytes, {kMaxEntries, kMaxUnpacked}) != ZipArchive::Open::Ok)
        return std::nullopt;
    const auto body = archive.read(u"word/document.xml"_s);
    if (!body)
        return std::nullopt;
    return paragraphsOfBody(*body);
}

} // namespace Docx
