/*
 * Checks WrappedTextHeight against QFontMetrics, which serves as the reference for word-wrapped
 * text. laidOut() computes the expected height, and both tests compare of() with it for the same
 * font, text and width. One test goes through kinds of text that are hard to measure, and the
 * other moves the width pixel by pixel around the point where wrapping starts. The comparison is
 * exact, so a difference of one pixel fails.
 */
#include "core/ui/theme.h"
#include "hr/wrapped_text_height.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The height must be the one QFontMetrics gives the same text, whether it was laid out or not.
class TestWrappedTextHeight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void asLaidOut_data();
    void asLaidOut();
    void aroundTheWidth_data();
    void aroundTheWidth();
};

namespace {

// Empty text is 0 here by rule, not by measurement. The rectangle is 1 << 20 = 1048576 pixels
// high, so only the width limits the layout.
int laidOut(const QFont &font, const QString &text, int width)
{
    return text.isEmpty() ? 0
                          : QFontMetrics(font)
                                .boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text)
                                .height();
}

const QString kSentence =
    u"За выполнение сменного задания на 120% в прошлом месяце, без замечаний по качеству"_s;
// Kerning pairs such as "ТА" and "AV" make a line's width differ from the sum of its characters'
// widths, which matters near the wrapping point.
const QString kKerned = u"ТАТАРСТАН ГАГАРИН Г.Т. AVAWATAY LT To Wa Уа Гд"_s;

} // namespace

void TestWrappedTextHeight::asLaidOut_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::newRow("empty") << 14 << QString() << 300;
    QTest::newRow("one short line") << 14 << u"За план"_s << 300;
    QTest::newRow("a sentence on one line") << 14 << kSentence << 800;
    QTest::newRow("a sentence wrapped") << 14 << kSentence << 200;
    // There is no space to break at, so the word sticks out of the 40 pixels instead of wrapping.
    QTest::newRow("a word wider than the width") << 14 << u"Сверхпереперевыполнение"_s << 40;
    QTest::newRow("two lines by a break") << 13 << u"Вернул: Анна\nПричина: сумма завышена"_s << 400;
    QTest::newRow("a break and a wrap") << 13 << u"Вернул: Анна\nПричина: "_s + kSentence << 300;
    QTest::newRow("an empty line between") << 13 << u"Вернул: Анна\n\nПричина"_s << 400;
    QTest::newRow("ends with a break") << 13 << u"Причина\n"_s << 400;
    QTest::newRow("starts with a break") << 13 << u"\nПричина"_s << 400;
    QTest::newRow("only a break") << 13 << u"\n"_s << 400;
    QTest::newRow("carriage return") << 14 << u"За план\r\nи качество"_s << 400;
    QTest::newRow("tab") << 14 << u"За\tплан"_s << 400;
    QTest::newRow("line separator") << 14 << u"За план\u2028и качество"_s << 400;
    QTest::newRow("soft hyphen") << 14 << u"Пере\u00ADвыполнение плана"_s << 70;
    QTest::newRow("combining accent") << 14 << u"Сто\u0301ит премии"_s << 400;
    QTest::newRow("emoji") << 14 << u"Отлично 👍 за план"_s << 400;
    QTest::newRow("another script") << 14 << u"За план 计划 خطة"_s << 400;
    QTest::newRow("quotes, dashes, signs")
        << 14 << u"«Сборка» — №15, 1 500,50 ₽… и т. д."_s << 400;
    QTest::newRow("capitals with kerning") << 14 << kKerned << 600;
}

void TestWrappedTextHeight::asLaidOut()
{
    QFETCH(int, pixels);
    QFETCH(QString, text);
    QFETCH(int, width);
    const QFont font = Theme::bodyFont(pixels);
    WrappedTextHeight heights(font);
    QCOMPARE(heights.of(text, width), laidOut(font, text, width));
    // Asked again, from what it keeps.
    QCOMPARE(heights.of(text, width), laidOut(font, text, width));
}

void TestWrappedTextHeight::aroundTheWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("sentence") << kSentence;
    QTest::newRow("kerned capitals") << kKerned;
    QTest::newRow("two lines") << u"Вернул: Иван Петров\n"_s + kSentence;
}

// Every width from where the longest line wraps to where it fits with room to spare.
void TestWrappedTextHeight::aroundTheWidth()
{
    QFETCH(QString, text);
    for (const int pixels : {12, 13, 14, 18}) {
        const QFont font = Theme::bodyFont(pixels);
        WrappedTextHeight heights(font);
        // The advance of the widest line, with breaks counted as line ends: about this width the
        // text stops wrapping.
        int natural = 0;
        for (const QString &line : text.split(u'\n'))
            natural = std::max(natural, QFontMetrics(font).horizontalAdvance(line));
        // That makes 81 widths for each font size. They share one heights object, so a height kept
        // for one width must not be given for another.
        for (int width = natural - 40; width <= natural + 40; ++width)
            QCOMPARE(heights.of(text, width), laidOut(font, text, width));
    }
}

// Fonts and their metrics need a GUI application, which this macro creates.
QTEST_MAIN(TestWrappedTextHeight)
#include "tst_wrapped_text_height.moc"
