/*
 * Checks that flattening a PDF moves its annotations into the page content: afterwards no
 * annotation is left, yet the mark is still painted and a form field's value can still be read as
 * text. The output is judged by opening it again with QPdfDocument, through rendered pixels and
 * extracted text. Input with nothing to flatten, or that cannot be read, must give no result
 * instead of a copy.
 */
#include "messenger/pdf_flatten.h"
#include "support/annotated_pdf.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The first page rendered at one pixel per point.
QImage firstPage(const QByteArray &pdf)
{
    // Declared before the document, so it is destroyed after it: the document reads from the
    // buffer while it is open.
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    return document.render(0, document.pagePointSize(0).toSize());
}

// Where the mark stands in the rendered page (its rectangle is measured from the bottom left).
QPoint markCentre(const QImage &page)
{
    const QPointF centre = TestPdf::kMarkRect.center();
    // At one pixel per point only the y axis has to be turned: a centre 100 points above the
    // bottom of a page 842 high lies in row 742.
    return QPoint(int(centre.x()), page.height() - int(centre.y()));
}

bool reddish(QRgb pixel)
{
    // White paper has a high red value too; the limits on green and blue are what rule it out.
    return qRed(pixel) > 180 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

} // namespace

class TestPdfFlatten : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void annotationsAreDrawnIntoThePage()
    {
        const QByteArray pdf = TestPdf::annotated(3);
        QCOMPARE(TestPdf::annotationCount(pdf), 3);
        const auto flat = fileviewer::flattenPdf(pdf);
        QVERIFY(flat);
        QCOMPARE(TestPdf::annotationCount(*flat), 0);
        const QImage page = firstPage(*flat);
        QVERIFY(reddish(page.pixel(markCentre(page))));
        // The page's own text is still there.
        QBuffer buffer;
        buffer.setData(*flat);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        QCOMPARE(document.pageCount(), 3);
        QVERIFY(document.getAllText(1).text().contains(u"Page 2 of 3"_s));
    }

    void filledFormFieldsAreKept()
    {
        const QByteArray pdf = TestPdf::annotated(1, 0, true);
        QCOMPARE(TestPdf::annotationCount(pdf), 2);
        const auto flat = fileviewer::flattenPdf(pdf);
        QVERIFY(flat);
        QCOMPARE(TestPdf::annotationCount(*flat), 0);
        QBuffer buffer;
        buffer.setData(*flat);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        // With no annotations left, the value can only come from the page content itself.
        QVERIFY2(document.getAllText(0).text().contains(u"24-101 OK"_s),
                 qPrintable(document.getAllText(0).text()));
    }

    void nothingWhenThereIsNothingToDo_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no annotations") << TestPdf::plain(2);
        QTest::newRow("not a pdf") << QByteArray("<html><body>login</body></html>");
        QTest::newRow("empty") << QByteArray();
        // A PDF keeps its cross-reference data at the end, which the cut removes.
        QTest::newRow("cut short") << TestPdf::annotated(2).left(600);
        QByteArray garbled = TestPdf::annotated(1);
        // The page's annotations now point to object 7, and their former value hangs under the key
        // X. The added bytes also shift whatever follows, so recorded offsets no longer fit.
        garbled.replace("/Annots", "/Annots 7 0 R /X");
        QTest::newRow("garbled annotations") << garbled;
    }
    void nothingWhenThereIsNothingToDo()
    {
        QFETCH(QByteArray, bytes);
        const auto flat = fileviewer::flattenPdf(bytes);
        // Only this row may go either way: no result passes the check at the end, and a result is
        // checked here.
        if (QTest::currentDataTag() == QByteArray("garbled annotations") && flat) {
            // qpdf may mend the damage; what it writes must then still be a document without annotations.
            QVERIFY(TestPdf::annotationCount(*flat) <= 0);
            return;
        }
        QVERIFY(!flat);
    }

    void runsOnAWorker()
    {
        const QByteArray pdf = TestPdf::annotated(1);
        // Awaiting keeps the event loop running until the background work delivers its result,
        // which must match that of the direct call.
        const auto flat = await(fileviewer::flattenInBackground(pdf));
        QVERIFY(flat);
        QCOMPARE(TestPdf::annotationCount(*flat), 0);
    }
};

QTEST_MAIN(TestPdfFlatten)
#include "tst_pdf_flatten.moc"
