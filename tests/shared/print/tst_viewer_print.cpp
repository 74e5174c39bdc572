/*
 * Checks how a viewed file gets to a printer or, failing that, to another program. The first tests
 * cover the pure parts: kind by extension, command lines, parsing of printer names, text encoding
 * and image placement. The rest drive ViewerPrintDialog from the ask stage through working to
 * sent, opened or failed, mostly with a print double that records jobs and opened files. The last
 * two install the real layer and replace lp, lpstat and xdg-open with small scripts. Sent files
 * are remembered by name and extension across dialogs, so the names used in the tests matter.
 */
#include "core/platform/private_temp_folder.h"
#include "shared/print/image_to_pdf.h"
#include "shared/print/print_commands.h"
#include "shared/print/print_double.h"
#include "shared/print/print_kind.h"
#include "shared/print/print_platform.h"
#include "shared/print/viewer_print.h"
#include "shared/print/viewer_print_seam.h"
#include "support/stub_programs.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPdfDocument>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using Stage = ViewerPrintDialog::Stage;

namespace {

// The picture is made in memory, so the tests need no image file and can choose the exact pixel
// size.
QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// The label holds HTML, so text looked up in it must be escaped first when it may contain special
// characters.
QString body(ViewerPrintDialog &dialog)
{
    return dialog.findChild<QLabel *>(u"printBody"_s)->text();
}
// A wrong object name gives null, and the callers use the result without a check, so these names
// must match the ones set in the dialog.
QPushButton *button(ViewerPrintDialog &dialog, const QString &name)
{
    return dialog.findChild<QPushButton *>(name);
}

// Opens the dialog, waits for the printer line, presses the print button and waits for the end.
void printWith(ViewerPrintDialog &dialog)
{
    dialog.show();
    // A QTRY check that times out leaves only this helper, not the test that called it. The test
    // goes on, and its own stage check then reports the unfinished dialog as well.
    QTRY_VERIFY(!ViewerPrintDialog::TestSeam::printerText(dialog).startsWith(u"определяю"_s));
    QTest::mouseClick(button(dialog, u"printGo"_s), Qt::LeftButton);
    // Both ask and working are excluded, so the wait can't end before the click has taken effect
    // or while the job is still under way.
    QTRY_VERIFY(dialog.stage() != Stage::working && dialog.stage() != Stage::ask);
}

} // namespace

class TestViewerPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kinds_data();
    void kinds();
    void windowsCommands();
    void printerAnswers_data();
    void printerAnswers();
    void textBytes_data();
    void textBytes();
    void imagePlacement_data();
    void imagePlacement();
    void imageBecomesOnePagePdf();
    void unprintableShowsNothing();
    void pdfIsSentAndRemembered();
    void secondCopyIsAskedAbout();
    void notPrintableByCommandOpensInstead_data();
    void notPrintableByCommandOpensInstead();
    void loaderWithoutBytesFails();
    void cyrillicTextIsPrintedAsUtf8();
    void brokenPictureFails();
    void systemLayerEndsWithoutItsCommands_data();
    void systemLayerEndsWithoutItsCommands();
    void systemOpenerVerdict_data();
    void systemOpenerVerdict();

private:
    TestEnv env;
};

void TestViewerPrint::kinds_data()
{
    QTest::addColumn<QString>("ext");
    QTest::addColumn<PrintKind>("kind");
    // Outer spaces, a leading point and letter case must not matter, since callers pass extensions
    // as they come, such as "PDF" or ".xls".
    QTest::newRow("point, capitals, spaces") << u" .PDF "_s << PrintKind::pdf;
    QTest::newRow("jpeg") << u"jpeg"_s << PrintKind::image;
    QTest::newRow("webp") << u"WEBP"_s << PrintKind::image;
    QTest::newRow("csv") << u"csv"_s << PrintKind::text;
    QTest::newRow("xls") << u".xls"_s << PrintKind::office;
    // TIFF is a picture format but not a printable kind here; unprintableShowsNothing builds on
    // this row.
    QTest::newRow("tiff") << u"tiff"_s << PrintKind::none;
    QTest::newRow("dxf") << u"dxf"_s << PrintKind::none;
}

