/*
 * Each heavy input is built in memory first and then timed on its own, so generating it stays out
 * of the figures. The workbooks go through showSheet, which waits for the view's parsing to end;
 * the Word body is read on a worker thread while main blocks for the result; the chat is fetched
 * from a local server. The server and the base URL are set up before the chat panel is created. A
 * chat that did not load ends the run with exit code 1, while a sheet that timed out shows as -1.
 */
#include "core/net/server_config.h"
#include "core/ui/theme.h"
#include "procurement/excel_view.h"
#include "procurement/supply_chat_panel.h"
#include "shared/docx/docx_text.h"
#include "shared/xlsx/xlsx_writer.h"
#include "support/local_server.h"
#include "support/zip_writer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTextStream>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

// The documents panel's heavy paths: a spreadsheet of 100,000 filled cells, a workbook with one empty styled
// cell at the sheet's far corner, a Word body of 5 MB, and a task chat of 1,000 messages.
namespace {

// Takes the number after the VmRSS label, so "VmRSS: 51234 kB" gives 51234. Returns 0 when the
// file cannot be opened or has no such line.
qint64 residentKb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

QByteArray bigWorkbook()
{
    Xlsx::Workbook book;
    Xlsx::Sheet &sheet = book.addSheet(u"Данные"_s);
    // Odd columns hold numbers and even ones text, 50,000 cells of each: row 3, column 1 gets
    // 32.5, and row 3, column 2 gets "Ячейка 3:2".
    for (int r = 0; r < 10'000; ++r)
        for (int c = 0; c < 10; ++c)
            c % 2 ? sheet.setNumber(r, c, r * 10.5 + c)
                  : sheet.setText(r, c, u"Ячейка %1:%2"_s.arg(r).arg(c));
    return *book.toBytes();
}

QByteArray farCellWorkbook()
{
    // XFD1048576 is column 16,384 of row 1,048,576, the last cell the format allows. Storage for
    // the full rectangle would need about 17 billion cells, though the sheet names two.
    return zipArchive(
        {{"xl/workbook.xml",
          "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Л\" r:id=\"rId1\"/></sheets></workbook>",
          {}},
         {"xl/_rels/workbook.xml.rels",
          "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/a.xml\"/>"
          "</Relationships>",
          {}},
         {"xl/worksheets/a.xml",
          "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c></row>"
          "<row r=\"1048576\"><c r=\"XFD1048576\" s=\"1\"/></row></sheetData></worksheet>",
          {}}});
}

qint64 showSheet(const QByteArray &bytes)
{
    QElapsedTimer timer;
    timer.start();
    ExcelView view(bytes, [] {});
    view.resize(800, 600);
    view.show();
    QSignalSpy parsed(&view, &ExcelView::parseEnded);
    // parsed() is asked after the spy is connected, so an end of parsing before this point skips
    // the wait and a later one wakes it.
    if (!view.parsed() && !parsed.wait(10'000))
        return -1; // never shown: no figure
    // Lets the events still pending after parsing, paints among them, run before the clock is
    // read.
    QCoreApplication::processEvents();
    return timer.elapsed();
}

QByteArray bigBody()
{
    QByteArray body = "<w:document xmlns:w=\"w\"><w:body>";
    // The size is in UTF-8 bytes, where a Cyrillic letter takes two. Whole paragraphs are
    // appended, so the body slightly overshoots 5 MB.
    while (body.size() < 5 * 1024 * 1024)
        body += "<w:p><w:r><w:t>Поставщик обязуется передать товар в срок</w:t><w:tab/><w:t>10 "
                "дней.</w:t></w:r></w:p>";
    return body + "</w:body></w:document>";
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Theme::apply(app);
    QTextStream out(stdout);

    const QByteArray big = bigWorkbook();
    out << "xlsx of 100,000 cells shown: " << showSheet(big) << " ms\n";

    const qint64 before = residentKb();
    // The operands of << run left to right, so memory is read after showSheet has returned and its
    // view is gone: the figure is what stayed resident. The division drops the fraction, and 1,500
    // KB prints as 1 MB.
    out << "far-cell workbook shown: " << showSheet(farCellWorkbook()) << " ms, resident +"
        << (residentKb() - before) / 1024 << " MB\n";

    const QByteArray body = bigBody();
    QElapsedTimer timer;
    timer.start();
    // The worker holds body by reference; result() blocks until it is done, so body outlives the
    // use. The time includes handing the job to the thread.
    auto future = QtConcurrent::run([&body] { return Docx::paragraphsOfBody(body); });
    const auto paragraphs = future.result();
    out << "document.xml of " << body.size() / 1024 << " KB read on a worker: " << timer.elapsed() << " ms, "
        << (paragraphs ? paragraphs->paragraphs.size() : 0) << " paragraphs\n";

    LocalServer server;
    server.listen();
    ServerConfig::overrideBaseUrl(server.baseUrl());
    QJsonArray messages;
    // Messages are an hour apart, and the last, i = 999, falls one hour before now. The offsets
    // reach 3.6 billion ms, past a 32-bit int, hence the 64-bit arithmetic.
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - 1000LL * 3'600'000;
    for (int i = 0; i < 1000; ++i)
        messages << QJsonObject{
            {u"author"_s, i % 3 ? u"Ирина Закупова"_s : u"Пётр Мастеров"_s},
            {u"authorEmail"_s, i % 3 ? u"buyer@quilmo.local"_s : u"master@quilmo.local"_s},
            {u"text"_s, u"Сообщение %1: уточнение по поставке, сроки и документы"_s.arg(i)},
            {u"ts"_s, start + qint64(i) * 3'600'000}};
    server.on("GET", u"/supply/chat/quilmo_7"_s,
              LocalServer::Answer::json(QJsonObject{{u"ok"_s, true}, {u"messages"_s, messages}}));
    SupplyChatPanel panel(u"buyer@quilmo.local"_s, true);
    panel.resize(460, 800);
    panel.show();
    QSignalSpy loaded(&panel, &SupplyChatPanel::loadEnded);
    // The panel is already built and shown, so the figure starts at open().
    timer.restart();
    panel.open(u"7"_s, u"quilmo_7"_s);
    loaded.wait(10'000);
    QCoreApplication::processEvents();
    // A figure for a chat that never loaded would flatter the panel.
    if (panel.messages().size() != messages.size()) {
        out << "chat of 1,000 messages: not loaded\n";
        return 1;
    }
    out << "chat of 1,000 messages opened: " << timer.elapsed() << " ms (with the local request)\n";
    return 0;
}
