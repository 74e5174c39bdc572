/*
 * Checks how the staff register leaves the program as a printable HTML page and as an Excel
 * workbook. Two fixed employees, one nearly empty and one filled in and dismissed, go through the
 * row, header and page builders first and then through the calls that print and save them.
 * Printing runs against a platform double that records what was opened, and saving runs against
 * scripted file dialogs whose answer is set before the call. The workbook is read back from disk,
 * so cell kinds are checked as well as texts. The right to see pay decides whether the pay columns
 * exist, which shifts the columns after them.
 */
#include "hr/hr_export.h"
#include "shared/export_brand.h"
#include "shared/money.h"
#include "shared/print/print_double.h"
#include "shared/xlsx/xlsx_reader.h"
#include "support/recording_file_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <QCoro/QCoroTask>

using namespace Qt::StringLiterals;

// Lets a QtTest table hold a whole employee as one column value. The macro has to stand at global
// scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(HrEmployee)

namespace {

const auto kActor = u"hr@quilmo.local"_s;

// Leaves most text fields empty, so the row built from it shows the fallback texts. The name
// carries angle brackets and an ampersand, which the HTML must escape and the workbook must keep
// as they are.
HrEmployee hourlyWithoutHire()
{
    HrEmployee e;
    e.id = 1;
    e.fio = u"Ёлкин <Ёж> & Ко"_s;
    e.official = false;
    e.payMode = u"hour"_s;
    e.rate = 350;
    // Although 5 days are set, the expected leave cell is a dash: this employee has no hire date.
    e.vacationLeft = 5;
    return e;
}

// The counterpart with its fields filled, so no fallback appears in its row. Dates are held as ISO
// text and expected as day.month.year: 2020-01-10 becomes 10.01.2020.
HrEmployee salaried()
{
    HrEmployee e;
    e.id = 2;
    e.tabNum = u"17"_s;
    e.fio = u"Андреев Андрей"_s;
    e.birthDate = u"1985-03-01"_s;
    e.position = u"Маляр"_s;
    e.razryad = u"4"_s;
    e.dept = u"УТО"_s;
    e.schedule = u"3/3"_s;
    e.chiefPosition = u"Мастер"_s;
    e.chiefName = u"Борисов"_s;
    e.hireDate = u"2020-01-10"_s;
    e.official = true;
    e.officialDate = u"2020-02-01"_s;
    e.payMode = u"calendar"_s;
    e.rate = 45000.5;
    e.officialSalary = 30000;
    // Three decimals make the rounding visible: the print shows 12,35 and the workbook stores the
    // number 12.35.
    e.vacationLeft = 12.345;
    e.phone = u"+7 913"_s;
    // Gives both the status text "уволен" and the "fired" class on the HTML table row.
    e.status = u"fired"_s;
    return e;
}

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the table for its namesake, which then runs once per row.
class TestHrExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_data();
    void rows();
    void payModeTexts_data();
    void payModeTexts();
    void subtitle();
    void htmlEscapesAndMarksDismissed();
    void printWritesPrivateFileAndOpensIt();
    void printFailures();
    void printOpenerVerdict_data();
    void printOpenerVerdict();
    void excelReadsBack_data();
    void excelReadsBack();
    void excelOverwritesAndReportsFailure();
    void emptyLists();
};

