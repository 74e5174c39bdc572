/*
 * Drives MessageListView with rows of known height, so that what it builds, keeps and measures can
 * be checked as exact numbers. The list is given a function that makes the widget for a row index,
 * and setRows then hands it the keys; the list calls the function when it needs a row. Counting
 * those calls, together with a test seam for the built count and row tops, shows which widgets
 * were kept and which were never made.
 */
#include "shared/chat/message_list_view.h"
#include "shared/chat/message_list_view_seam.h"

#include <QApplication>
#include <QPointer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A row of a fixed height, as a chat's adapter would build it.
class FixedRow : public QWidget
{
public:
    // Created without a parent; the list places the row under its own viewport.
    explicit FixedRow(int height) : m_height(height) {}
    QSize sizeHint() const override { return {100, m_height}; }

private:
    int m_height;
};

QStringList keys(int count, const QString &prefix = u"m"_s)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << prefix + QString::number(i);
    return list;
}

} // namespace

// What every chat relies on when it hands its messages to the list: keys decide what is rebuilt, the list
// builds rows only where they are needed, and its two sizings.
class TestMessageListView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aKeptKeyKeepsItsWidget();
    void scrollingBuildsOnlyTheRowsInView();
    void followingContentBuildsEveryRowAndIsAsTallAsThey();
    void sharedKeysLeaveNoWidgetBehind();
    void sizingChangesKeepTheRows();
    void edgesAroundTheRows();
};

void TestMessageListView::aKeptKeyKeepsItsWidget()
{
    int built = 0;
    MessageListView list([&built](int) {
        ++built;
        return new FixedRow(30);
    });
    list.resize(300, 400);
    list.show();
    list.setRows(keys(5));
    // Five rows of 30 need 150 of the 400 available, so all are in view and get built.
    QCOMPARE(built, 5);
    // The list may delete a replaced row, so QPointer is used: it turns null where a raw pointer
    // would dangle.
    const QPointer<QWidget> first = list.rowWidget(0);
    const QPointer<QWidget> second = list.rowWidget(1);
    QStringList changed = keys(5);
    changed[1] = u"m1-edited"_s;
    changed.append(u"m5"_s);
    list.setRows(changed);
    QCOMPARE(built, 7); // the changed row and the new one
    QCOMPARE(list.rowWidget(0), first.data());
    QVERIFY(list.rowWidget(1) != second.data());
    // A row that went is out of the list at once.
    QVERIFY(!second || !second->parent());
}

void TestMessageListView::scrollingBuildsOnlyTheRowsInView()
{
    MessageListView list([](int) { return new FixedRow(40); });
    list.resize(300, 400);
    list.show();
    list.setRows(keys(1'000));
    QVERIFY(MessageListView::TestSeam::builtCount(list) > 0);
    // Ten rows of 40 fill the height of 400. The bound of 40 leaves room for some rows beyond the
    // view, yet fails if the list builds all thousand.
    QVERIFY(MessageListView::TestSeam::builtCount(list) < 40);
    QVERIFY(list.rowWidget(0));
    list.jumpToEnd();
    QVERIFY(list.rowWidget(999));
    QCOMPARE(list.position(), list.endPosition());
    // At the end, the bottom of the last row is also the end of the content.
    QCOMPARE(MessageListView::TestSeam::rowTop(list, 999) + 40, list.contentHeight());
    QVERIFY(MessageListView::TestSeam::builtCount(list) < 40);
}

void TestMessageListView::followingContentBuildsEveryRowAndIsAsTallAsThey()
{
    MessageListView list([](int row) { return new FixedRow(row % 2 ? 20 : 30); },
                         {.sizing = MessageListView::Sizing::followsContent, .spacing = 2});
    // A height of 50 is far too small for the rows. In this sizing the list must outgrow it.
    list.resize(300, 50);
    list.show();
    list.setRows(keys(40));
    QCOMPARE(MessageListView::TestSeam::builtCount(list), 40);
    // Even rows are 30 tall and odd ones 20, with a gap between neighbours but none after the
    // last: 600 + 400 + 78 = 1078.
    QCOMPARE(list.contentHeight(), 20 * 30 + 20 * 20 + 39 * 2);
    QCOMPARE(list.height(), list.contentHeight());
    QCOMPARE(list.rowWidget(1)->geometry().top(), 32);
}

void TestMessageListView::sharedKeysLeaveNoWidgetBehind()
{
    MessageListView list([](int) { return new FixedRow(30); });
    list.resize(300, 400);
    list.show();
    // Two rows share a key here. If the list tracked widgets by key alone, the second would
    // displace the first, which would then stay in the viewport unowned.
    list.setRows({u"a"_s, u"a"_s, u"b"_s});
    list.setRows({u"a"_s, u"b"_s});
    // No event loop runs between the calls, so a dropped row has to leave the viewport at once and
    // cannot wait for a deferred deletion.
    QCOMPARE(list.viewport()->findChildren<FixedRow *>(Qt::FindDirectChildrenOnly).size(), 2);
}

void TestMessageListView::sizingChangesKeepTheRows()
{
    int built = 0;
    MessageListView list([&built](int) {
        ++built;
        return new FixedRow(30);
    });
    list.resize(300, 400);
    list.show();
    list.setRows(keys(5));
    list.setSizing(MessageListView::Sizing::followsContent);
    QCOMPARE(list.height(), 5 * 30);
    list.setSizing(MessageListView::Sizing::scrolls);
    // Following the content changed the height to 150, so the test sets the old size again. The
    // built count must still be 5, as switching the sizing reuses the widgets.
    list.resize(300, 400);
    QCOMPARE(built, 5);
    QCOMPARE(MessageListView::TestSeam::builtCount(list), 5);
}

void TestMessageListView::edgesAroundTheRows()
{
    MessageListView list([](int) { return new FixedRow(30); }, {.spacing = 2, .edge = 8});
    list.resize(300, 400);
    list.show();
    // An empty list has no height at all: the edges count only once there are rows, otherwise this
    // would be 16.
    QCOMPARE(list.contentHeight(), 0);
    list.setRows(keys(3));
    QCOMPARE(list.rowWidget(0)->geometry().top(), 8);
    // Each row before it takes 30 plus a gap of 2, so the third starts at 8 + 64 = 72. The total
    // below is 8 + 90 + 4 + 8 = 110.
    QCOMPARE(list.rowWidget(2)->geometry().top(), 8 + 2 * 32);
    QCOMPARE(list.contentHeight(), 8 + 3 * 30 + 2 * 2 + 8);
}

QTEST_MAIN(TestMessageListView)
#include "tst_message_list_view.moc"
