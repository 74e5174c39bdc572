/*
 * Builds small archives and folders on disk and checks how drawings are taken from them and turned
 * into intake rows. _extractZip yields a ZipDxf whose lists of names, contents and too-large flags
 * run in parallel; parseDxfEntries turns these into ParsedFile rows, and parseDxfBatch does the
 * same for files on disk. An archive that can't be used as a whole raises ZipFailure, while
 * trouble with a single entry stays with that entry. The archives are written to a temporary
 * folder shared by the tests.
 */
#include "cutting/nest_intake_read.h"
#include "cutting/nest_zip.h"
#include "shared/dxf/dxf_text.h"
#include "zip_builder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using ZipBuilder::Entry;
using ZipBuilder::zipOf;

using Entries = QList<Entry>;
Q_DECLARE_METATYPE(Entries)

namespace {

// A minimal valid drawing, one line from (0, 0) to (5, 5), used wherever the contents matter only
// as something to recognise.
const QByteArray kLine = DxfText::entities(u"0 LINE 10 0 20 0 11 5 21 5"_s);

// An archive whose level n holds "bn.dxf" and, down to `levels`, the archive of the next level.
QByteArray nested(int level, int levels)
{
    Entries entries{{"b" + QByteArray::number(level) + ".dxf", kLine}};
    // Recursion ends at the last level, which holds just its drawing: nested(1, 6) gives b1.dxf
    // and l2.zip, and so on down to b6.dxf.
    if (level < levels)
        entries.append({"l" + QByteArray::number(level + 1) + ".zip", nested(level + 1, levels)});
    return zipOf(entries);
}

} // namespace

class TestNestZip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void walk_data();
    void walk();
    void failures_data();
    void failures();
    void entryInflatingPastTheCap();
    void entryNames_data();
    void entryNames();
    void rows_data();
    void rows();
    void findDxf();

private:
    // Writes the bytes into the temporary folder and returns the path for the reader under test.
    QString file(const QString &name, const QByteArray &bytes)
    {
        return ZipBuilder::write(m_dir.filePath(name), bytes);
    }

    // Removed with its contents when the test object is destroyed, so paths from file() hold for
    // the whole run.
    QTemporaryDir m_dir;
};

void TestNestZip::walk_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("nested");
    const QByteArray inner = zipOf({{u"с4к1.dxf"_s.toUtf8(), kLine}});
    // The folder entry and the text file yield no name. A drawing in an inner archive is named by
    // the archive's own path, then a slash, then its path inside.
    QTest::newRow("folders and an inner archive")
        << Entries{{u"заказ/"_s.toUtf8(), {}},
                   {u"заказ/лазер/с2к4.dxf"_s.toUtf8(), kLine},
                   {u"заказ/плазма/детали.zip"_s.toUtf8(), inner},
                   {"readme.txt", "x"}}
        << QStringList{u"заказ/лазер/с2к4.dxf"_s, u"заказ/плазма/детали.zip/с4к1.dxf"_s} << 1;
    QStringList levels{u"b0.dxf"_s};
    QString prefix;
    // Builds the expected paths by lengthening the prefix: level 2 gives l1.zip/l2.zip/b2.dxf. The
    // loop stops at 5, so b6.dxf must be absent and the nested count is 5.
    for (int level = 1; level <= 5; ++level) {
        prefix += u"l%1.zip/"_s.arg(level);
        levels << prefix + u"b%1.dxf"_s.arg(level);
    }
    // The archive of level 6 stays shut.
    QTest::newRow("six levels deep") << Entries{{"b0.dxf", kLine}, {"l1.zip", nested(1, 6)}} << levels << 5;
    // One unreadable inner archive must not cost the user the other drawings. The second entry
    // shows that the extension is matched in any case.
    QTest::newRow("broken inner archive is skipped, uncounted")
        << Entries{{"bad.zip", "PK\x03\x04 broken"}, {"A.DXF", kLine}} << QStringList{u"A.DXF"_s} << 0;
    // A folder named like an inner archive gives the same path twice; the intake keeps both.
    QTest::newRow("same path twice") << Entries{{"x.zip/a.dxf", kLine}, {"x.zip", zipOf({{"a.dxf", kLine}})}}
                                     << QStringList{u"x.zip/a.dxf"_s, u"x.zip/a.dxf"_s} << 1;
}

void TestNestZip::walk()
{
    QFETCH(Entries, entries);
    QFETCH(QStringList, names);
    QFETCH(int, nested);
    const ZipDxf zip = _extractZip(file(u"walk.zip"_s, zipOf(entries)));
    QCOMPARE(zip.names, names);
    QCOMPARE(zip.bytes.size(), names.size());
    // In each row the first drawing found holds kLine; value(0) gives an empty array instead of
    // asserting when nothing was found.
    QCOMPARE(zip.bytes.value(0), kLine);
    QCOMPARE(zip.nested, nested);
}

void TestNestZip::failures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("tooLarge");
    // The length is passed explicitly because the bytes contain a zero, at which a plain C string
    // would end.
    QTest::newRow("RAR renamed .zip")
        << QByteArray("Rar!\x1a\x07\x01\x00\x33\x92\xb5\xe5\x0a\x01\x05\x06", 16) << false;
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("100001 entries") << ZipBuilder::emptyEntries(100'001) << true;
}

void TestNestZip::failures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, tooLarge);
    // Extraction has to throw, so reaching QFAIL means it returned normally. Kinds other than
    // TooLarge are not told apart.
    try {
        _extractZip(file(u"failing.zip"_s, bytes));
        QFAIL("no failure");
    } catch (const ZipFailure &failure) {
        QCOMPARE(failure.kind == ZipFailure::Kind::TooLarge, tooLarge);
    }
}

