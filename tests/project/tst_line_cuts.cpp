#include "support/source_lines.h"
#include "support/test_data.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The one source that cuts a line to a width itself; everything else goes through it, which first cuts the
// line to what a line can show.
const auto kLineCutter = u"core/ui/plain_text.cpp"_s;

// "file:line" of every call of the font measure's own cut outside the one place.
QStringList ownCuts(const QString &srcDir)
{
    QStringList found;
    forEachSourceLine(
        srcDir, [](const QString &relative) { return relative == kLineCutter; },
        [&found](const QString &relative, int number, const QByteArray &line) {
            if (line.contains(".elidedText("))
                found << u"%1:%2"_s.arg(relative).arg(number);
        });
    found.sort();
    return found;
}

} // namespace

// A line of the server's text may be a megabyte long; measured whole to cut it, it stops the window for
// seconds. So no source cuts a line with the font measure itself.
class LineCutsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyCutGoesThroughTheLineCutter()
    {
        const QString src = testDataPath(u"../src"_s);
        QVERIFY2(QFileInfo::exists(src + u'/' + kLineCutter), "src/ not found beside the tests");
        const QStringList found = ownCuts(src);
        QVERIFY2(found.isEmpty(), qPrintable(u"cut with elidedLine() instead:\n"_s + found.join(u'\n')));
    }

    void plantedCutIsReported()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(u"hr"_s));
        QFile file(dir.filePath(u"hr/a.cpp"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("// name\nname = metrics.elidedText(fio, Qt::ElideRight, 80);\n");
        file.close();
        QCOMPARE(ownCuts(dir.path()), QStringList{u"hr/a.cpp:2"_s});
    }
};

QTEST_MAIN(LineCutsTest)
#include "tst_line_cuts.moc"
