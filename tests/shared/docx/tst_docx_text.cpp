#include "shared/docx/docx_text.h"
#include "support/zip_writer.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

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
};

void TestDocxText::paragraphs_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("runs joined") << QByteArray(
                                        "<w:p><w:r><w:t>Дого</w:t></w:r><w:r><w:t xml:space=\"preserve\">вор "
                                        "</w:t></w:r></w:p><w:p/>")
                                 << QStringList{u"Договор "_s, QString()};
    QTest::newRow("tabs and breaks, not tab stops")
        << QByteArray("<w:p><w:pPr><w:tabs><w:tab w:val=\"left\"/></w:tabs></w:pPr><w:r><w:t>a</w:t><w:tab/>"
                      "<w:t>b</w:t><w:br/><w:t>c</w:t></w:r></w:p>")
        << QStringList{u"a\tb\nc"_s};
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
    QCOMPARE(Docx::readParagraphs(docx(body)), std::optional<QStringList>(expected));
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

QTEST_MAIN(TestDocxText)
#include "tst_docx_text.moc"
