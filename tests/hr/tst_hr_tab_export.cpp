/*
 * Checks what a month's timesheet becomes when it leaves the program: the text of a cell, the rows
 * of the table, an HTML page for printing and an xlsx workbook. Most tests pass the month from
 * february() to the export functions and compare exact texts, so a change to that month moves
 * expected values in many of them. Scoped doubles take the place of the file viewer and the save
 * dialog; they must exist before the call and record what was asked of them. Printing returns no
 * text on success, while saving returns no text when the dialog is cancelled.
 */
#include "hr/hr_tab_export.h"
#include "shared/export_brand.h"
#include "shared/print/print_double.h"
#include "shared/xlsx/xlsx_reader.h"
#include "support/recording_file_dialogs.h"
#include "support/test_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <QCoro/QCoroTask>

using namespace Qt::StringLiterals;

namespace {

const auto kActor = u"master@quilmo.local"_s;
// A fixed moment keeps the subtitle and the golden page independent of the clock.
const QDateTime kAt(QDate(2024, 2, 20), QTime(9, 30));

QJsonObject day(qint64 emp, const QString &ymd, QJsonObject fields)
{
    fields.insert(u"empId"_s, emp);
    fields.insert(u"ymd"_s, ymd);
    return fields;
}

// February of a leap year: a shift worker with night hours, work in a sick leave, a vacation with
// compensation and a day of compensation alone; a casual worker without a tab number whose name needs
// escaping.
HrTabMonth february(double norm = 159)
{
    const QJsonArray employees{
        QJsonObject{
            {u"id"_s, 1}, {u"fio"_s, u"Иванов Иван"_s}, {u"tabNum"_s, u"17"_s}, {u"schedule"_s, u"5/2"_s}},
        QJsonObject{{u"id"_s, 2}, {u"fio"_s, u"Ёлкин <Ёж> & Ко"_s}, {u"schedule"_s, u"Приходящий"_s}}};
    // The expected totals come from these records. Person 1 has 8 + 7.5 = 15.5 hours and 2 night
    // hours; person 2 has 4 hours, and the 4 night hours on the day marked Б are left out.
    const QJsonArray days{
        day(1, u"2024-02-01"_s, {{u"hours"_s, 8}, {u"nightHours"_s, 2}, {u"inLeave"_s, true}}),
        day(1, u"2024-02-02"_s, {{u"mark"_s, u"О"_s}, {u"compLeave"_s, true}}),
        day(1, u"2024-02-05"_s, {{u"compLeave"_s, true}}),
        day(1, u"2024-02-29"_s, {{u"hours"_s, 7.5}}),
        day(2, u"2024-02-03"_s, {{u"mark"_s, u"Б"_s}, {u"nightHours"_s, 4}}),
        day(2, u"2024-02-10"_s, {{u"hours"_s, 4}}),
    };
    const QJsonObject answer{{u"ok"_s, true},
                             {u"sheet"_s, QJsonObject{{u"id"_s, 5},
                                                      {u"dept"_s, u"Сборка/Покраска"_s},
                                                      {u"year"_s, 2024},
                                                      {u"month"_s, 2},
                                                      {u"status"_s, u"check"_s}}},
                             {u"employees"_s, employees},
                             {u"days"_s, days},
                             {u"normHours"_s, norm}};
    // The result is dereferenced at once, so the answer built above has to be one that
    // fromAnswer() accepts.
    return *HrTabMonth::fromAnswer(answer);
}

} // namespace

class TestHrTabExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cellText_data();
    void cellText();
    void subtitle();
    void rowsAndHeaders();
    void htmlMatchesGolden();
    void emptyMonth();
    void printGoesToPrivateFolder();
    void printOpenerVerdict_data();
    void printOpenerVerdict();
    void workbookReadBack();
    void sameLengthFileOverwritten();
    void unwritableFolder();
    void fileBase();
};