void TestNestZip::entryInflatingPastTheCap()
{
    // Spaces compress a thousandfold: the archive is small, its drawing one byte above the cap.
    const QByteArray huge(NestZip::kMaxDrawingBytes + 1, ' ');
    const QString path = file(u"bomb.zip"_s, zipOf({{"big.dxf", huge}, {"small.dxf", kLine}}, 1));
    // Shift binds tighter than comparison, so the limit is 2 · 2^20 = 2097152 bytes.
    QVERIFY(QFileInfo(path).size() < 2 << 20);
    const ZipDxf zip = _extractZip(path);
    // The oversized drawing keeps its place with empty contents and a raised flag, so the lists
    // stay aligned and the next drawing is read as usual.
    QCOMPARE(zip.names, (QStringList{u"big.dxf"_s, u"small.dxf"_s}));
    QCOMPARE(zip.tooLarge, (QList<bool>{true, false}));
    QVERIFY(zip.bytes[0].isEmpty());
    // The flags must be passed on: the contents are already empty, and the flag is what says why.
    const QList<ParsedFile> rows = parseDxfEntries(zip.names, zip.bytes, zip.tooLarge);
    QCOMPARE(rows[0].error, u"Чертёж слишком велик: файл больше 256 МБ."_s);
    QVERIFY(!rows[0].geometry);
    QVERIFY(rows[1].geometry && !rows[1].error);
}

void TestNestZip::entryNames_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("shown");
    // The encoding has to be worked out from the name as a whole: byte AB stands for a letter in
    // this row, but for an opening quote in the next.
    QTest::newRow("code page 866") << QByteArray("\xA4\xA5\xE2\xA0\xAB\xEC \xF0.dxf") << u"деталь Ё.dxf"_s;
    // The quotes come out as underscores here, while the UTF-8 row below keeps them.
    QTest::newRow("Windows-1251 with quotes")
        << QByteArray("\xAB\xE4\xE5\xF2\xE0\xEB\xFC\xBB \xA8.dxf") << u"_деталь_ Ё.dxf"_s;
    QTest::newRow("UTF-8") << u"деталь «1».dxf"_s.toUtf8() << u"деталь «1».dxf"_s;
    QTest::newRow("ASCII") << QByteArray("part.dxf") << u"part.dxf"_s;
}

void TestNestZip::entryNames()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, shown);
    const ZipDxf zip = _extractZip(file(u"names.zip"_s, zipOf({{raw, kLine}})));
    QCOMPARE(zip.names, QStringList{shown});
}

void TestNestZip::rows_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("geometry");
    QTest::newRow("drawing") << kLine << QString() << true;
    QTest::newRow("text file") << QByteArray("просто текст") << u"Файл не похож на DXF"_s << false;
    // An error does not rule out geometry: the drawing was read but has nothing to cut. The text
    // file above has an error and no geometry.
    QTest::newRow("pairs without contours")
        << DxfText::entities(u"0 TEXT 1 x"_s) << u"В файле нет контуров для резки"_s << true;
}

void TestNestZip::rows()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(bool, geometry);
    // Thickness 2.5 and quantity 3 come from this name, with a decimal comma; the contents mention
    // neither, so they are expected even in rows with an error.
    const QString path = file(u"с2,5к3.dxf"_s, bytes);
    const QList<ParsedFile> fromFiles = parseDxfBatch({path}, readDrawingFile);
    const QList<ParsedFile> fromEntries = parseDxfEntries({u"заказ/с2,5к3.dxf"_s}, {bytes});
    // The same bytes must give the same row from disk and from memory. A missing error is read as
    // an empty string, matching the first row.
    for (const ParsedFile &row : {fromFiles.value(0), fromEntries.value(0)}) {
        QCOMPARE(row.name, u"с2,5к3.dxf"_s);
        QCOMPARE(row.error.value_or(QString()), error);
        QCOMPARE(bool(row.geometry), geometry);
        QCOMPARE(row.thickness.value_or(0), 2.5);
        QCOMPARE(row.quantity.value_or(0), 3);
    }
    // The key keeps the full path, on disk or within the archive, whereas the name above is its
    // last component.
    QCOMPARE(fromFiles[0].key, path);
    QCOMPARE(fromEntries[0].key, u"заказ/с2,5к3.dxf"_s);
}

void TestNestZip::findDxf()
{
    // A folder of its own, so files left in m_dir by other tests can't appear in the result.
    QTemporaryDir root;
    QDir dir(root.path());
    dir.mkpath(u"sub/deeper"_s);
    for (const QString &name : {u"b.dxf"_s, u"A.DXF"_s, u"c.txt"_s, u"sub/deeper/d.Dxf"_s})
        ZipBuilder::write(dir.filePath(name), kLine);
    QFile::link(dir.filePath(u"b.dxf"_s), dir.filePath(u"link.dxf"_s));
    // Links are not followed: otherwise d.Dxf would be listed a second time under linked, and
    // b.dxf again as link.dxf.
    QFile::link(dir.filePath(u"sub"_s), dir.filePath(u"linked"_s));
    QCOMPARE(_findDxf(root.path()), (QStringList{dir.filePath(u"A.DXF"_s), dir.filePath(u"b.dxf"_s),
                                                 dir.filePath(u"sub/deeper/d.Dxf"_s)}));
    // A folder that does not exist gives an empty list, not a failure.
    QCOMPARE(_findDxf(dir.filePath(u"missing"_s)), QStringList());
}

QTEST_GUILESS_MAIN(TestNestZip)
#include "tst_nest_zip.moc"
