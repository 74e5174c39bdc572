/*
 * Checks the three forms a list of tasks is exported to: a row of text cells, an HTML page handed
 * to a viewer for printing, and an xlsx workbook saved through a file dialog. fullTask() supplies
 * a task with awkward values, and a default DeskTask stands for one with nothing filled in.
 * Doubles take the place of the file dialog and the program that opens files, and record how they
 * were called. Files written on the way are read back from disk and compared. The doubles live for
 * one case, while the environment with its folder is shared by the class, so cases use file names
 * of their own.
 */
#include "core/platform/private_temp_folder.h"
#include "core/records/desk_task.h"
#include "shared/export_brand.h"
#include "shared/print/print_double.h"
#include "shared/xlsx/xlsx_reader.h"
#include "support/recording_file_dialogs.h"
#include "support/test_env.h"
#include "tasks/task_export.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <QCoro/QCoroTask>

using namespace Qt::StringLiterals;
using namespace TaskExport;

namespace {

const auto kActor = u"buyer@quilmo.local"_s;

// Gives 10:00 local time of the day as milliseconds since the epoch, so turning it back into a
// local date yields the same day.
qint64 at(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(10, 0)).toMSecsSinceEpoch();
}

DeskTask fullTask()
{
    DeskTask task;
    task.quilmoNum = 1204;
    task.createdAt = at(2026, 3, 2);
    // Holds the characters HTML has to escape: angle brackets, an ampersand and double quotes. The
    // row and the workbook must keep them as they are.
    task.title = u"Лист <AISI> & \"304\""_s;
    task.zakazchik = u"Цех 1"_s;
    task.proekt = u"24-101"_s;
    task.supplier = u"ООО «Металлснаб»"_s;
    task.payer = u"ООО «КВИЛМО»"_s;
    task.authorName = u"Пётр Мастеров"_s;
    task.assigneeName = u"Ирина Закупова"_s;
    task.status = u"in_work"_s;
    task.summaScheta = 12500.5;
    // Zero comes out as an empty cell, while the negative amount on the next line is printed with
    // its sign.
    task.summaKOplate = 0;
    task.paid = -300;
    task.currency = u"USD"_s;
    task.deliveryPercent = 40;
    task.docsPercent = 100;
    task.deliveryDate = u"2026-04-01"_s;
    task.deadline = at(2026, 4, 15);
    return task;
}

// A file that cannot be opened reads as empty, so the failure surfaces in the caller's check of
// the content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestTaskExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valueHelpers();
    void row_data();
    void row();
    void subtitle();
    void htmlRegistry();
    void printOpensNewFiles();
    void printFailures();
    void printOpenerVerdict_data();
    void printOpenerVerdict();
    void excelReadsBack();
    void excelTotals();
    void excelNames_data();
    void excelNames();
    void excelOutcomes();

private:
    TestEnv env;
};

void TestTaskExport::valueHelpers()
{
    // Zero stands for "no date" and must not turn into a day in 1970.
    QCOMPARE(_dmyMs(0), QString());
    QCOMPARE(_dmyMs(at(2026, 3, 5)), u"05.03.2026"_s);
    QCOMPARE(_money(0), QString());
    QCOMPARE(_money(-1500.5), u"-1 500,50"_s);
    // Outer spaces are dropped before the date is turned round.
    QCOMPARE(_dmyYmd(u" 2026-04-01 "_s), u"01.04.2026"_s);
    // A delivery date may be free text. Only a complete year, month and day is rewritten; words,
    // or a month without a day as in the next line, come back unchanged.
    QCOMPARE(_dmyYmd(u"к апрелю"_s), u"к апрелю"_s);
    QCOMPARE(_dmyYmd(u"2026-04"_s), u"2026-04"_s);
    QCOMPARE(_dmyYmd(QString()), QString());
}