// A cell joins its parts in a fixed order: hours, night hours in brackets, then a star for work
// during a leave. So 8 hours with 2 at night in a leave give "8 (2)*". Compensation adds "₽" after
// a mark or stands alone.
void TestHrTabExport::cellText_data()
{
    QTest::addColumn<qint64>("emp");
    QTest::addColumn<QString>("ymd");
    QTest::addColumn<QString>("text");
    QTest::newRow("night hours in a leave") << qint64(1) << u"2024-02-01"_s << u"8 (2)*"_s;
    QTest::newRow("vacation with compensation") << qint64(1) << u"2024-02-02"_s << u"О ₽"_s;
    QTest::newRow("compensation alone") << qint64(1) << u"2024-02-05"_s << u"₽"_s;
    QTest::newRow("half hour") << qint64(1) << u"2024-02-29"_s << u"7,5"_s;
    QTest::newRow("mark hides night hours") << qint64(2) << u"2024-02-03"_s << u"Б"_s;
    QTest::newRow("nothing") << qint64(1) << u"2024-02-06"_s << QString();
}

void TestHrTabExport::cellText()
{
    QFETCH(qint64, emp);
    QFETCH(QString, ymd);
    QFETCH(QString, text);
    QCOMPARE(tabCellText(february(), emp, ymd), text);
}

void TestHrTabExport::subtitle()
{
    // The stamp comes from the shared function, so this test checks where the time stands in the
    // line and not how it is formatted.
    const QString stamp = exportStampTime(kAt);
    // The department passed in differs from the one in the sheet, so the expected text also shows
    // that the argument is the one used.
    QCOMPARE(
        tabExportSubtitle(february(), u"Сборка"_s, 2, kActor, 2024, kAt),
        u"Участок: Сборка · Февраль 2024 · Человек: 2 · Норма (оклад): 159 ч · Состояние: %1 · Сформировано "
        u"%2 · master@quilmo.local"_s.arg(february().sheet.stageName(), stamp));
    // A norm of 0 removes its whole section from the line instead of printing zero hours.
    QCOMPARE(tabExportSubtitle(february(0), u"Сборка"_s, 2, kActor, 2024, kAt),
             u"Участок: Сборка · Февраль 2024 · Человек: 2 · Состояние: %1 · Сформировано %2 · "
             u"master@quilmo.local"_s.arg(february().sheet.stageName(), stamp));
}

void TestHrTabExport::rowsAndHeaders()
{
    const QStringList headers = tabExportHeaders(2024, 2);
    // Two leading columns for the tab number and the name, 29 days of a leap February, and three
    // totals make 34. Day d therefore stands at index d + 1, which puts the 29th at index 30 and
    // the totals from index 31.
    QCOMPARE(headers.size(), 2 + 29 + 3);
    QCOMPARE(headers.mid(30), (QStringList{u"29"_s, u"Итого"_s, u"Ночные"_s, u"Норма"_s}));
    const HrTabMonth tab = february();
    // The month comes before the year here, the reverse of the order in tabExportHeaders().
    const QStringList shift = tabExportRow(tab, tab.employees[0], 2, 2024);
    QCOMPARE(shift.first(), u"17"_s);
    QCOMPARE(shift.mid(31), (QStringList{u"15,5"_s, u"2"_s, u"159"_s}));
    // The casual worker: no tab number, no norm; night hours on a marked day do not count.
    const QStringList casual = tabExportRow(tab, tab.employees[1], 2, 2024);
    QCOMPARE(casual.first(), u"—"_s);
    QCOMPARE(casual[1], u"Ёлкин <Ёж> & Ко"_s);
    QCOMPARE(casual.mid(31), (QStringList{u"4"_s, QString(), QString()}));
}

// The page is compared as a whole, so a change to the layout, to february() or to kAt needs a new
// golden file. That file is read without newline translation, so its line endings count too.
void TestHrTabExport::htmlMatchesGolden()
{
    const QString html = buildTabHtml(february(), ExportBrand{}, u"Сборка"_s, 2, kActor, 2024, kAt);
    QFile golden(testDataPath(u"hr/fixtures/tab_export_golden.html"_s));
    QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(golden.fileName()));
    QCOMPARE(html, QString::fromUtf8(golden.readAll()));
    // Weekends follow the real days: 3 and 4 February 2024 are a Saturday and a Sunday.
    QVERIFY(html.contains(u"<th class=\"we\">3<br>сб</th><th class=\"we\">4<br>вс</th><th>5<br>пн</th>"_s));
    // The name holds all three characters that need escaping in text. The check after this one
    // makes sure that the raw form is not present somewhere else in the page.
    QVERIFY(html.contains(u"Ёлкин &lt;Ёж&gt; &amp; Ко"_s));
    QVERIFY(!html.contains(u"<Ёж>"_s));
}

