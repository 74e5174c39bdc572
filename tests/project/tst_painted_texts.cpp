#include "support/source_calls.h"
#include "support/test_data.h"

#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The sources that may call QPainter::drawText themselves, and why.
const QList<AllowedSource> kAllowed{
    {u"core/ui/cell_paint.cpp"_s, u"the one painter of texts: the cell rule, and the marks no data widens"_s},
    {u"core/ui/column_caption.cpp"_s, u"a column's caption, drawn itself only once measured whole on its "
                                      u"line or its two; one that is not whole "
                                      u"goes through the cell rule and is told"_s},
    {u"core/ui/shaped_texts.cpp"_s,
     u"a painted list's texts shaped once and cut by the cell rule itself, which tells what it leaves out"_s},
    {u"shared/pdf/pdf_document.cpp"_s,
     u"a page of the program's own PDFs: it clips each text to the box its caller laid out, and is printed"_s},
};

QStringList rawDrawings(const QString &srcDir)
{
    return callsOutside(srcDir, "drawText(", kAllowed);
}

} // namespace

// A painter's drawText shows a text whole however wide it is: a figure or an identifier too wide for its
// room runs under its neighbour or off the card, and the look check, which hears only what the cell rule
// leaves out, never sees it. So every painted text goes through core/ui/cell_paint.h.
class PaintedTextsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyPaintedTextGoesThroughTheCellRule()
    {
        const QString src = testDataPath(u"../src"_s);
        const QStringList gone = goneSources(src, kAllowed);
        QVERIFY2(gone.isEmpty(),
                 qPrintable(u"allowed source gone, take it off the list: "_s + gone.join(u", ")));
        const QStringList found = rawDrawings(src);
        QVERIFY2(found.isEmpty(),
                 qPrintable(u"draw with drawCellText() or drawMark() (core/ui/cell_paint.h) instead:\n"_s +
                            found.join(u'\n')));
    }

    void plantedDrawingIsReported()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(u"hr"_s));
        QFile file(dir.filePath(u"hr/a.cpp"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("// p.drawText(box, 0, fio) in a comment\n"
                   "p->drawText(box, Qt::AlignLeft, fio);\n"
                   "drawCellText(p, box, 0, fio); // not drawText(\n"
                   "    painter.drawText(QPointF(0, 10), number);\n");
        file.close();
        QCOMPARE(rawDrawings(dir.path()), (QStringList{u"hr/a.cpp:2"_s, u"hr/a.cpp:4"_s}));
    }
};

QTEST_MAIN(PaintedTextsTest)
#include "tst_painted_texts.moc"