// The expected cells stand in column order. With pay there are 17, and the pay mode, rate and
// official salary take indexes 11 to 13. A new register column has to be added to each of these
// lists at its own place.
void TestHrExport::rows_data()
{
    QTest::addColumn<HrEmployee>("employee");
    QTest::addColumn<bool>("withPay");
    QTest::addColumn<QStringList>("cells");
    // A missing value is not always a dash: an empty schedule reads "не задан" and a missing
    // official date reads "не оформлен".
    QTest::newRow("hourly, not official, no hire date")
        << hourlyWithoutHire() << true
        << QStringList{u"—"_s,   u"Ёлкин <Ёж> & Ко"_s, u"—"_s,         u"—"_s, u"—"_s,
                       u"—"_s,   u"не задан"_s,        u"—"_s,         u"—"_s, u"не оформлен"_s,
                       u"нет"_s, u"почасовая"_s,       moneyFull(350), u"—"_s, u"—"_s,
                       u"—"_s,   u"работает"_s};
    QTest::newRow("salaried, dismissed")
        << salaried() << true << QStringList{u"17"_s,         u"Андреев Андрей"_s,
                                             u"01.03.1985"_s, u"Маляр"_s,
                                             u"4"_s,          u"УТО"_s,
                                             u"3/3"_s,        u"Мастер — Борисов"_s,
                                             u"10.01.2020"_s, u"01.02.2020"_s,
                                             u"да"_s,         u"оклад"_s,
                                             u"45 000,50"_s,  u"30 000,00"_s,
                                             u"12,35"_s,      u"+7 913"_s,
                                             u"уволен"_s};
    // The same employee with 14 cells: indexes 11 to 13 drop out, so the leave moves from 14 to
    // 11.
    QTest::newRow("without the pay right the pay columns go")
        << salaried() << false << QStringList{u"17"_s,         u"Андреев Андрей"_s,
                                              u"01.03.1985"_s, u"Маляр"_s,
                                              u"4"_s,          u"УТО"_s,
                                              u"3/3"_s,        u"Мастер — Борисов"_s,
                                              u"10.01.2020"_s, u"01.02.2020"_s,
                                              u"да"_s,         u"12,35"_s,
                                              u"+7 913"_s,     u"уволен"_s};
}

void TestHrExport::rows()
{
    QFETCH(HrEmployee, employee);
    QFETCH(bool, withPay);
    QFETCH(QStringList, cells);
    QCOMPARE(hrExportRow(employee, withPay), cells);
    // Headers and rows come from separate functions, so their lengths are compared to catch a
    // column added to only one of them.
    QCOMPARE(hrExportHeaders(withPay).size(), cells.size());
}

void TestHrExport::payModeTexts_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    // The spaces around the word show that the mode is trimmed before it is matched.
    QTest::newRow("calendar") << u" calendar "_s << u"оклад"_s;
    QTest::newRow("hour") << u"hour"_s << u"почасовая"_s;
    QTest::newRow("empty") << QString() << u"—"_s;
    // An unknown mode falls back to the same dash as an empty one instead of showing the raw word.
    QTest::newRow("other") << u"piece"_s << u"—"_s;
}

void TestHrExport::payModeTexts()
{
    QFETCH(QString, mode);
    QTEST(hrPayModeText(mode), "text");
}

void TestHrExport::subtitle()
{
    // A fixed moment is passed in, so the whole subtitle can be compared exactly.
    const QDateTime at(QDate(2025, 3, 5), QTime(14, 7));
    QCOMPARE(hrExportSubtitle(42, kActor, {}, at),
             u"Всего: 42 · Сформировано 05.03.2025 14:07 · hr@quilmo.local"_s);
    // An empty actor takes its separator along with it, and the section name is trimmed before it
    // goes in front.
    QCOMPARE(hrExportSubtitle(2, {}, u" УТО "_s, at),
             u"Участок: УТО · Всего: 2 · Сформировано 05.03.2025 14:07"_s);
}

void TestHrExport::htmlEscapesAndMarksDismissed()
{
    HrEmployee draft = hourlyWithoutHire();
    // A status other than "fired" must leave the table row without a class, which the plain row
    // tag below checks.
    draft.status = u"draft"_s;
    const QString html = buildHrRegistryHtml(ExportBrand{}, {draft, salaried()}, kActor, {u"УТО"_s, true});
    QVERIFY(html.startsWith(u"<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\"><title>"_s));
    QVERIFY(html.contains(u"<td>Ёлкин &lt;Ёж&gt; &amp; Ко</td>"_s));
    QVERIFY(!html.contains(u"<Ёж>"_s));
    QVERIFY(html.contains(u"<tr><td>—</td>"_s));
    QVERIFY(html.contains(u"<tr class=\"fired\"><td>17</td>"_s));
    // Counts the bare tag, so header cells must carry no attributes for this to hold.
    QCOMPARE(html.count(u"<th>"_s), 17);
    QVERIFY(html.contains(u"Участок: УТО"_s));
    // This style makes a browser repeat the table header on each printed page.
    QVERIFY(html.contains(u"thead{display:table-header-group;}"_s));
    QVERIFY(html.endsWith(u"</tbody></table></body></html>"_s));

    const QString noPay = buildHrRegistryHtml(ExportBrand{}, {salaried()}, kActor, {{}, false});
    QCOMPARE(noPay.count(u"<th>"_s), 14);
    // Both the amount and the column caption are looked for, since hiding only one of them would
    // still reveal pay.
    QVERIFY(!noPay.contains(u"45 000,50"_s));
    QVERIFY(!noPay.contains(u"Способ оплаты"_s));
}