// The cells stand in the order of the table's 19 columns. The first is the running number given by
// the caller, here 3, not anything from the task.
void TestTaskExport::row_data()
{
    QTest::addColumn<DeskTask>("task");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("every field") << fullTask()
                                 << QStringList{u"3"_s,
                                                u"1204"_s,
                                                u"02.03.2026"_s,
                                                u"Лист <AISI> & \"304\""_s,
                                                u"Цех 1"_s,
                                                u"24-101"_s,
                                                u"ООО «Металлснаб»"_s,
                                                u"ООО «КВИЛМО»"_s,
                                                u"Пётр Мастеров"_s,
                                                u"Ирина Закупова"_s,
                                                u"В работе"_s,
                                                u"12 500,50"_s,
                                                QString(),
                                                u"-300,00"_s,
                                                u"USD"_s,
                                                u"40"_s,
                                                u"100"_s,
                                                u"01.04.2026"_s,
                                                u"15.04.2026"_s};
    // A default task leaves most cells blank, the task number and amounts among them. The
    // percentages still print "0" and the currency falls back to RUB, so zero is treated
    // differently for amounts and for percentages.
    QStringList empty(19);
    empty[0] = u"3"_s;
    // Taken from the task itself, so this row tests where the label stands and not its wording.
    empty[10] = DeskTask().statusLabel();
    empty[14] = u"RUB"_s;
    empty[15] = u"0"_s;
    empty[16] = u"0"_s;
    QTest::newRow("missing fields") << DeskTask() << empty;
}

void TestTaskExport::row()
{
    QFETCH(DeskTask, task);
    QFETCH(QStringList, cells);
    QCOMPARE(taskExportRow(task, 3), cells);
}

void TestTaskExport::subtitle()
{
    // The middle of the line holds the moment of creation, so only the start and the end are
    // compared. The selection loses its outer spaces.
    const QString full = taskExportSubtitle(4, kActor, u"  Отбор: в работе "_s);
    QVERIFY2(full.startsWith(u"Отбор: в работе · Задач: 4 · Сформировано "_s) &&
                 full.endsWith(u" · "_s + kActor),
             qPrintable(full));
    // A selection made of spaces disappears together with its separator.
    QVERIFY(taskExportSubtitle(1, kActor, u"  "_s).startsWith(u"Задач: 1 · Сформировано "_s));
}

void TestTaskExport::htmlRegistry()
{
    // The second task is empty on purpose for the checks below: its blank cells must still be
    // there, or the column numbers would shift.
    const QString html = buildTasksRegistryHtml(ExportBrand(), {fullTask(), DeskTask()}, kActor, u"Сталь"_s);
    QVERIFY(html.startsWith(u"<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\"><title>"_s));
    // The rules in their order, the brand's between the body's and the table's.
    const QStringList rules{u"@page{size:A4 landscape;margin:8mm;}"_s,
                            u"body{font-family:Arial,sans-serif;font-size:8pt;color:#000;}"_s,
                            exportBrandCss(),
                            u"table.reg{border-collapse:collapse;width:100%;}"_s,
                            u"table.reg th{background:#eee;font-size:7.5pt;}"_s,
                            u"table.reg td.num{text-align:right;white-space:nowrap;}"_s,
                            u"thead{display:table-header-group;}"_s,
                            u"tr{page-break-inside:avoid;}"_s};
    QVERIFY(html.contains(u"<style>"_s + rules.first()));
    // Each rule has to start after the one before it, since in CSS a later rule overrides an
    // earlier one of equal weight. A missing rule gives -1, which is never greater than last, so
    // it fails here as well, even for the first.
    qsizetype last = -1;
    for (const QString &rule : rules) {
        const qsizetype found = html.indexOf(rule);
        QVERIFY2(found > last, qPrintable(rule));
        last = found;
    }
    QVERIFY(html.contains(u"<th>№</th><th>№ задачи</th>"_s));
    QVERIFY(html.contains(u"<th>Документы, %</th><th>Дата доставки</th><th>Дедлайн</th></tr></thead>"_s));
    QVERIFY(html.contains(u"<td>Лист &lt;AISI&gt; &amp; &quot;304&quot;</td>"_s));
    QVERIFY(!html.contains(u"<AISI>"_s));

    // The lazy match stops at the nearest closing tag and takes one row at a time. The dot does
    // not match a line break, so a row must be written on a single line to be found.
    static const QRegularExpression rowPattern(u"<tr>(.*?)</tr>"_s);
    static const QRegularExpression cellPattern(u"<td( class=\"num\")?>"_s);
    // Starting from the table body keeps the heading row out of the count.
    auto rows = rowPattern.globalMatch(html.mid(html.indexOf(u"<tbody>"_s)));
    QList<int> numeric;
    int count = 0;
    while (rows.hasNext()) {
        const QString row = rows.next().captured(1);
        ++count;
        // Emptied for each row, so after the loop the list describes the last one, the empty task.
        numeric.clear();
        auto cells = cellPattern.globalMatch(row);
        for (int column = 1; cells.hasNext(); ++column) {
            if (!cells.next().captured(1).isEmpty())
                numeric << column;
        }
    }
    QCOMPARE(count, 2);
    // Counted from 1: the running and task numbers, the three amounts and the two percentages.
    // Column 15 is the currency and stays text. As these come from the empty task, blank amounts
    // keep their alignment class too.
    QCOMPARE(numeric, (QList<int>{1, 2, 12, 13, 14, 16, 17}));
}

