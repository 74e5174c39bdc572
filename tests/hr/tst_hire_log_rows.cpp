#include "hr/hire_log_rows.h"
#include "hr/hr_card_parts.h"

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

QTEST_MAIN(TestHireLogRows)
#include "tst_hire_log_rows.moc"