void TestHrExport::printWritesPrivateFileAndOpensIt()
{
    PrintDoubleScope print;
    // Success gives no message at all, unlike the Excel export, which reports the number of
    // employees.
    QVERIFY(!QCoro::waitFor(printHrRegistry({salaried()}, kActor, {{}, true})));
    QCOMPARE(print.platform->opened.size(), 1);
    const QString path = print.platform->opened[0].toLocalFile();
    const QFileInfo info(path);
    QVERIFY(info.fileName().startsWith(u"quilmo_reestr_sotrudnikov_"_s));
    QVERIFY(info.fileName().endsWith(u".html"_s));
    // The mask keeps only the two read bits, so the check is that neither the group nor others may
    // read the folder. The remaining bits are not compared.
    QCOMPARE(QFileInfo(info.absolutePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
             QFile::Permissions());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(file.readAll()).contains(u"Андреев Андрей"_s));
    // The file is closed before it is removed, because Windows does not delete a file that is
    // open.
    file.close();
    QFile::remove(path);
}

void TestHrExport::printFailures()
{
    PrintDoubleScope print;
    print.platform->openSucceeds = false;
    const auto message = QCoro::waitFor(printHrRegistry({salaried()}, kActor, {{}, true}));
    QVERIFY(message);
    QVERIFY(message->startsWith(u"Не удалось подготовить список к печати.\n"_s));
    // value(0) gives an empty URL when nothing was recorded, where indexing would run past the end
    // of the list.
    QFile::remove(print.platform->opened.value(0).toLocalFile());
}

void TestHrExport::printOpenerVerdict_data()
{
    // The shared helper also declares the openerExit column that the test fetches, so the two have
    // to agree on that name.
    addOpenerVerdictRows();
}

// On a machine with no program for the file the print says so, instead of nothing at all.
void TestHrExport::printOpenerVerdict()
{
#ifdef Q_OS_WIN
    QSKIP("the shell answers on Windows");
#endif
    QFETCH(int, openerExit);
    // The stub has to stay in scope until the awaited print call has ended, since the opener is
    // started during that call.
    StubOpenerScope opener(openerExit);
    QVERIFY(opener.ready());
    checkOpenerVerdict(
        QCoro::waitFor(printHrRegistry({salaried()}, kActor, {{}, true})),
        u"Не удалось подготовить список к печати.\nНе удалось открыть файл в программе просмотра: "_s);
}

void TestHrExport::excelReadsBack_data()
{
    QTest::addColumn<bool>("withPay");
    QTest::newRow("with pay") << true;
    QTest::newRow("without pay") << false;
}

