#include "support/test_data.h"

#include <QDirIterator>
#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The sources whose delegates may take a click themselves, and why.
struct Allowed
{
    QString path;
    QString why;
};
const QList<Allowed> kAllowed{
    {u"core/ui/keys/row_actions.h"_s, u"the one place a painted row takes its clicks"_s},
    {u"core/ui/keys/row_actions.cpp"_s, u"the one place a painted row takes its clicks"_s},
    {u"hr/hr_tab_plan_model.h"_s,
     u"the right button taps a planned day, day off first; the left goes through the row's actions"_s},
    {u"hr/hr_tab_plan_model.cpp"_s,
     u"the right button taps a planned day, day off first; the left goes through the row's actions"_s},
};

// "file:line" of every delegate's own editorEvent outside the allowed sources; comments are skipped.
QStringList ownClicks(const QString &srcDir)
{
    QStringList found;
    QDirIterator it(srcDir, {u"*.h"_s, u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(srcDir).relativeFilePath(path);
        if (std::any_of(kAllowed.cbegin(), kAllowed.cend(),
                        [&](const Allowed &allowed) { return allowed.path == relative; }))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        int number = 0;
        while (!file.atEnd()) {
            ++number;
            const QByteArray line = file.readLine().trimmed();
            if (line.startsWith("//"))
                continue;
            const qsizetype at = line.indexOf("editorEvent(");
            if (at >= 0 && line.left(at).indexOf("//") < 0)
                found << u"%1:%2"_s.arg(relative).arg(number);
        }
    }
    found.sort();
    return found;
}

} // namespace

// A delegate that hit-tests a click itself acts on a spot the keyboard never reaches, and the look check
// sees it only where it shows the hand. A painted row declares its actions to RowActionsDelegate
// (core/ui/keys/row_actions.h), which gives the click and the keys the same spots.
class PaintedClicksTest : public QObject
{
    Q_OBJECT

private slots:
    void everyPaintedClickIsARowAction()
    {
        const QString src = testDataPath(u"../src"_s);
        for (const Allowed &allowed : kAllowed)
            QVERIFY2(QFileInfo::exists(src + u'/' + allowed.path),
                     qPrintable(u"allowed source gone, take it off the list: "_s + allowed.path));
        const QStringList found = ownClicks(src);
        QVERIFY2(
            found.isEmpty(),
            qPrintable(u"declare the row's actions to RowActionsDelegate (core/ui/keys/row_actions.h):\n"_s +
                       found.join(u'\n')));
    }

    void plantedClickIsReported()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(u"hr"_s));
        QFile file(dir.filePath(u"hr/a.cpp"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("// editorEvent( in a comment\n"
                   "bool CardDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,\n"
                   "paintRow(p, option, index); // not editorEvent(\n"
                   "    bool editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &,\n");
        file.close();
        QCOMPARE(ownClicks(dir.path()), (QStringList{u"hr/a.cpp:2"_s, u"hr/a.cpp:4"_s}));
    }
};

QTEST_MAIN(PaintedClicksTest)
#include "tst_painted_clicks.moc"
