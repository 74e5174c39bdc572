#include "admin/log_rows.h"
#include "core/ui/theme.h"

#include <QStyleOptionViewItem>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBase = 58; // a row without details: padding, first line, path line and the gap
constexpr int kLine = 17;
constexpr int kBeside = 188; // the edge, padding and time column left of the details

int detailLines(LogRowDelegate &delegate, const LogRowsModel &model, int rowWidth)
{
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, rowWidth, 10);
    return (delegate.sizeHint(option, model.index(0)).height() - kBase) / kLine;
}

} // namespace

// The journal lays thousands of rows out without shaping every text; the room it gives the details must
// still be the one the shaped text needs, right at the edge too.
class TestLogRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void detailLinesFollowShapedWidth_data();
    void detailLinesFollowShapedWidth();
    void emptyAndBrokenDetails_data();
    void emptyAndBrokenDetails();
};

void TestLogRows::detailLinesFollowShapedWidth_data()
{
    QTest::addColumn<QString>("details");
    QTest::newRow("cyrillic, quotes, dash, numero")
        << u"Поле «срок» изменено с 12.03 на 19.03 — причина № 5"_s;
    QTest::newRow("latin kerning pairs") << u"AVAVAV To Ty Wa LT 'quoted' 1/1/2025"_s;
    QTest::newRow("emoji") << u"Согласовано 🙂 без замечаний"_s;
    QTest::newRow("arabic") << u"ملاحظة العميل"_s;
}

void TestLogRows::detailLinesFollowShapedWidth()
{
    QFETCH(QString, details);
    LogRowsModel model;
    LogEntry entry;
    entry.details = details;
    model.replace({entry});
    LogRowDelegate delegate(&model, nullptr);
    const int exact = kBeside + QFontMetrics(Theme::bodyFont(12)).horizontalAdvance(details);
    // Far widths first, so that the near ones are answered from what was worked out before.
    QCOMPARE(detailLines(delegate, model, exact * 3), 1);
    QCOMPARE(detailLines(delegate, model, kBeside + 20), 2);
    QCOMPARE(detailLines(delegate, model, exact - 1), 2);
    QCOMPARE(detailLines(delegate, model, exact), 1);
    QCOMPARE(detailLines(delegate, model, exact + 1), 1);
    QCOMPARE(detailLines(delegate, model, exact * 3), 1);
}

void TestLogRows::emptyAndBrokenDetails_data()
{
    QTest::addColumn<QString>("details");
    QTest::addColumn<int>("lines");
    QTest::newRow("none") << QString() << 0;
    QTest::newRow("line break") << u"а\nб"_s << 2;
}

void TestLogRows::emptyAndBrokenDetails()
{
    QFETCH(QString, details);
    QFETCH(int, lines);
    LogRowsModel model;
    LogEntry entry;
    entry.details = details;
    model.replace({entry});
    LogRowDelegate delegate(&model, nullptr);
    for (const int width : {kBeside + 20, 2000})
        QCOMPARE(detailLines(delegate, model, width), lines);
}

QTEST_MAIN(TestLogRows)
#include "tst_log_rows.moc"