void TestHrExport::excelReadsBack()
{
    QFETCH(bool, withPay);
    QTemporaryDir dir;
    RecordingFileDialogs dialogs;
    const QString path = dir.filePath(u"out.xlsx"_s);
    // The answer must be set before the save, which asks for the path while it runs.
    dialogs.answer(path);
    const auto message = saveHrExcel(nullptr, {hourlyWithoutHire(), salaried()}, kActor, {{}, withPay});
    QCOMPARE(message.value_or(QString()), u"Выгружено сотрудников: 2."_s);
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].caption, u"Сохранить реестр сотрудников"_s);
    QVERIFY(dialogs.calls[0].suggestedName.startsWith(u"КВИЛМО-2_Реестр_сотрудников_"_s));
    QVERIFY(dialogs.calls[0].suggestedName.endsWith(u".xlsx"_s));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const Xlsx::ReadResult book = Xlsx::readWorkbook(file.readAll());
    QVERIFY(book.ok());
    const Xlsx::ReadSheet &sheet = book.sheets.at(0);
    QCOMPARE(sheet.name, u"Сотрудники"_s);
    // Rows and columns count from zero: the title is in row 1, the headers in row 4 and the
    // employees start at row 5.
    QCOMPARE(sheet.text(1, 0), u"РЕЕСТР СОТРУДНИКОВ"_s);
    // With pay the print's one rate column stands as two: hourly rates and monthly salaries apart.
    QStringList headers = hrExportHeaders(withPay);
    // Replacing index 12 first and then inserting at 13 keeps the positions right: 17 print
    // headers become 18. Without pay the 14 headers match the print.
    if (withPay) {
        headers.replace(12, u"Ставка за час, руб."_s);
        headers.insert(13, u"Оклад за месяц, руб."_s);
    }
    for (int c = 0; c < headers.size(); ++c) {
        QCOMPARE(sheet.text(4, c), headers[c]);
        QVERIFY(sheet.cell(4, c).bold);
    }
    QCOMPARE(sheet.columnCount, headers.size());
    QCOMPARE(sheet.text(5, 1), u"Ёлкин <Ёж> & Ко"_s); // unescaped in the workbook
    // The amounts and the days of leave go in as numbers, so that a column sums; a dash stays text.
    if (withPay) {
        QCOMPARE(sheet.cell(5, 12).number, 350.0); // hourly
        QCOMPARE(sheet.cell(5, 13).kind, Xlsx::ReadCell::Kind::Empty);
        QCOMPARE(sheet.cell(6, 12).kind, Xlsx::ReadCell::Kind::Empty);
        QCOMPARE(sheet.cell(6, 13).kind, Xlsx::ReadCell::Kind::Number); // monthly
        QCOMPARE(sheet.cell(6, 13).number, 45000.5);
    }
    // The leave column is at 15 here, one further than in the print, because the rate was split in
    // two. Without pay it stays at 11.
    QCOMPARE(sheet.cell(6, withPay ? 15 : 11).kind, Xlsx::ReadCell::Kind::Number);
    QCOMPARE(sheet.cell(6, withPay ? 15 : 11).number, 12.35);
    QCOMPARE(sheet.text(5, withPay ? 15 : 11), u"—"_s);
    // Rows 0 to 6, so the second employee is the last row and no total follows.
    QCOMPARE(sheet.rowCount, 7);
}

void TestHrExport::excelOverwritesAndReportsFailure()
{
    QTemporaryDir dir;
    RecordingFileDialogs dialogs;
    const QString path = dir.filePath(u"same.xlsx"_s);
    dialogs.answer(path);
    QVERIFY(saveHrExcel(nullptr, {salaried()}, kActor, {{}, true}));
    QFile first(path);
    QVERIFY(first.open(QIODevice::ReadOnly));
    // The size is kept so that the filler written next has exactly the length of the real
    // workbook.
    const qint64 size = first.size();
    first.close();

    // A file of the very same length is written over all the same.
    QVERIFY(first.open(QIODevice::WriteOnly));
    first.write(QByteArray(size, 'x'));
    first.close();
    dialogs.answer(path);
    QVERIFY(saveHrExcel(nullptr, {salaried()}, kActor, {{}, true}));
    QVERIFY(first.open(QIODevice::ReadOnly));
    // An xlsx file is a ZIP archive and starts with these two letters, so the filler is known to
    // be gone.
    QVERIFY(first.read(2) == "PK");
    first.close();

    // A folder that cannot be written tells so instead of reporting success.
    dialogs.answer(dir.filePath(u"missing/folder/x.xlsx"_s));
    const auto failed = saveHrExcel(nullptr, {salaried()}, kActor, {{}, true});
    QVERIFY(failed);
    QVERIFY(failed->startsWith(u"Не удалось сохранить файл.\n"_s));
    // The text must go on after the line break, so that the user also gets a reason.
    QVERIFY(failed->size() > u"Не удалось сохранить файл.\n"_s.size());

    dialogs.cancel();
    // A cancelled dialog is neither success nor failure: no message is returned.
    QVERIFY(!saveHrExcel(nullptr, {salaried()}, kActor, {{}, true}));
}

// Both doubles are in place so that a dialog or an opened file would be recorded. An empty list
// must be answered with a message before either happens.
void TestHrExport::emptyLists()
{
    RecordingFileDialogs dialogs;
    PrintDoubleScope print;
    QCOMPARE(QCoro::waitFor(printHrRegistry({}, kActor, {})).value_or(QString()),
             u"Список пуст — печатать нечего."_s);
    QCOMPARE(saveHrExcel(nullptr, {}, kActor, {}).value_or(QString()), u"Список пуст — выгружать нечего."_s);
    QVERIFY(dialogs.calls.isEmpty());
    QVERIFY(print.platform->opened.isEmpty());
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included below.
QTEST_MAIN(TestHrExport)
#include "tst_hr_export.moc"
