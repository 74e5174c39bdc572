/*
 * Builds small DOCX archives in memory and checks what Docx::readParagraphs makes of them. Helpers
 * wrap a body into word/document.xml and zip it, and the data functions supply such bodies or
 * whole byte arrays. Three outcomes are kept apart: a text read whole, a text cut at a limit but
 * still returned, and bytes that give no result.
 */
#include "shared/docx/docx_text.h"
#include "support/zip_writer.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The body goes in as it is, so callers pass ready XML.
QByteArray document(const QByteArray &body)
{
    return "<w:document xmlns:w=\"w\"><w:body>" + body + "</w:body></w:document>";
}

QByteArray docx(const QByteArray &body)
{
    return zipArchive({{"[Content_Types].xml", "<Types/>", {}}, {"word/document.xml", document(body), {}}});
}

} // namespace

class TestDocxText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paragraphs_data();
    void paragraphs();
    void unreadable_data();
    void unreadable();
    void cut_data();
    void cut();
    void bodyTooLargeIsNotRead();
};

void TestDocxText::paragraphs_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");

    // The space at the end of the preserved run must survive, and the empty w:p still counts as a
    // paragraph, an empty string.
    QTest::newRow("runs joined") << QByteArray(
                                        "<w:p><w:r><w:t>Дого</w:t></w:r><w:r><w:t xml:space=\"preserve\">вор "
                                        "</w:t></w:r></w:p><w:p/>")
                                 << QStringList{u"Договор "_s, QString()};
    QTest::newRow("tabs and breaks, not tab stops")
        << QByteArray("<w:p><w:pPr><w:tabs><w:tab w:val=\"left\"/></w:tabs></w:pPr><w:r><w:t>a</w:t><w:tab/>"
                      "<w:t>b</w:t><w:br/><w:t>c</w:t></w:r></w:p>")
        << QStringList{u"a\tb\nc"_s};
    // Each row becomes one paragraph: tabs join the cells and a space joins the paragraphs inside
    // a cell. The empty first cell of the second row still gives its tab, so 5 stays in the second
    // column.
    QTest::newRow("table rows")
        << QByteArray(
               "<w:p><w:r><w:t>до</w:t></w:r></w:p><w:tbl><w:tr><w:tc><w:p><w:r><w:t>Товар</w:t></w:r></w:p>"
               "</w:tc><w:tc><w:p><w:r><w:t>Цена</w:t></w:r></w:p><w:p><w:r><w:t>₽</w:t></w:r></w:p></"
               "w:tc>"
               "</w:tr><w:tr><w:tc><w:p/></w:tc><w:tc><w:p><w:r><w:t>5</w:t></w:r></w:p></w:tc></w:tr></"
               "w:tbl>"
               "<w:p><w:r><w:t>после</w:t></w:r></w:p>")
        << QStringList{u"до"_s, u"Товар\tЦена ₽"_s, u"\t5"_s, u"после"_s};
}

void TestDocxText::paragraphs()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    const auto read = Docx::readParagraphs(docx(body));
    QVERIFY(read);
    QCOMPARE(read->paragraphs, expected);
    QVERIFY(!read->cut);
}

void TestDocxText::unreadable_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("old doc") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(512, '\0');
    QTest::newRow("no document.xml") << zipArchive({{"word/styles.xml", "<w:styles/>", {}}});
    QTest::newRow("broken xml") << zipArchive({{"word/document.xml", "<w:document><w:body><w:p>", {}}});
    QTest::newRow("empty") << QByteArray();
}

void TestDocxText::unreadable()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!Docx::readParagraphs(bytes));
}

void TestDocxText::cut_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<int>>("lengths"); // of the first and the last paragraph kept
    QTest::addColumn<int>("count");

    const int limit = int(Docx::kMaxCharacters);
    QByteArray empties;
    for (int i = 0; i < 4'000'000; ++i)
        empties += "<w:p/>";
    QTest::newRow("four million empty paragraphs")
        << empties << QList<int>{0, 0} << int(Docx::kMaxParagraphs);
    QByteArray exact;
    for (int i = 0; i < Docx::kMaxParagraphs; ++i)
        exact += "<w:p/>";
    // The paragraph limit is already full when the text comes, so x is dropped and the last
    // paragraph kept has length 0.
    QTest::newRow("one paragraph past the limit")
        << exact + "<w:p><w:r><w:t>x</w:t></w:r></w:p>" << QList<int>{0, 0} << int(Docx::kMaxParagraphs);
    // The first paragraph fits whole, the second gets the limit less 600,000 characters, and the
    // third is dropped. The row therefore needs a limit above 600,000 and of at most 1,200,000.
    const QByteArray long600k = "<w:p><w:r><w:t>" + QByteArray(600'000, 'a') + "</w:t></w:r></w:p>";
    QTest::newRow("characters past the limit")
        << long600k + long600k + long600k << QList<int>{600'000, limit - 600'000} << 2;
    QTest::newRow("one run longer than the limit")
        << "<w:p><w:r><w:t>" + QByteArray(limit + 500'000, 'b') + "</w:t></w:r></w:p>"
        << QList<int>{limit, limit} << 1;
    // Empty cells add only the tabs between them: limit + 10 cells would give limit + 9 tabs, so
    // the row is cut to exactly limit characters.
    QByteArray cells = "<w:tbl><w:tr>";
    for (int i = 0; i < limit + 10; ++i)
        cells += "<w:tc/>";
    QTest::newRow("row of countless empty cells")
        << cells + "</w:tr></w:tbl>" << QList<int>{limit, limit} << 1;
}

void TestDocxText::cut()
{
    QFETCH(QByteArray, body);
    QFETCH(QList<int>, lengths);
    QFETCH(int, count);
    const auto read = Docx::readParagraphs(docx(body));
    QVERIFY(read);
    QVERIFY(read->cut);
    // Checked before the lengths, because constFirst() and constLast() need a list that is not
    // empty.
    QCOMPARE(read->paragraphs.size(), count);
    QCOMPARE(read->paragraphs.constFirst().size(), lengths[0]);
    QCOMPARE(read->paragraphs.constLast().size(), lengths[1]);
}

void TestDocxText::bodyTooLargeIsNotRead()
{
    // The spaces follow the closing tag, so the XML stays well-formed and its size alone decides.
    // The result is an empty text marked as cut, not a failure.
    const QByteArray body = document("<w:p/>") + QByteArray(Docx::kMaxBodyBytes, ' ');
    const auto read = Docx::readParagraphs(zipArchive({{"word/document.xml", body, {}}}));
    QVERIFY(read);
    QVERIFY(read->cut);
    QVERIFY(read->paragraphs.isEmpty());
}

QTEST_MAIN(TestDocxText)
#include "tst_docx_text.moc"