void TestViewerPrint::kinds()
{
    QFETCH(QString, ext);
    QFETCH(PrintKind, kind);
    QCOMPARE(printKindOf(ext), kind);
    // The two functions must agree, otherwise a file could be offered for printing and then be
    // refused, or the other way round.
    QCOMPARE(canPrintExt(ext), kind != PrintKind::none);
}

void TestViewerPrint::windowsCommands()
{
    // The script switches the console output to UTF-8 before it asks for the name. Without that, a
    // Cyrillic printer name would arrive in the console's own code page.
    const auto query = PrintCommands::windowsDefaultPrinter();
    QCOMPARE(query.program, u"powershell"_s);
    QCOMPARE(
        query.arguments,
        (QStringList{u"-NoProfile"_s, u"-NonInteractive"_s, u"-Command"_s,
                     u"[Console]::OutputEncoding=[System.Text.Encoding]::UTF8; (Get-CimInstance -ClassName "
                     "Win32_Printer -Filter 'Default=True').Name"_s}));
    // The apostrophe in O'Neil is doubled because the path stands inside a single-quoted
    // PowerShell string. ErrorAction Stop turns a failed start into a terminating error, so that
    // it can be told from success.
    const auto verb = PrintCommands::windowsPrintVerb(u"C:\\Users\\O'Neil\\Temp\\quilmo_print_1.pdf"_s);
    QCOMPARE(verb.program, u"powershell"_s);
    QCOMPARE(
        verb.arguments,
        (QStringList{u"-NoProfile"_s, u"-NonInteractive"_s, u"-ExecutionPolicy"_s, u"Bypass"_s, u"-Command"_s,
                     u"Start-Process -FilePath 'C:\\Users\\O''Neil\\Temp\\quilmo_print_1.pdf' "
                     "-Verb Print -ErrorAction Stop"_s}));
    // Each quote is doubled on its own, so two become four. The $(x) part needs no change, because
    // PowerShell expands nothing inside single quotes.
    QCOMPARE(PrintCommands::powerShellQuoted(u"a''b; $(x)"_s), u"'a''''b; $(x)'"_s);
    // Typographic single quotes end a PowerShell string too: "‘; calc; ’" must not break out.
    QCOMPARE(PrintCommands::powerShellQuoted(u"\u2018; calc; \u2019\u201A\u201B"_s),
             u"'\u2018\u2018; calc; \u2019\u2019\u201A\u201A\u201B\u201B'"_s);
    // Here the path is an argument of its own and no shell reads it, so the space in the name
    // needs no quoting.
    QCOMPARE(PrintCommands::windowsNotepadPrint(u"C:\\T\\a b.txt"_s),
             (PrintCommands::Call{u"notepad.exe"_s, {u"/p"_s, u"C:\\T\\a b.txt"_s}}));
    // The "--" ends the options of lp; without it a file named "-x.pdf" would be read as an
    // option.
    QCOMPARE(PrintCommands::cupsPrint(u"-x.pdf"_s), (PrintCommands::Call{u"lp"_s, {u"--"_s, u"-x.pdf"_s}}));
    QCOMPARE(PrintCommands::cupsDefaultPrinter(), (PrintCommands::Call{u"lpstat"_s, {u"-d"_s}}));
}

void TestViewerPrint::printerAnswers_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("printer");
    // Only the first line counts, and the spaces and the carriage return around the name are
    // dropped. A name with spaces inside stays whole.
    QTest::newRow("powershell first line")
        << true << QByteArray("  Канон LBP \r\nmore\r\n") << u"Канон LBP"_s;
    QTest::newRow("powershell empty") << true << QByteArray("\r\n") << u""_s;
    QTest::newRow("lpstat default") << false << QByteArray("system default destination: PDF\n") << u"PDF"_s;
    // The answer without a default has no name to take, so the result must be empty rather than a
    // piece of the sentence.
    QTest::newRow("lpstat none") << false << QByteArray("no system default destination\n") << u""_s;
}

void TestViewerPrint::printerAnswers()
{
    QFETCH(bool, windows);
    QFETCH(QByteArray, output);
    QFETCH(QString, printer);
    QCOMPARE(windows ? PrintCommands::printerFromPowerShell(output)
                     : PrintCommands::printerFromLpstat(output),
             printer);
}