void TestTaskExport::printOpensNewFiles()
{
    PrintDoubleScope print;
    // An empty list is answered with a message before any file is opened. No value, as in the
    // calls below, means success.
    QCOMPARE(QCoro::waitFor(printTasksRegistry({}, kActor, QString())), u"Список пуст — печатать нечего."_s);
    QVERIFY(print.platform->opened.isEmpty());

    QCOMPARE(QCoro::waitFor(printTasksRegistry({fullTask()}, kActor, QString())), std::nullopt);
    QCOMPARE(QCoro::waitFor(printTasksRegistry({fullTask()}, kActor, QString())), std::nullopt);
    QCOMPARE(print.platform->opened.size(), 2);
    const QString first = print.platform->opened[0].toLocalFile();
    const QString second = print.platform->opened[1].toLocalFile();
    // Printing the same list twice makes two files, so the second print does not overwrite a page
    // the viewer may still be showing.
    QVERIFY(first != second);
    QVERIFY(
        QFileInfo(first).fileName().contains(QRegularExpression(u"^quilmo_reestr_zadach_\\d+\\.html$"_s)));
    QCOMPARE(QFileInfo(first).absolutePath(), QDir(privateTempFolder()).absolutePath());
    const QString html = QString::fromUtf8(readAll(second));
    QVERIFY(html.contains(u"РЕЕСТР ЗАДАЧ СНАБЖЕНИЯ"_s));
    // Ending on the closing tags shows that the page reached the disk whole.
    QVERIFY(html.endsWith(u"</tbody></table></body></html>"_s));
}

void TestTaskExport::printFailures()
{
    PrintDoubleScope print;
    print.platform->openSucceeds = false;
    const auto answer = QCoro::waitFor(printTasksRegistry({fullTask()}, kActor, QString()));
    QVERIFY(answer);
    // The double notes the address even when it reports failure. value(0) gives an empty address
    // if nothing was noted, so the case fails on a comparison instead of an index out of range.
    const QString path = print.platform->opened.value(0).toLocalFile();
    QCOMPARE(*answer,
             u"Не удалось подготовить список к печати.\nНе удалось открыть файл в программе просмотра: "_s +
                 QDir::toNativeSeparators(path));
    // The file stays after the failed opening, so the path in the message leads to something the
    // user can open by hand.
    QVERIFY(QFile::exists(path));
}

