#include "hr/hire_log_rows.h"
#include "hr/hr_card_parts.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

// The painted log must leave each entry the room its wrapped texts take, as the labels it replaced did, or
// the lines below would be painted over it.
class TestHireLogRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void heightFollowsWrappedTexts_data();
    void heightFollowsWrappedTexts();
    void pageFollowsWidthChange_data();
    void pageFollowsWidthChange();
};

void TestHireLogRows::heightFollowsWrappedTexts_data()
{
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("details");
    QTest::addColumn<int>("width");
    const QString longText =
        u"Согласовано с условием: оформить после медосмотра и инструктажа "_s.repeated(4);
    QTest::newRow("one line") << u"05.03.2026  09:07  Ирина"_s << u"Создана"_s << 900;
    QTest::newRow("details wrap") << u"05.03.2026  09:07  Ирина"_s << longText << 600;
    QTest::newRow("details wrap, wide") << u"05.03.2026  09:07  Ирина"_s << longText << 1400;
    QTest::newRow("caption wraps") << u"05.03.2026  09:07  "_s +
                                          u"Очень Длинное Имя Согласующего "_s.repeated(3)
                                   << u"Создана"_s << 900;
    QTest::newRow("line break") << QString() << u"Первая строка\nвторая строка"_s << 900;
}

void TestHireLogRows::heightFollowsWrappedTexts()
{
    QFETCH(QString, who);
    QFETCH(QString, details);
    QFETCH(int, width);
    HireLogRows rows({{who, details}, {u"x"_s, u"y"_s}});
    const QFontMetrics metrics(rows.font());
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const int valueWidth = width - kHrCardCaptionWidth - 12;
    const int first =
        qMax(metrics.boundingRect(QRect(0, 0, kHrCardCaptionWidth, 100'000), flags, who).height(),
             metrics.boundingRect(QRect(0, 0, valueWidth, 100'000), flags, details).height());
    // The first entry, the gap under it, and the one-line last entry.
    QVERIFY(qAbs(rows.heightForWidth(width) - (first + 6 + metrics.height())) <= 2);
    QCOMPARE(rows.lines().size(), 2);
}

void TestHireLogRows::pageFollowsWidthChange_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("narrow to wide") << 480 << 1200;
    QTest::newRow("wide to narrow") << 1200 << 480;
}

// In a scrolling card the log is measured at several widths: after the width changes, the rows and the page
// under them must be as tall as the rows at the new width, neither cut off nor with a blank tail left by a
// height measured at the old one.
void TestHireLogRows::pageFollowsWidthChange()
{
    QFETCH(int, first);
    QFETCH(int, second);
    const QList<HireLogRows::Line> lines(
        40, {u"05.03.2026  09:07  Ирина"_s, u"Согласовано с условием: оформить после медосмотра"_s});
    QScrollArea area;
    area.setWidgetResizable(true);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto *rows = new HireLogRows(lines, page);
    column->addWidget(rows);
    area.setWidget(page);
    area.resize(first, 400);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area, TestTime::ceilingMs()));
    // The rows are measured again at the first width (a new font), and the layouts take that hint.
    QFont font = rows->font();
    font.setPointSizeF(font.pointSizeF() + 1);
    rows->setFont(font);
    QCoreApplication::processEvents();
    area.resize(second, 400);
    QCoreApplication::processEvents();
    HireLogRows fresh(lines);
    fresh.setFont(font);
    const int expected = fresh.heightForWidth(rows->width());
    QVERIFY(expected > 400);
    QCOMPARE(rows->height(), expected);
    QCOMPARE(page->height(), expected);
}

QTEST_MAIN(TestHireLogRows)
#include "tst_hire_log_rows.moc"