void TestViewerPrint::textBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("utf-8") << u"Привет"_s.toUtf8() << u"Привет"_s;
    // These bytes are not valid UTF-8: CF starts a two-byte sequence and F0 can't continue it. The
    // text therefore has to be read as windows-1251.
    QTest::newRow("windows-1251") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2") << u"Привет"_s;
    // The mark in the input must be removed before the new one is added, or the output would start
    // with two.
    QTest::newRow("utf-8 with its own mark") << QByteArray("\xEF\xBB\xBFok") << u"ok"_s;
}

void TestViewerPrint::textBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // The result carries the UTF-8 mark whatever the input was, so a program that reads the file
    // can recognise the encoding.
    QCOMPARE(PrintCommands::textForPrinting(bytes), QByteArray("\xEF\xBB\xBF") + text.toUtf8());
}

void TestViewerPrint::imagePlacement_data()
{
    QTest::addColumn<QSize>("decoded");
    QTest::addColumn<QSize>("kept");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QRectF>("target");
    // An A4 page is 842 by 595 points, with 28 kept free on each side. The width allows 786 / 3000
    // = 0.262 and the height 539 / 1500 = 0.359, and the smaller one wins so that the picture fits
    // both ways.
    const double scaleWide = std::min((842.0 - 56) / 3000, (595.0 - 56) / 1500);
    // The longer side is cut to 3000 pixels, so the height halves with it to 1500. On the page
    // that is 786 by 393 points, centred at 28 and 101.
    QTest::newRow("4000 x 2000") << QSize(4000, 2000) << QSize(3000, 1500) << true
                                 << QRectF((842 - 3000 * scaleWide) / 2, (595 - 1500 * scaleWide) / 2,
                                           3000 * scaleWide, 1500 * scaleWide);
    // A small picture is enlarged by 1.5 at most, here to 150 points, and does not fill the page.
    // A square counts as portrait.
    QTest::newRow("100 x 100 at 1.5") << QSize(100, 100) << QSize(100, 100) << false
                                      << QRectF((595 - 150) / 2.0, (842 - 150) / 2.0, 150, 150);
    // 4000 shrinks to 3000 and the width to 750. The height limits the scale to 786 / 3000, so the
    // picture is 196.5 points wide and starts at 297.5 - 98.25 = 199.25.
    QTest::newRow("tall 1000 x 4000")
        << QSize(1000, 4000) << QSize(750, 3000) << false
        << QRectF(297.5 - 750 * (786.0 / 3000) / 2, 28, 750 * (786.0 / 3000), 786);
}

void TestViewerPrint::imagePlacement()
{
    QFETCH(QSize, decoded);
    QFETCH(QSize, kept);
    QFETCH(bool, landscape);
    QFETCH(QRectF, target);
    QCOMPARE(printImageSize(decoded), kept);
    // The placement is computed from the reduced size, the same order the expected numbers assume.
    // With the decoded size the 1.5 limit would apply to other pixels.
    const PdfImagePlacement placement = placeImageOnA4(kept);
    QCOMPARE(placement.landscape, landscape);
    QCOMPARE(placement.target, target);
}

void TestViewerPrint::imageBecomesOnePagePdf()
{
    const auto pdf = imageToPdf(png({400, 200}));
    QVERIFY(pdf);
    // The document reads from the buffer while it is in use, so the buffer is declared first and
    // destroyed last.
    QBuffer buffer;
    buffer.setData(*pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    QTRY_COMPARE(document.status(), QPdfDocument::Status::Ready);
    QCOMPARE(document.pageCount(), 1);
    const QSizeF page = document.pagePointSize(0);
    // A4 is not a whole number of points (about 841.89 by 595.28), hence the tolerance of one
    // point. The 400 by 200 picture is wide, so the page must be landscape.
    QVERIFY(std::abs(page.width() - 842) < 1 && std::abs(page.height() - 595) < 1);
    // Data that can't be decoded gives no PDF at all; brokenPictureFails shows what the dialog
    // makes of that.
    QVERIFY(!imageToPdf("not a picture"));
}

void TestViewerPrint::unprintableShowsNothing()
{
    PrintDoubleScope scope;
    // The content is passed along, so the lack of a print job can only come from the extension.
    await(printViewerFile(nullptr, u"tiff"_s, u"scan.tiff"_s, QByteArray("x")));
    QVERIFY(QApplication::topLevelWidgets().isEmpty() ||
            std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                         [](QWidget *w) { return qobject_cast<ViewerPrintDialog *>(w); }));
    QVERIFY(scope.platform->jobs.isEmpty());
}

