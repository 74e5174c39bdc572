/*
 * Builds an .xlsx workbook in memory from cells addressed by row and column. Cells are first
 * collected, then turned into sheet XML, which gathers the distinct texts and fill colours into
 * two shared lists as it goes. The shared-strings and styles parts are written from those lists,
 * so the sheet has to be generated before them. The finished parts are then wrapped with a
 * workbook index and relations into a zip archive, a step that also accepts parts prepared
 * elsewhere.
 */
#include "support/project_workbook.h"

#include "support/zip_writer.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

QString escaped(QString text)
{
    // The ampersand goes first; replaced later, it would also hit the ones just added and turn
    // "&lt;" into "&amp;lt;".
    return text.replace(u'&', u"&amp;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
}

bool isNumber(const QString &text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok && !text.contains(u' ') && !text.startsWith(u'+') && text == text.trimmed() &&
           !text.contains(u"e"_s, Qt::CaseInsensitive) && !text.contains(u"n"_s, Qt::CaseInsensitive);
}

} // namespace

// Counts in base 26 without a zero digit, hence the "column - 1" in both steps. For 28 the rest is
// 1, giving "B", and the column becomes 1, giving "A" in front: "AB". For 26 the rest is 25 and
// the column drops to 0: "Z". Zero or less yields an empty string.
QString columnLetters(int column)
{
    QString letters;
    while (column > 0) {
        const int rest = (column - 1) % 26;
        letters.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return letters;
}

void ProjectWorkbook::set(int row, int column, const QString &text, quint32 fill)
{
    m_cells.insert({row, column}, Cell{text, fill});
}

// The order of the titles fixes the column numbers that setItem writes to, so the two must change
// together.
void ProjectWorkbook::setUsualHead(int row)
{
    const QStringList titles = {u"П/П"_s,      u"ОБОЗНАЧЕНИЕ"_s, u"НАИМЕНОВАНИЕ"_s, u"КОЛ-ВО"_s,
                                u"ЕД.ИЗМ"_s,   u"ПРИМ"_s,        u"ПРИОР"_s,        u"ЗАМЕТКИ"_s,
                                u"СТАДИЯ"_s,   u"СТАДИЯ"_s,      u"СТАДИЯ"_s,       u"СТАДИЯ"_s,
                                u"ПОКРЫТИЕ"_s, u"ЗАКАЗ"_s,       u"МАТЕР"_s,        u"ММ"_s};
    for (int i = 0; i < titles.size(); ++i)
        set(row, i + 1, titles[i]);
}

// Only the designation and the name carry the fill. These two are set even when empty, which keeps
// a coloured blank cell, while an empty pp, material or thickness leaves no cell at all.
void ProjectWorkbook::setItem(int row, const QString &pp, const QString &designation, const QString &name,
                              double qty, const QStringList &stages, quint32 fill, const QString &material,
                              const QString &thickness)
{
    if (!pp.isEmpty())
        set(row, 1, pp);
    set(row, 2, designation, fill);
    set(row, 3, name, fill);
    set(row, 4, QString::number(qty));
    set(row, 5, u"шт"_s);
    // Columns 9 to 12 are the four stage columns of the usual head; further stages are dropped so
    // that they don't run into column 13.
    for (int i = 0; i < stages.size() && i < 4; ++i)
        set(row, 9 + i, stages[i]);
    if (!material.isEmpty())
        set(row, 15, material);
    if (!thickness.isEmpty())
        set(row, 16, thickness);
}

// Returns the index of a cell format in stylesXml. Format 0 is the plain one, so the first colour
// met gets 1, the second 2, and a repeated colour gets its earlier number again.
int ProjectWorkbook::styleOf(quint32 fill) const
{
    if (fill == 0)
        return 0;
    const auto at = m_fills.indexOf(fill);
    if (at >= 0)
        return int(at) + 1;
    m_fills.append(fill);
    return int(m_fills.size());
}

// The result is the zero-based position in the shared strings, so the list may only grow at its
// end while a sheet is being written.
int ProjectWorkbook::stringOf(const QString &text) const
{
    const auto at = m_strings.indexOf(text);
    if (at >= 0)
        return int(at);
    m_strings.append(text);
    return int(m_strings.size() - 1);
}

QString ProjectWorkbook::sheetXml() const
{
    // Starting from empty lists makes repeated calls number texts and colours alike, with no
    // leftovers from cells changed since.
    m_strings.clear();
    m_fills.clear();
    QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet "
                  "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"_s;
    int row = 0;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        // A row element is closed as soon as the row number changes, so cells must arrive grouped
        // by row. Zero means that no row is open yet, which is why rows count from 1.
        if (it.key().first != row) {
            if (row != 0)
                xml += u"</row>"_s;
            row = it.key().first;
            xml += u"<row r=\""_s + QString::number(row) + u"\">"_s;
        }
        const auto ref = columnLetters(it.key().second) + QString::number(row);
        const int style = styleOf(it->fill);
        const auto styleAttr = style > 0 ? u" s=\""_s + QString::number(style) + u'"' : QString();
        if (it->text.isEmpty())
            xml += u"<c r=\""_s + ref + u'"' + styleAttr + u"/>"_s;
        else if (isNumber(it->text))
            xml += u"<c r=\""_s + ref + u'"' + styleAttr + u"><v>"_s + it->text + u"</v></c>"_s;
        else
            xml += u"<c r=\""_s + ref + u'"' + styleAttr + u" t=\"s\"><v>"_s +
                   QString::number(stringOf(it->text)) + u"</v></c>"_s;
    }
    if (row != 0)
        xml += u"</row>"_s;
    return xml + u"</sheetData></worksheet>"_s;
}