// Both exports must stop at a month without people and say so before a viewer or a save dialog is
// opened, which the two empty recordings prove.
void TestHrTabExport::emptyMonth()
{
    HrTabMonth empty;
    PrintDoubleScope print;
    // No answer is queued for the save dialog, so the last call of this test, made with a filled
    // month, meets a cancelled one.
    RecordingFileDialogs dialogs;
    QCOMPARE(QCoro::waitFor(printTabMonth(empty, u"А"_s, 2, kActor, 2024)),
             u"В табеле нет людей — печатать нечего."_s);
    QCOMPARE(saveTabExcel(nullptr, empty, u"А"_s, 2, kActor, 2024),
             u"В табеле нет людей — выгружать нечего."_s);
    QVERIFY(print.platform->opened.isEmpty());
    QVERIFY(dialogs.calls.isEmpty());
    // A cancelled save dialog says nothing.
    QCOMPARE(saveTabExcel(nullptr, february(), u"А"_s, 2, kActor, 2024), std::nullopt);
}

void TestHrTabExport::printGoesToPrivateFolder()
{
    PrintDoubleScope print;
    QCOMPARE(QCoro::waitFor(printTabMonth(february(), u"Сборка"_s, 2, kActor, 2024)), std::nullopt);
    QCOMPARE(print.platform->opened.size(), 1);
    const QFileInfo file(print.platform->opened.first().toLocalFile());
    QVERIFY(file.fileName().startsWith(u"quilmo_tabel_"_s));
    QVERIFY(file.fileName().endsWith(u".html"_s));
    // The page lists people with their hours, so its folder must grant nothing to the group or to
    // others; all six permission bits have to be clear.
    QCOMPARE(QFileInfo(file.absolutePath()).permissions() &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther |
                  QFile::ExeGroup | QFile::ExeOther),
             QFile::Permissions());
    // The file must still be there after the call has returned, because a viewer opens it on its
    // own and may read it later.
    QFile written(file.filePath());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(written.readAll()).contains(u"Ёлкин &lt;Ёж&gt; &amp; Ко"_s));

    // The viewer now refuses. The address is recorded for a refused attempt too, which is how the
    // expected message can take its path from the last entry.
    print.platform->openSucceeds = false;
    const auto refused = QCoro::waitFor(printTabMonth(february(), u"Сборка"_s, 2, kActor, 2024));
    QCOMPARE(refused,
             u"Не удалось подготовить табель к печати.\nНе удалось открыть файл в программе просмотра: "_s +
                 QDir::toNativeSeparators(print.platform->opened.last().toLocalFile()));
}

// The rows are shared with other print tests and supply the openerExit column that the test
// fetches.
void TestHrTabExport::printOpenerVerdict_data()
{
    addOpenerVerdictRows();
}

// On a machine with no program for the file the print says so, instead of nothing at all.
void TestHrTabExport::printOpenerVerdict()
{
#ifdef Q_OS_WIN
    QSKIP("the shell answers on Windows");
#endif
    QFETCH(int, openerExit);
    // The stub opener has to be in place and ready before printing starts, since the verdict
    // depends on the exit code given by the row.
    StubOpenerScope opener(openerExit);
    QVERIFY(opener.ready());
    checkOpenerVerdict(
        QCoro::waitFor(printTabMonth(february(), u"Сборка"_s, 2, kActor, 2024)),
        u"Не удалось подготовить табель к печати.\nНе удалось открыть файл в программе просмотра: "_s);
}