void TestTaskExport::printOpenerVerdict_data()
{
    addOpenerVerdictRows();
}

// On a machine with no program for the file the print says so, instead of nothing at all.
void TestTaskExport::printOpenerVerdict()
{
#ifdef Q_OS_WIN
    QSKIP("the shell answers on Windows");
#endif
    QFETCH(int, openerExit);
    // No PrintDoubleScope here, unlike in the two cases above: the stub takes the opener's place
    // and its exit code decides the verdict.
    StubOpenerScope opener(openerExit);
    QVERIFY(opener.ready());
    checkOpenerVerdict(
        QCoro::waitFor(printTasksRegistry({fullTask()}, kActor, QString())),
        u"Не удалось подготовить список к печати.\nНе удалось открыть файл в программе просмотра: "_s);
}

void TestTaskExport::excelReadsBack()
{
    RecordingFileDialogs dialogs;
    const QString path = env.dir.filePath(u"реестр.xlsx"_s);
    // The reply is set before the save, because saveTasksExcel() asks for the path during the
    // call.
    dialogs.answer(path);
    DeskTask second;
    second.title = u"Без номера"_s;
    const auto saved = saveTasksExcel(nullptr, {fullTask(), second}, kActor, u"Сталь"_s);
    // Two things are checked: a value is there because the dialog was not cancelled, and ok says
    // that the file was written.
    QVERIFY(saved && saved->ok);
    QCOMPARE(saved->text, u"Выгружено задач: 2."_s);
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].caption, u"Сохранить реестр задач"_s);

    const Xlsx::ReadResult read = Xlsx::readWorkbook(readAll(path));
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.sheets.size(), 1);
    const Xlsx::ReadSheet &sheet = read.sheets[0];
    QCOMPARE(sheet.name, u"Задачи"_s);
    // Rows and columns count from 0: the title is in row 1, the subtitle in row 2, the headings in
    // row 4, and the tasks start at row 5.
    QCOMPARE(sheet.text(1, 0), u"РЕЕСТР ЗАДАЧ СНАБЖЕНИЯ"_s);
    QVERIFY(sheet.text(2, 0).startsWith(u"Выгружено из системы КВИЛМО-2 · Сталь · Задач: 2 · "_s));
    QCOMPARE(sheet.text(4, 0), u"№"_s);
    QCOMPARE(sheet.text(4, 18), u"Дедлайн"_s);
    QVERIFY(sheet.cell(4, 0).bold && sheet.cell(4, 18).bold);
    QVERIFY(!sheet.cell(5, 0).bold);
    // The numbers go out as numbers: the running number, the task number, the amounts, the percentages.
    const QHash<int, double> numbers{{0, 1}, {1, 1204}, {11, 12500.5}, {13, -300}, {15, 40}, {16, 100}};
    // The text row from taskExportRow() is the reference for cells that are not numbers, so the
    // two exports cannot drift apart unnoticed.
    const QStringList cells = taskExportRow(fullTask(), 1);
    for (int column = 0; column < 19; ++column) {
        const Xlsx::ReadCell cell = sheet.cell(5, column);
        if (numbers.contains(column)) {
            QCOMPARE(cell.kind, Xlsx::ReadCell::Kind::Number);
            QCOMPARE(cell.number, numbers[column]);
            QVERIFY(!cell.dateTime);
        } else if (!cells[column].isEmpty()) {
            // The dates land in this branch: columns 2, 17 and 18 hold text such as 02.03.2026,
            // not date values.
            QCOMPARE(cell.kind, Xlsx::ReadCell::Kind::Text);
            QCOMPARE(cell.text, cells[column]);
        } else {
            QCOMPARE(cell.kind, Xlsx::ReadCell::Kind::Empty); // an amount of 0 among them
        }
    }
    QCOMPARE(sheet.cell(6, 0).number, 2.0);
    // A task without a number gets an empty cell rather than 0.
    QCOMPARE(sheet.cell(6, 1).kind, Xlsx::ReadCell::Kind::Empty);
    QCOMPARE(sheet.text(6, 3), u"Без номера"_s);
    // Two tasks fill rows 5 and 6, so the sheet ends at a count of 7 with nothing beneath them.
    QCOMPARE(sheet.rowCount, 7);
}

