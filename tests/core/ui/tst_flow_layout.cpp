#include "core/ui/flow_layout.h"

#include <QApplication>
#include <QWidget>
#include <QtTest>

// Where a bar laid out by the flow puts its parts: a left part and one set to the right end, at a width that
// holds both on one row and at one that does not.
class TestFlowLayout : public QObject
{
    Q_OBJECT

private slots:
    void partsSitWhereTheyAsk_data();
    void partsSitWhereTheyAsk();
    void widePartsGiveWay_data();
    void widePartsGiveWay();
};

namespace {

// A part that would like `hint` pixels across and can do with `least`.
class Part : public QWidget
{
public:
    Part(int hint, int least, QWidget *parent) : QWidget(parent), m_hint(hint), m_least(least) {}
    QSize sizeHint() const override { return {m_hint, 20}; }
    QSize minimumSizeHint() const override { return {m_least, 20}; }

private:
    int m_hint;
    int m_least;
};

} // namespace

void TestFlowLayout::partsSitWhereTheyAsk_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<Qt::Alignment>("endAlign");
    QTest::addColumn<QRect>("left");
    QTest::addColumn<QRect>("end");
    // The left part is 100×40, the end part 80×20, the spacing 10.
    QTest::newRow("one row, end at the right, centred")
        << 300 << (Qt::AlignRight | Qt::AlignVCenter) << QRect(0, 0, 100, 40) << QRect(220, 10, 80, 20);
    QTest::newRow("one row, end on top")
        << 300 << Qt::Alignment(Qt::AlignRight) << QRect(0, 0, 100, 40) << QRect(220, 0, 80, 20);
    QTest::newRow("one row, no alignment keeps to the left")
        << 300 << Qt::Alignment() << QRect(0, 0, 100, 40) << QRect(110, 0, 80, 20);
    QTest::newRow("too narrow: end under, at the right")
        << 150 << (Qt::AlignRight | Qt::AlignVCenter) << QRect(0, 0, 100, 40) << QRect(70, 50, 80, 20);
    QTest::newRow("too narrow, no alignment: under, at the left")
        << 150 << Qt::Alignment() << QRect(0, 0, 100, 40) << QRect(0, 50, 80, 20);
}

void TestFlowLayout::partsSitWhereTheyAsk()
{
    QFETCH(int, width);
    QFETCH(Qt::Alignment, endAlign);
    QFETCH(QRect, left);
    QFETCH(QRect, end);
    QWidget bar;
    auto *flow = new FlowLayout(&bar, 10);
    auto *leftPart = new QWidget(&bar);
    leftPart->setFixedSize(100, 40);
    auto *endPart = new QWidget(&bar);
    endPart->setFixedSize(80, 20);
    flow->addWidget(leftPart);
    flow->setAlignment(leftPart, Qt::AlignVCenter);
    flow->addWidget(endPart);
    flow->setAlignment(endPart, endAlign);
    // The flow passes over hidden parts, and a part is hidden until its bar is shown.
    bar.resize(width, 200);
    bar.show();
    flow->setGeometry(QRect(0, 0, width, flow->heightForWidth(width)));
    QCOMPARE(leftPart->geometry(), left);
    QCOMPARE(endPart->geometry(), end);
    QCOMPARE(flow->heightForWidth(width), end.bottom() + 1 > 40 ? end.bottom() + 1 : 40);
}

void TestFlowLayout::widePartsGiveWay_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("fills");
    QTest::addColumn<int>("hint");
    QTest::addColumn<int>("least");
    QTest::addColumn<QRect>("second");
    // The first part is 100×40 and the spacing 10, so 190 are left beside it at a width of 300.
    QTest::newRow("filling part takes the rest of the row")
        << 300 << true << 60 << 40 << QRect(110, 0, 190, 20);
    QTest::newRow("filling part shrinks into the rest")
        << 300 << true << 500 << 120 << QRect(110, 0, 190, 20);
    QTest::newRow("filling part below its least goes under, row wide")
        << 300 << true << 500 << 200 << QRect(0, 50, 300, 20);
    QTest::newRow("part wider than a row is given the row")
        << 300 << false << 500 << 40 << QRect(0, 50, 300, 20);
    QTest::newRow("part that cannot shrink keeps its width")
        << 300 << false << 500 << 500 << QRect(0, 50, 500, 20);
}

void TestFlowLayout::widePartsGiveWay()
{
    QFETCH(int, width);
    QFETCH(bool, fills);
    QFETCH(int, hint);
    QFETCH(int, least);
    QFETCH(QRect, second);
    QWidget bar;
    auto *flow = new FlowLayout(&bar, 10);
    auto *first = new QWidget(&bar);
    first->setFixedSize(100, 40);
    flow->addWidget(first);
    auto *part = new Part(hint, least, &bar);
    fills ? flow->addFillingWidget(part) : flow->addWidget(part);
    bar.resize(width, 200);
    bar.show();
    flow->setGeometry(QRect(0, 0, width, flow->heightForWidth(width)));
    QCOMPARE(part->geometry(), second);
    QCOMPARE(flow->heightForWidth(width), std::max(40, second.bottom() + 1));
}

QTEST_MAIN(TestFlowLayout)
#include "tst_flow_layout.moc"