void TestViewerPrint::pdfIsSentAndRemembered()
{
    PrintDoubleScope scope;
    scope.platform->printer = u"HP LaserJet"_s;
    // The extension comes in capitals, while the memory is asked for "pdf" at the end, so the case
    // must not make a different key. The loader stays empty because the bytes are already there.
    ViewerPrintDialog dialog(u"Смета.pdf"_s, u"PDF"_s, QByteArray("%PDF-1.4 body"), {});
    dialog.show();
    QTRY_COMPARE(ViewerPrintDialog::TestSeam::printerText(dialog), u"«HP LaserJet»"_s);
    QCOMPARE(button(dialog, u"printGo"_s)->text(), u"Печатать"_s);
    // The dialog is already visible, so the helper's show() changes nothing and it goes straight
    // to the click.
    printWith(dialog);
    QCOMPARE(dialog.stage(), Stage::sent);
    QCOMPARE(scope.platform->jobs.size(), 1);
    const auto job = scope.platform->jobs.first();
    QCOMPARE(job.kind, u"file"_s);
    // The bytes and permissions were recorded while the copy existed. They can't be read from the
    // path at this point, since the file must already be gone.
    QCOMPARE(job.bytes, QByteArray("%PDF-1.4 body"));
    QVERIFY(QFileInfo(job.path).fileName().startsWith(u"quilmo_print_"_s));
    QVERIFY(job.path.endsWith(u".pdf"_s));
    // The copy is the user's alone, in the private folder, and gone once the print system took it.
    QCOMPARE(QFileInfo(job.path).absolutePath(), privateTempFolder());
    QCOMPARE(job.permissions & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    QVERIFY(!QFile::exists(job.path));
    QVERIFY(body(dialog).contains(u"Отправлено"_s));
    QVERIFY(button(dialog, u"printDone"_s)->isVisible());
    QVERIFY(PrintMemory::recentSend(PrintMemory::key(u"Смета.pdf"_s, u"pdf"_s)));
}

void TestViewerPrint::secondCopyIsAskedAbout()
{
    PrintDoubleScope scope;
    const QDateTime now = QDateTime::currentDateTime();
    // Five minutes ago still counts as recent and 601 seconds does not, so the limit lies between
    // the two. The second value is one second past ten minutes.
    PrintMemory::markSent(PrintMemory::key(u"a.png"_s, u"png"_s), now.addSecs(-300));
    PrintMemory::markSent(PrintMemory::key(u"old.png"_s, u"png"_s), now.addSecs(-601));
    ViewerPrintDialog recent(u"a.png"_s, u"png"_s, png({10, 10}), {});
    QCOMPARE(button(recent, u"printGo"_s)->text(), u"Печатать ещё раз"_s);
    QVERIFY(body(recent).contains(u"Этот файл уже отправлен на печать в "_s +
                                  now.addSecs(-300).toString(u"HH:mm"_s)));
    QVERIFY(body(recent).contains(u"\u26A0\uFE0F"_s));
    ViewerPrintDialog old(u"old.png"_s, u"png"_s, png({10, 10}), {});
    QCOMPARE(button(old, u"printGo"_s)->text(), u"Печатать"_s);
    // The key is made of name and extension, so the same name with another extension is a
    // different file and gets the plain button.
    ViewerPrintDialog otherExt(u"a.png"_s, u"jpg"_s, png({10, 10}), {});
    QCOMPARE(button(otherExt, u"printGo"_s)->text(), u"Печатать"_s);
}

void TestViewerPrint::notPrintableByCommandOpensInstead_data()
{
    QTest::addColumn<bool>("openSucceeds");
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<QString>("error");
    QTest::newRow("opened") << true << Stage::opened << QString();
    QTest::newRow("no program")
        << false << Stage::failed
        << u"На этом компьютере нет программы для файлов .xlsx. Скачайте файл и распечатайте "
           "его там, где такая программа есть."_s;
}

void TestViewerPrint::notPrintableByCommandOpensInstead()
{
    QFETCH(bool, openSucceeds);
    QFETCH(Stage, stage);
    QFETCH(QString, error);
    PrintDoubleScope scope;
    scope.platform->printAccepted = false;
    scope.platform->openSucceeds = openSucceeds;
    // The row's tag goes into the name, so the rows have separate keys in the print memory and one
    // can't change what the other sees.
    const QString name = u"Реестр %1.xlsx"_s.arg(QTest::currentDataTag());
    ViewerPrintDialog dialog(name, u"xlsx"_s, QByteArray("PK"), {});
    printWith(dialog);
    QCOMPARE(dialog.stage(), stage);
    QCOMPARE(dialog.errorText(), error);
    QCOMPARE(scope.platform->opened.size(), 1);
    // The program is chosen by the extension, so the temporary copy has to keep it.
    QVERIFY(scope.platform->opened.first().toLocalFile().endsWith(u".xlsx"_s));
    // Opening a file in another program is not printing. If it were remembered, the next attempt
    // would wrongly say that the file had been sent.
    QVERIFY(!PrintMemory::recentSend(PrintMemory::key(name, u"xlsx"_s)));
}

void TestViewerPrint::loaderWithoutBytesFails()
{
    PrintDoubleScope scope;
    int calls = 0;
    // With nullopt for the bytes the dialog has to call the loader, and a nullopt from the loader
    // means that the download failed. Exactly one call is expected, with no silent retry.
    ViewerPrintDialog dialog(u"d.png"_s, u"png"_s, std::nullopt,
                             [&calls]() -> QCoro::Task<std::optional<QByteArray>> {
                                 ++calls;
                                 co_return std::nullopt;
                             });
    printWith(dialog);
    QCOMPARE(calls, 1);
    QCOMPARE(dialog.stage(), Stage::failed);
    QCOMPARE(dialog.errorText(), u"Файл не загрузился. Проверьте связь и попробуйте снова."_s);
    QVERIFY(scope.platform->jobs.isEmpty());
}

void TestViewerPrint::cyrillicTextIsPrintedAsUtf8()
{
    PrintDoubleScope scope;
    ViewerPrintDialog dialog(u"заметка.txt"_s, u"TXT"_s, QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2"), {});
    printWith(dialog);
    QCOMPARE(dialog.stage(), Stage::sent);
    QCOMPARE(scope.platform->jobs.size(), 1);
    // Text goes through its own print call, not the one used for PDF files, and gets there already
    // converted with the mark in front.
    QCOMPARE(scope.platform->jobs.first().kind, u"text"_s);
    QCOMPARE(scope.platform->jobs.first().bytes, QByteArray("\xEF\xBB\xBF") + u"Привет"_s.toUtf8());
}

void TestViewerPrint::brokenPictureFails()
{
    PrintDoubleScope scope;
    ViewerPrintDialog dialog(u"broken.jpg"_s, u"jpg"_s, QByteArray("not a picture"), {});
    printWith(dialog);
    QCOMPARE(dialog.stage(), Stage::failed);
    // The picture must become a PDF before anything is sent, so the failure shows up in the dialog
    // and no job reaches the print system.
    QVERIFY(dialog.errorText().startsWith(u"Картинку не удалось подготовить к печати"_s));
    QVERIFY(scope.platform->jobs.isEmpty());
}

void TestViewerPrint::systemLayerEndsWithoutItsCommands_data()
{
    QTest::addColumn<QByteArray>("lp");     // the script of lp; empty for none
    QTest::addColumn<QByteArray>("lpstat"); // likewise
    QTest::addColumn<QString>("printer");
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<QString>("error");
    const QString notSent = u"Не удалось отправить файл на печать."_s;
    // Without lp and lpstat the printer line already says that the print system is missing, yet
    // the button still works and the attempt ends as failed.
    QTest::newRow("no print system")
        << QByteArray() << QByteArray()
        << u"не найден: на этом компьютере нет системы печати CUPS (команды lp)"_s << Stage::failed
        << notSent;
    QTest::newRow("lp refuses, no default")
        << QByteArray("exit 1") << QByteArray("echo 'no system default destination'")
        << u"принтер по умолчанию в системе печати CUPS"_s << Stage::failed << notSent;
    // The script kills its own shell, so lp ends by a signal and not with an exit code. That must
    // count as a failure too, and a failing lpstat is treated like one that names no default.
    QTest::newRow("lp cannot run") << QByteArray("kill -9 $$") << QByteArray("exit 1")
                                   << u"принтер по умолчанию в системе печати CUPS"_s << Stage::failed
                                   << notSent;
    QTest::newRow("printed") << QByteArray("exit 0")
                             << QByteArray("echo 'system default destination: Лазерный'") << u"«Лазерный»"_s
                             << Stage::sent << QString();
}

// The real layer on a machine whose print commands are missing or fail: the dialog names what printing uses
// here and every attempt ends with its result, at once.
void TestViewerPrint::systemLayerEndsWithoutItsCommands()
{
#ifdef Q_OS_WIN
    QSKIP("the layer runs PowerShell on Windows");
#endif
    QFETCH(QByteArray, lp);
    QFETCH(QByteArray, lpstat);
    QFETCH(QString, printer);
    QFETCH(Stage, stage);
    QFETCH(QString, error);
    // Null takes away any double, so the commands below really are started as processes.
    PrintPlatform::install(nullptr);
    StubPrograms programs;
    if (!lp.isEmpty())
        QVERIFY(programs.add(u"lp"_s, lp));
    if (!lpstat.isEmpty())
        QVERIFY(programs.add(u"lpstat"_s, lpstat));

    ViewerPrintDialog dialog(u"заметка.txt"_s, u"txt"_s, QByteArray("строка"), {});
    dialog.show();
    QTRY_VERIFY(!ViewerPrintDialog::TestSeam::printerText(dialog).startsWith(u"определяю"_s));
    QCOMPARE(ViewerPrintDialog::TestSeam::printerText(dialog), printer);
    QTest::mouseClick(button(dialog, u"printGo"_s), Qt::LeftButton);
    // This wait excludes only working, so it relies on the click having moved the stage on from
    // ask. If it had not, the comparison below would fail.
    QTRY_VERIFY(dialog.stage() != Stage::working);
    QCOMPARE(dialog.stage(), stage);
    QCOMPARE(dialog.errorText(), error);
    // The error is put into an HTML label, so its escaped form is the one to look for.
    QCOMPARE(body(dialog).contains(error.toHtmlEscaped()), true);
}

void TestViewerPrint::systemOpenerVerdict_data()
{
    QTest::addColumn<QByteArray>("opener"); // the script of xdg-open; empty for none
    QTest::addColumn<Stage>("stage");
    // This copies what xdg-open does when no program handles the type: a message on stderr and
    // exit code 3. The dialog has to go by that code, as the process itself started without
    // trouble.
    const QByteArray noProgram("echo 'xdg-open: no method available for opening' >&2; exit 3");
    QTest::newRow("no program for the type") << noProgram << Stage::failed;
    QTest::newRow("no opener") << QByteArray() << Stage::failed;
    QTest::newRow("opened") << QByteArray("exit 0") << Stage::opened;
}

// The real layer on a machine that cannot print a PDF by command: the file is opened only when the opener
// says it was, else the dialog names the missing program.
void TestViewerPrint::systemOpenerVerdict()
{
#ifdef Q_OS_WIN
    QSKIP("the shell answers on Windows");
#endif
    QFETCH(QByteArray, opener);
    QFETCH(Stage, stage);
    PrintPlatform::install(nullptr);
    StubPrograms programs;
    // lp refuses the PDF, and that sends the dialog on to the opener. A text file does not take
    // this way: in the test above a refused lp ends in failure at once.
    QVERIFY(programs.add(u"lp"_s, "exit 1"));
    if (!opener.isEmpty())
        QVERIFY(programs.add(u"xdg-open"_s, opener));

    // Each row gets its own file name from its tag, so no row depends on what an earlier one left
    // in the print memory.
    ViewerPrintDialog dialog(u"лист %1.pdf"_s.arg(QTest::currentDataTag()), u"pdf"_s, QByteArray("%PDF-1.4"),
                             {});
    printWith(dialog);
    QCOMPARE(dialog.stage(), stage);
    // A missing opener and one that finds no program must look the same to the user: a title
    // saying that nothing was printed and advice that names the extension.
    if (stage == Stage::failed) {
        QCOMPARE(dialog.findChild<QLabel *>(u"printTitle"_s)->text(), u"Не напечаталось"_s);
        QCOMPARE(dialog.errorText(), u"На этом компьютере нет программы для файлов .pdf. Скачайте файл и "
                                     u"распечатайте его там, где такая программа есть."_s);
    }
}

QTEST_MAIN(TestViewerPrint)
#include "tst_viewer_print.moc"
