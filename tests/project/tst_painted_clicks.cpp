#include "support/source_calls.h"
#include "support/test_data.h"

#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The sources whose delegates may take a click themselves, and why.
const QList<AllowedSource> kAllowed{
    {u"core/ui/keys/row_actions.h"_s, u"the one place a painted row takes its clicks"_s},
    {u"core/ui/keys/row_actions.cpp"_s, u"the one place a painted row takes its clicks"_s},
};

// The sources that may read the right button themselves, and why.
const QList<AllowedSource> kRightButtonAllowed{
    {u"core/ui/keys/row_actions.cpp"_s, u"a painted row's second action, run by the menu key as well"_s},
    {u"procurement/supply_screen.cpp"_s,
     u"keeps the press of a right click from choosing the row; the menu opens by customContextMenuRequested, "
     "which the menu key and Shift+F10 reach"_s},
};

QStringList ownClicks(const QString &srcDir)
{
    return callsOutside(srcDir, "editorEvent(", kAllowed);
}

QStringList ownRightClicks(const QString &srcDir)
{
    return callsOutside(srcDir, "RightButton", kRightButtonAllowed);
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
        const QStringList gone = goneSources(src, kAllowed);
        QVERIFY2(gone.isEmpty(),
                 qPrintable(u"allowed source gone, take it off the list: "_s + gone.join(u", ")));
        const QStringList found = ownClicks(src);
        QVERIFY2(
            found.isEmpty(),
            qPrintable(u"declare the row's actions to RowActionsDelegate (core/ui/keys/row_actions.h):\n"_s +
                       found.join(u'\n')));
    }

    // What the right button does is reached by the menu key and Shift+F10 (keyboard_rules.h) when it comes
    // as the menu's event (contextMenuEvent, customContextMenuRequested) or as a painted row's second
    // action; a mouse handler reading the button itself is reached by the mouse alone.
    void everyRightClickHasItsKeys()
    {
        const QString src = testDataPath(u"../src"_s);
        const QStringList gone = goneSources(src, kRightButtonAllowed);
        QVERIFY2(gone.isEmpty(),
                 qPrintable(u"allowed source gone, take it off the list: "_s + gone.join(u", ")));
        const QStringList found = ownRightClicks(src);
        QVERIFY2(found.isEmpty(),
                 qPrintable(u"take the right button as the menu's event, or as RowAction::second:\n"_s +
                            found.join(u'\n')));
    }

    void plantedRightClickIsReported()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(u"a.cpp"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("void Card::mouseReleaseEvent(QMouseEvent *event)\n"
                   "    if (event->button() == Qt::RightButton) // a menu\n"
                   "// Qt::RightButton in a comment\n");
        file.close();
        QCOMPARE(ownRightClicks(dir.path()), (QStringList{u"a.cpp:2"_s}));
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
