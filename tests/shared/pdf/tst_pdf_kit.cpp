/*
 * Checks the building blocks shared by the PDF forms: where fonts are looked for and which file is
 * taken, the header and footers, and the time stamp. Font tests install copies of real fonts in a
 * temporary folder and delete some before calling _kit(), which reads the fonts that are left.
 * Layout tests build a document with that kit, save it and read the text back from the bytes, so
 * they judge the finished PDF and not the drawing calls.
 */
#include "pdf_font_double.h"
#include "pdf_text.h"
#include "shared/pdf/pdf_page_frame.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestPdfKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowsFolder_data();
    void windowsFolder();
    void readFirstSkipsMissing();
    void noFontRefusesTheDocument();
    void headerStartsBelowItsLines_data();
    void headerStartsBelowItsLines();
    void footersNumberEveryPage();
    void tahomaAloneMakesEveryFont();
    void stamp();
};

// An unset variable falls back to C:\Windows. The order of the names matters as the first readable
// file wins: Arial comes first and Tahoma last.
void TestPdfKit::windowsFolder_data()
{
    QTest::addColumn<QString>("windir");
    QTest::addColumn<QString>("firstRegular");
    QTest::addColumn<QString>("lastBold");
    QTest::newRow("unset") << QString() << u"C:\\Windows\\Fonts\\arial.ttf"_s
                           << u"C:\\Windows\\Fonts\\tahomabd.ttf"_s;
    QTest::newRow("set") << u"D:\\WIN"_s << u"D:\\WIN\\Fonts\\arial.ttf"_s
                         << u"D:\\WIN\\Fonts\\tahomabd.ttf"_s;
}

void TestPdfKit::windowsFolder()
{
    QFETCH(QString, windir);
    QFETCH(QString, firstRegular);
    QFETCH(QString, lastBold);
    const PdfFontPaths paths = windowsFontPaths(windir);
    QCOMPARE(paths.regular.size(), 3);
    QCOMPARE(paths.regular.first(), firstRegular);
    QVERIFY(paths.regular[1].endsWith(u"\\Fonts\\segoeui.ttf"_s));
    QVERIFY(paths.bold[1].endsWith(u"\\Fonts\\segoeuib.ttf"_s));
    QCOMPARE(paths.bold.last(), lastBold);
}

// The candidates are a missing file, a folder and a real file: the first two must be passed over
// without an error. When nothing can be read the result is nullopt, which stays distinct from an
// empty file.
void TestPdfKit::readFirstSkipsMissing()
{
    QTemporaryDir dir;
    QFile second(dir.filePath(u"b"_s));
    QVERIFY(second.open(QIODevice::WriteOnly));
    second.write("second");
    second.close();
    QCOMPARE(_readFirst({dir.filePath(u"a"_s), dir.path(), second.fileName()}), QByteArray("second"));
    QCOMPARE(_readFirst({dir.filePath(u"a"_s)}), std::nullopt);
}

void TestPdfKit::noFontRefusesTheDocument()
{
    // No bold names are given, so once the regular copies are deleted there is nothing to fall
    // back on.
    PdfFontDouble fonts({u"arial.ttf"_s, u"tahoma.ttf"_s});
    for (const QString &path : PdfFonts::current().regular)
        QVERIFY(QFile::remove(path));
    try {
        _kit();
        // Reached only if _kit() did not throw.
        QFAIL("a kit without a font");
    } catch (const CutPdfException &error) {
        QCOMPARE(error.toString(),
                 u"Не найден шрифт Arial в Windows — бланк без него напечатался бы без русских букв."_s);
    }
}

void TestPdfKit::headerStartsBelowItsLines_data()
{
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<int>("top");
    QTest::newRow("no subtitle") << QString() << u"Иванов"_s << 72;
    // The subtitle takes a line of its own, which moves the start of the content down by 14, from
    // 72 to 86.
    QTest::newRow("subtitle") << u"Архив: заказ.zip"_s << QString() << 86;
}