void TestHrTabExport::workbookReadBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tab.xlsx"_s);
    RecordingFileDialogs dialogs;
    dialogs.answer(path);
    QCOMPARE(saveTabExcel(nullptr, february(), u"Сборка/Покраска"_s, 2, kActor, 2024),
             u"Табель выгружен: 2 чел."_s);
    QCOMPARE(dialogs.calls.first().caption, u"Сохранить табель"_s);
    // The slash in the department would split the path, so it must become an underscore in the
    // suggested name.
    QCOMPARE(dialogs.calls.first().suggestedName, u"КВИЛМО-2_Табель_Сборка_Покраска_Февраль_2024.xlsx"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const Xlsx::ReadResult book = Xlsx::readWorkbook(file.readAll());
    QVERIFY(book.ok());
    // Rows and columns count from 0. The headers are in row 4, the two people in rows 5 and 6, and
    // the legend in row 8. As in the printed table, day d is in column d + 1, so column 2 is the
    // 1st and column 31 the total.
    const Xlsx::ReadSheet &sheet = book.sheets.first();
    QCOMPARE(sheet.name, u"Табель"_s);
    QCOMPARE(sheet.text(4, 0), u"Таб. №"_s);
    QCOMPARE(sheet.text(4, 31), u"Итого"_s);
    QCOMPARE(sheet.text(5, 2), u"8 (2)*"_s);
    // The totals are numbers; a day with its marks stays text.
    QCOMPARE(sheet.cell(5, 2).kind, Xlsx::ReadCell::Kind::Text);
    QCOMPARE(sheet.cell(5, 31).kind, Xlsx::ReadCell::Kind::Number);
    // The cell holds the number 15.5, where the printed row has the text "15,5"; a spreadsheet can
    // calculate with it.
    QCOMPARE(sheet.cell(5, 31).number, 15.5);
    QCOMPARE(sheet.text(6, 0), u"—"_s);
    QCOMPARE(sheet.text(6, 1), u"Ёлкин <Ёж> & Ко"_s);
    QVERIFY(sheet.text(8, 0).startsWith(u"В скобках — ночные часы."_s));
    QCOMPARE(sheet.columnCount, 34);
}

void TestHrTabExport::sameLengthFileOverwritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tab.xlsx"_s);
    RecordingFileDialogs dialogs;
    dialogs.answer(path);
    // A text comes back after a failed save as well, so the bytes read below are what prove that
    // the file was written.
    QVERIFY(saveTabExcel(nullptr, february(), u"Сборка"_s, 2, kActor, 2024));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readAll();
    // The handle is closed before the next export because Windows can refuse to replace a file
    // that is still open.
    file.close();
    // A file of exactly that length but other content stands there now: the export replaces it.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(first.size(), 'x'));
    file.close();
    dialogs.answer(path);
    QVERIFY(saveTabExcel(nullptr, february(), u"Сборка"_s, 2, kActor, 2024));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray second = file.readAll();
    // Not compared by size: the workbook carries the moment it was written, so two exports can differ by a
    // byte once compressed.
    QVERIFY(second.startsWith("PK"));
    // A workbook is a zip archive and so starts with "PK"; the filler of x characters would fail
    // both this check and the one before it.
    QVERIFY(Xlsx::readWorkbook(second).ok());
}

void TestHrTabExport::unwritableFolder()
{
    // A "folder" that is a file stops every user, the administrator too.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(u"folder"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RecordingFileDialogs dialogs;
    // The path leads through a regular file as if it were a folder, so opening it fails whatever
    // the permissions are.
    dialogs.answer(blocker.fileName() + u"/tab.xlsx"_s);
    const auto text = saveTabExcel(nullptr, february(), u"Сборка"_s, 2, kActor, 2024);
    QVERIFY(text);
    QVERIFY2(text->startsWith(u"Не удалось сохранить файл.\n"_s), qPrintable(*text));
    // Some reason must follow the heading. Its wording depends on the system, so only the length
    // is checked.
    QVERIFY(text->size() > u"Не удалось сохранить файл.\n"_s.size());
}

// The colon and the slash each become an underscore while the space stays, so "Цех: 1/2" turns
// into "Цех_ 1_2". The extension is not part of the base name.
void TestHrTabExport::fileBase()
{
    QCOMPARE(HrTabExport::_fileBase(u"Цех: 1/2"_s, 2026, 12), u"КВИЛМО-2_Табель_Цех_ 1_2_Декабрь_2026"_s);
}

QTEST_MAIN(TestHrTabExport)
#include "tst_hr_tab_export.moc"