// A project's report counts tasks at their shares: the shared amounts stand in columns of their own, which
// sum to the screen's totals; the totals stand in their own block right of the rows, so no column of the rows
// mixes counts into its amounts.
void TestTaskExport::excelTotals()
{
    // The share itself is left at its default, which the share column shows as 100.
    DeskTask whole = fullTask();
    whole.summaSchetaShare = 12500.5;
    whole.paidShare = -300;
    DeskTask part = fullTask();
    part.quilmoNum = 1205;
    // The share amounts below are 40 % of the whole ones: 86400 gives 34560 and 10000 gives 4000.
    part.share = 40;
    part.summaScheta = 86400;
    part.summaSchetaShare = 34560;
    part.paid = 10000;
    part.paidShare = 4000;
    // The sums match the two tasks: 12500.5 + 34560 = 47060.5 and -300 + 4000 = 3700.
    const QList<TaskExportTotal> totals{
        {u"Задач"_s, 2}, {u"Сумма счетов (доля)"_s, 47060.5, true}, {u"Оплачено (доля)"_s, 3700, true}};
    const auto bytes = tasksWorkbook({whole, part}, kActor, QString(), totals);
    QVERIFY(bytes);
    const Xlsx::ReadSheet sheet = Xlsx::readWorkbook(*bytes).sheets.value(0);
    // Covers the 19 registry columns and the 3 for shares. It stops short of the totals block,
    // whose third line stands in this same row 7 at column 23.
    for (int column = 0; column < 22; ++column) // nothing under the rows
        QCOMPARE(sheet.cell(7, column).kind, Xlsx::ReadCell::Kind::Empty);
    QCOMPARE(sheet.text(4, 19), u"Доля проекта, %"_s);
    QCOMPARE(sheet.text(4, 20), u"Сумма счёта (доля)"_s);
    QCOMPARE(sheet.text(4, 21), u"Оплачено (доля)"_s);
    QCOMPARE(sheet.cell(5, 19).number, 100.0);
    QCOMPARE(sheet.cell(6, 19).number, 40.0);
    QCOMPARE(sheet.cell(5, 20).number + sheet.cell(6, 20).number, totals[1].value);
    QCOMPARE(sheet.cell(5, 21).number + sheet.cell(6, 21).number, totals[2].value);
    // The whole amounts stay whole: the invoice column holds each invoice as it is.
    QCOMPARE(sheet.cell(6, 11).number, 86400.0);

    QCOMPARE(sheet.text(4, 23), u"Итоги"_s);
    QVERIFY(sheet.cell(4, 23).bold);
    // The totals begin beside the first task, in row 5, with the caption in column 23 and its
    // number in column 24.
    for (int i = 0; i < totals.size(); ++i) {
        QCOMPARE(sheet.text(5 + i, 23), totals[i].caption);
        QCOMPARE(sheet.cell(5 + i, 24).kind, Xlsx::ReadCell::Kind::Number);
        QCOMPARE(sheet.cell(5 + i, 24).number, totals[i].value);
    }
    // Without shares no share columns: the block follows the registry's own columns.
    const Xlsx::ReadSheet plain =
        Xlsx::readWorkbook(*tasksWorkbook({whole}, kActor, QString(), {totals[0]})).sheets.value(0);
    // The task here carries share amounts, but its share is the default, and that alone brings no
    // share columns. In the first workbook they came with the 40 % task.
    QCOMPARE(plain.cell(4, 19).kind, Xlsx::ReadCell::Kind::Empty);
    QCOMPARE(plain.text(4, 20), u"Итоги"_s);
    // The list has one task, yet the cell holds 2: the block writes the totals it is given and
    // does not count the rows.
    QCOMPARE(plain.cell(5, 21).number, 2.0);
    // The amounts' format shows kopecks with grouped thousands.
    ZipArchive archive;
    // The package is opened directly because the number format is looked up in its styles part. If
    // that part is missing, the empty fallback makes the check fail.
    QCOMPARE(archive.open(*bytes, Xlsx::kReadLimits), ZipArchive::Open::Ok);
    QVERIFY(archive.read(u"xl/styles.xml"_s).value_or(QByteArray()).contains(R"(formatCode="#,##0.00")"));
}

void TestTaskExport::excelNames_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("name");
    const QString stamp = exportStamp();
    // Without a selection its part of the name goes, along with the underscore before it.
    QTest::newRow("no selection") << QString() << u"КВИЛМО-2_Реестр_задач_"_s + stamp + u".xlsx"_s;
    // The slash and the colon, which file names cannot hold on Windows, each become an underscore.
    // The spaces inside the selection stay.
    QTest::newRow("slash and colon") << u"Цех 1/2: март"_s
                                     << u"КВИЛМО-2_Реестр_задач_Цех 1_2_ март_"_s + stamp + u".xlsx"_s;
}

void TestTaskExport::excelNames()
{
    QFETCH(QString, selection);
    QFETCH(QString, name);
    QCOMPARE(tasksExcelName(selection), name);
}

void TestTaskExport::excelOutcomes()
{
    RecordingFileDialogs dialogs;
    const auto empty = saveTasksExcel(nullptr, {}, kActor, QString());
    QVERIFY(empty && !empty->ok);
    QCOMPARE(empty->text, u"Список пуст — выгружать нечего."_s);
    // The empty list is refused before the user is asked for a place.
    QVERIFY(dialogs.calls.isEmpty());

    dialogs.cancel();
    // Cancelling gives no value at all, so the caller can tell it from a failure, which has a
    // value with ok false and a text.
    QVERIFY(!saveTasksExcel(nullptr, {fullTask()}, kActor, QString()));

    // The same name twice on one day: the newer workbook replaces the older.
    const QString path = env.dir.filePath(u"twice.xlsx"_s);
    // Two replies are lined up, one for each of the saves below.
    dialogs.answer(path);
    dialogs.answer(path);
    const auto once = saveTasksExcel(nullptr, {fullTask()}, kActor, QString());
    QVERIFY(once && once->ok);
    QCOMPARE(once->text, u"Выгружено задач: 1."_s);
    QCOMPARE(saveTasksExcel(nullptr, {fullTask(), fullTask()}, kActor, QString())->text,
             u"Выгружено задач: 2."_s);
    // Five rows come before the tasks, so two tasks make 7. The first workbook alone would give 6,
    // and rows added to it would give more than 7.
    QCOMPARE(Xlsx::readWorkbook(readAll(path)).sheets.value(0).rowCount, 7);

    // A place that refuses the file (here a "folder" that is a file, which even root cannot write into): the
    // user is told, not congratulated.
    const QString notFolder = env.dir.filePath(u"not-a-folder"_s);
    // An ordinary file takes the folder's name, so no path beneath it can be created.
    QFile blocker(notFolder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dialogs.answer(notFolder + u"/реестр.xlsx"_s);
    const auto answer = saveTasksExcel(nullptr, {fullTask()}, kActor, QString());
    QVERIFY(answer && !answer->ok);
    // The first line of the message with its line break is 27 characters long, so a longer text
    // means that a cause follows it.
    QVERIFY2(answer->text.startsWith(u"Не удалось сохранить файл.\n"_s) && answer->text.size() > 27,
             qPrintable(answer->text));
}

QTEST_MAIN(TestTaskExport)
#include "tst_task_export.moc"
