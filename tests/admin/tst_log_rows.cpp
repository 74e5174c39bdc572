#include "admin/log_rows.h"
#include "core/ui/theme.h"

#include <QStyleOptionViewItem>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBase = 58; // a row without details: padding, first line, path line and the gap
constexpr int kLine = 17;
constexpr int kBeside = 188; // the edge, padding and time column left of the details

// One journal entry with the given details, and the delegate that lays it out.
struct OneEntry
{
    explicit OneEntry(const QString &details)
    {
        LogEntry entry;
        entry.details = details;
        model.replace({entry});
    }

    // The detail lines the row makes room for at a row width.
    int lines(int rowWidth) const
    {
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, rowWidth, 10);
        return (delegate.sizeHint(option, model.index(0)).height() - kBase) / kLine;
    }

    LogRowsModel model;
    LogRowDelegate delegate{&model, nullptr};
};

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
    const OneEntry row(details);
    const int exact = kBeside + QFontMetrics(Theme::bodyFont(12)).horizontalAdvance(details);
    // Far widths first, so that the near ones are answered from what was worked out before.
    QCOMPARE(row.lines(exact * 3), 1);
    QCOMPARE(row.lines(kBeside + 20), 2);
    QCOMPARE(row.lines(exact - 1), 2);
    QCOMPARE(row.lines(exact), 1);
    QCOMPARE(row.lines(exact + 1), 1);
    QCOMPARE(row.lines(exact * 3), 1);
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
    const OneEntry row(details);
    for (const int width : {kBeside + 20, 2000})
        QCOMPARE(row.lines(width), lines);
}

QTEST_MAIN(TestLogRows)
#include "tst_log_rows.moc"