void TestPdfKit::headerStartsBelowItsLines()
{
    QFETCH(QString, subtitle);
    QFETCH(QString, operatorName);
    QFETCH(int, top);
    const Kit kit = _kit();
    QVERIFY(kit.logo);
    PdfDocument document(QPageLayout::Portrait, 32);
    PdfPage &page = document.addPage();
    // A4 is 595 by 842 points, and a margin of 32 on each side leaves 531 by 778.
    QCOMPARE(document.clientSize(), QSizeF(531, 778));
    QCOMPARE(_header(page, document.clientSize(), kit, u"Расчёт металла"_s, subtitle, operatorName),
             qreal(top));
    const QString text = pdfPageTexts(document.save()).value(0);
    QVERIFY2(text.contains(u"Рассчитано в КВИЛМО-2"_s), qPrintable(text));
    QVERIFY(text.contains(u"Расчёт металла"_s));
    QVERIFY(subtitle.isEmpty() || text.contains(subtitle));
    // The operator follows the stamp after a middle dot; without one the stamp stands alone.
    QCOMPARE(text.contains(u"·"_s), !operatorName.isEmpty());
}

void TestPdfKit::footersNumberEveryPage()
{
    const Kit kit = _kit();
    PdfDocument document(QPageLayout::Landscape, 28);
    QCOMPARE(document.clientSize(), QSizeF(786, 539));
    for (int i = 0; i < 3; ++i)
        document.addPage().text(QRectF(0, 100, 300, 14), u"страница"_s, kit.textFont, PdfColors::_ink);
    // Called after the last page is added, since each footer states the total: the first page
    // reads 1 of 3.
    _footers(document, kit, u"Папка: /заказы/17"_s);
    const QStringList pages = pdfPageTexts(document.save());
    QCOMPARE(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(pages[i].contains(u"Стр. %1 из 3"_s.arg(i + 1)), qPrintable(pages[i]));
        QVERIFY(pages[i].contains(u"Папка: /заказы/17"_s));
    }
}

void TestPdfKit::tahomaAloneMakesEveryFont()
{
    // The lists keep the order of the names, so deleting regular 0 and 1 leaves Tahoma, and
    // deleting bold 0 leaves no bold file at all.
    PdfFontDouble fonts({u"arial.ttf"_s, u"segoeui.ttf"_s, u"tahoma.ttf"_s}, {u"arialbd.ttf"_s});
    PdfFontPaths paths = PdfFonts::current();
    QFile::remove(paths.regular[0]);
    QFile::remove(paths.regular[1]);
    QFile::remove(paths.bold[0]);
    const Kit kit = _kit();
    // The regular file serves as bold at its own weight.
    QCOMPARE(kit.titleFont.family(), kit.textFont.family());
    // If the title asked for a heavier weight than its file has, Qt could thicken the glyphs
    // artificially.
    QCOMPARE(kit.titleFont.weight(), kit.textFont.weight());
    QCOMPARE(kit.titleFont.pointSizeF(), 15.0);
    QCOMPARE(kit.headFont.pointSizeF(), 11.0);
    QCOMPARE(kit.textBoldFont.pointSizeF(), 9.5);
    QCOMPARE(kit.smallFont.pointSizeF(), 8.0);
    PdfDocument document(QPageLayout::Portrait, 32);
    _header(document.addPage(), document.clientSize(), kit, u"Заголовок"_s, u"подзаголовок"_s, u"оператор"_s);
    const QByteArray pdf = document.save();
    QVERIFY(pdfPageTexts(pdf).value(0).contains(u"Заголовок"_s));
    const QStringList embedded = pdfEmbeddedFonts(pdf);
    // The loop below would pass on an empty list, so this check has to come first.
    QVERIFY2(!embedded.isEmpty(), "fonts are embedded");
    for (const QString &name : embedded)
        QVERIFY2(name.contains(u"DejaVu"_s) && !name.contains(u"Bold"_s), qPrintable(name));
}

void TestPdfKit::stamp()
{
    // Day, month and hour are padded to two digits: 5 March, 9:07 gives 05.03 and 09:07.
    QCOMPARE(pdfStamp(QDateTime(QDate(2026, 3, 5), QTime(9, 7))), u"05.03.2026 09:07"_s);
}

QTEST_MAIN(TestPdfKit)
#include "tst_pdf_kit.moc"
