// The project workbook reader at growing sizes: a generated table of 16 columns with shared strings and
// coloured levels, read from its bytes to the linked tree. Linear growth shows as a steady MB/s. Then the
// hostile texts the reader's tests feed it: a head on a far row number and start tags that never close, each
// against a limit that only a linear read meets.
#include "production/launch/project_import.h"
#include "production/launch/project_import_model.h"

#include "bench_report.h"
#include "support/project_workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// Builds a workbook with the given number of item rows and returns its packed bytes; sheetBytes
// gets the size of the sheet's XML before packing, which main divides by the time. Rows come in
// groups of 25, a node and then its 24 parts, and every value follows from the row index, so each
// run reads the same table.
QByteArray generated(int rows, qint64 &sheetBytes)
{
    static const QList<quint32> levels = {0xFF8F00FF, 0xFFFF0000, 0xFFFF7F00, 0xFF0064FF, 0};
    static const QStringList routes[] = {
        {u"ЛАЗЕР"_s, u"ГИБКА"_s, u"СВАРКА"_s}, {u"МЕХОБР"_s}, {u"КУПИТЬ"_s}, {u"ПЛАЗМА"_s, u"СБОРКА"_s}, {}};
    ProjectWorkbook book;
    book.set(2, 3, u"Заявка: 12-44"_s);
    book.set(3, 3, u"499.2 Рама сварная АБВГ.301125.000"_s);
    book.set(5, 3, u"ООО «Север»"_s);
    book.setUsualHead(6);
    for (int i = 0; i < rows; ++i) {
        const int row = 7 + i;
        const bool node = i % 25 == 0;
        // Row i = 27 gives АБВГ.301001.002: 27 / 25 = 1 picks the group and 27 % 25 = 2 the part.
        // 000 is left to the node, since i % 25 is 0 for no part.
        const auto designation = u"АБВГ.%1.%2"_s.arg(301000 + i / 25, 6, 10, QChar(u'0'))
                                     .arg(node ? 0 : i % 25, 3, 10, QChar(u'0'));
        // Nodes take the first four colours in turn, so the node at i = 100 has the first one
        // again; the other rows take the 0 at index 4. Rows with i % 5 == 4 get an empty route.
        book.setItem(row, QString::number(i + 1), designation, u"Деталь %1"_s.arg(i % 97), 1 + i % 4,
                     node ? QStringList{u"СВАРКА"_s} : routes[i % 5], node ? levels[(i / 25) % 4] : levels[4],
                     u"Ст3 ГОСТ 19903"_s, QString::number(2 + i % 10));
        book.set(row, 6, u"прим. %1"_s.arg(i % 13));
        book.set(row, 7, QString::number(i % 3));
        book.set(row, 8, u"заметка"_s);
        book.set(row, 13, u"RAL 7035"_s);
        book.set(row, 14, u"З-%1"_s.arg(i % 50));
        book.set(row, 17, QString::number(0.5 + i % 7));
    }
    // Items fill rows 7 to 6 + rows, so this mark stands directly below the last one.
    book.set(7 + rows, 1, u"КОНЕЦ"_s);
    // Counted in UTF-8, where a Cyrillic letter takes two bytes; the length of the QString would
    // make the MB/s come out too low.
    sheetBytes = book.sheetXml().toUtf8().size();
    return book.xlsx();
}

double msOf(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e6;
}

bool hostileTexts()
{
    using Key = ProjectImporter::CellKey;
    ProjectImporter::Sheet far;
    far.cells.insert(Key{3, 3}, u"499.2 Рама"_s);
    far.cells.insert(Key{4, 1}, u"П/П"_s);
    far.cells.insert(Key{2'000'000'000, 3}, u"Пластина"_s);
    // The grid holds three cells, so going through the stored cells is instant, while stepping
    // through the row numbers would take two billion steps.
    bool ok = benchFigure("head on row 2 000 000 000", msOf([&] { ProjectImporter::buildFromGrid(far); }),
                          "ms", 1'000);
    double slowest = 0;
    for (const auto &unit : {u"<row r=\"1\">"_s, u"<row"_s, u"<c r=\"A1\">"_s, u"<c"_s}) {
        const auto xml = u"<row r=\"1\">"_s + unit.repeated(200'000);
        // One time covers both forms of the text: one that simply ends, and one with a single
        // closing row tag at the far end. A reader that looked for the end anew from each tag
        // would pass over the rest of the text 200,000 times.
        slowest = std::max(slowest, msOf([&] {
                               ProjectImporter::readSheet(xml, {}, {});
                               ProjectImporter::readSheet(u"<row r=\"1\">"_s + xml + u"</row>"_s, {}, {});
                           }));
    }
    // benchFigure stands to the left of && so that its line is printed even when an earlier figure
    // was over.
    ok = benchFigure("200 000 unclosed start tags, slowest kind", slowest, "ms", 2'000) && ok;
    const auto fills = u"<fills>"_s +
                       u"<fill><patternFill patternType=\"solid\"><fgColor"_s.repeated(50'000) +
                       u"</fills>"_s;
    ok = benchFigure("styles of 50 000 unclosed fills", msOf([&] { ProjectImporter::parseStyles(fills); }),
                     "ms", 2'000) &&
         ok;
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const bool hostileOk = hostileTexts();
    // Each size doubles the one before: a time growing with the square of the rows would halve the
    // MB/s at every step.
    for (const int rows : {2'500, 5'000, 10'000, 20'000, 40'000}) {
        qint64 sheetBytes = 0;
        const auto bytes = generated(rows, sheetBytes);
        QElapsedTimer timer;
        timer.start();
        try {
            const auto head = ProjectImporter::parseWorkbook(bytes, u"Проект 499.2.xlsx"_s);
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            out << rows << " rows: " << head.items.size() << " items, " << QString::number(seconds, 'f', 3)
                << " s, " << QString::number(double(sheetBytes) / 1e6 / seconds, 'f', 1)
                << " MB/s of sheet XML (" << QString::number(double(sheetBytes) / 1e6, 'f', 1) << " MB)\n";
        } catch (const ProjectImportException &e) {
            // The largest table is past the reader's cell budget: how soon it is refused is the figure then.
            out << rows << " rows: refused after "
                << QString::number(double(timer.nsecsElapsed()) / 1e9, 'f', 3) << " s: " << e.message << "\n";
        }
        out.flush();
    }
    // Only the limits in hostileTexts decide the exit code; neither a slow table nor a refused one
    // changes it.
    return hostileOk ? 0 : 1;
}