QString ProjectWorkbook::sharedStringsXml() const
{
    QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst "
                  "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\""_s +
                  QString::number(m_strings.size()) + u"\">"_s;
    // Without the preserve attribute a reader may drop spaces at the ends of a text.
    for (const auto &text : m_strings)
        xml += u"<si><t xml:space=\"preserve\">"_s + escaped(text) + u"</t></si>"_s;
    return xml + u"</sst>"_s;
}

// Two built-in fills come first, so colour i of the list is fill i + 2, while its cell format is i
// + 1 after the plain one. The first colour therefore has style 1, which points to fill 2. Both
// counts include these leading entries.
QString ProjectWorkbook::stylesXml() const
{
    QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<styleSheet "
                  "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><fills count=\""_s +
                  QString::number(m_fills.size() + 2) +
                  u"\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
                  "patternType=\"gray125\"/></fill>"_s;
    for (const quint32 fill : m_fills)
        xml += u"<fill><patternFill patternType=\"solid\"><fgColor rgb=\""_s +
               QString::number(fill, 16).toUpper().rightJustified(8, u'0') +
               u"\"/><bgColor indexed=\"64\"/></patternFill></fill>"_s;
    xml += u"</fills><cellXfs count=\""_s + QString::number(m_fills.size() + 1) +
           u"\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\"/>"_s;
    for (int i = 0; i < m_fills.size(); ++i)
        xml += u"<xf numFmtId=\"0\" fontId=\"0\" fillId=\""_s + QString::number(i + 2) +
               u"\" applyFill=\"1\"/>"_s;
    return xml + u"</cellXfs></styleSheet>"_s;
}

QByteArray ProjectWorkbook::xlsx() const
{
    // Must run first: it fills the lists that the other two parts are written from.
    const auto sheet = sheetXml().toUtf8();
    return xlsxPackage({{u"xl/worksheets/sheet1.xml"_s, sheet},
                        {u"xl/sharedStrings.xml"_s, sharedStringsXml().toUtf8()},
                        {u"xl/styles.xml"_s, stylesXml().toUtf8()}});
}

// Lists each worksheet member in the workbook, numbered in the order given; other members are
// packed without being listed. Without relations the workbook still names its sheets and their
// ids, but nothing maps an id to a file.
QByteArray xlsxPackage(const QList<std::pair<QString, QByteArray>> &members, bool withRelations)
{
    QString sheets;
    QString relations;
    int n = 0;
    for (const auto &[name, data] : members) {
        if (!name.startsWith(u"xl/worksheets/"_s) || !name.endsWith(u".xml"_s))
            continue;
        ++n;
        const auto id = u"rId"_s + QString::number(n);
        sheets += u"<sheet name=\"Лист"_s + QString::number(n) + u"\" sheetId=\""_s + QString::number(n) +
                  u"\" r:id=\""_s + id + u"\"/>"_s;
        // Targets are relative to the "xl/" folder, so mid(3) cuts that prefix:
        // "xl/worksheets/sheet1.xml" becomes "worksheets/sheet1.xml". The id has to match the one
        // in the sheet entry above.
        relations += u"<Relationship Id=\""_s + id +
                     u"\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                     "worksheet\" Target=\""_s +
                     name.mid(3) + u"\"/>"_s;
    }
    QList<ZipEntry> entries;
    entries.append({"[Content_Types].xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types/>", {}});
    entries.append(
        {"xl/workbook.xml",
         (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
          "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"_s +
          sheets + u"</sheets></workbook>"_s)
             .toUtf8(),
         {}});
    if (withRelations)
        entries.append({"xl/_rels/workbook.xml.rels",
                        (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"_s +
                         relations + u"</Relationships>"_s)
                            .toUtf8(),
                        {}});
    for (const auto &[name, data] : members)
        entries.append({name.toUtf8(), data, {}});
    return zipArchive(entries);
}
