/*
 * Checks that captions built from sheet and part counts show their whole text, in the real result
 * cards and in a single label squeezed to 120 pixels. The first test feeds a made-up nesting
 * result to the card builder, shows the window and measures the labels once all the tiles exist.
 * The second builds one caption directly and looks at where its text may break. Both compare
 * readable text through one helper and measure the fit through another.
 */
#include "cut_result_fixture.h"
#include "cutting/cut_calc_result_cards.h"
#include "cutting/thumb_caption.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// What the label shows, with the spaces that keep a part together read as spaces.
QString shown(const QLabel *label)
{
    // replace() changes the string it is called on, so it gets a copy and the label keeps its
    // non-breaking spaces.
    return QString(label->text()).replace(QChar::Nbsp, u' ');
}

// Every line of the label fits its width: nothing of it is cut.
bool fitsWhole(const QLabel *label)
{
    const QFontMetrics metrics(label->font());
    const int width = label->contentsRect().width();
    if (!label->wordWrap())
        return metrics.horizontalAdvance(label->text()) <= width;
    // The rectangle is far taller than a caption, so only the width restricts the wrapping. A
    // single word wider than the label makes needed.width() exceed it, which a height check alone
    // would miss.
    const QRect needed = metrics.boundingRect(QRect(0, 0, width, 10'000), Qt::TextWordWrap, label->text());
    return needed.width() <= width && label->heightForWidth(width) <= label->height();
}

} // namespace

class TestThumbCaption : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captionsKeepTheirDigits_data();
    void captionsKeepTheirDigits();
    void tooNarrowBreaksBetweenParts();
};

void TestThumbCaption::captionsKeepTheirDigits_data()
{
    QTest::addColumn<int>("sheets");
    QTest::addColumn<int>("parts");
    QTest::newRow("two-digit counts") << 12 << 27;
    QTest::newRow("three-digit counts") << 110 << 273;
    QTest::newRow("four-digit parts") << 110 << 1273;
}

void TestThumbCaption::captionsKeepTheirDigits()
{
    QFETCH(int, sheets);
    QFETCH(int, parts);
    NestingResult result;
    QStringList names;
    for (int i = 0; i < parts; ++i)
        names << u"Косынка"_s;
    // Only the last sheet carries all the parts; the others hold one each. With 110 and 273 the
    // last caption has to read "Лист 110 из 110" and end in "деталей 273", the longest text of
    // that row.
    for (int i = 0; i < sheets; ++i)
        result.layouts << CutFixture::sheet(u"Ст3"_s, 4, i == sheets - 1 ? names : QStringList{u"Рама"_s});
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    const CutCalcResultCards cards = buildResultCards(result, {}, {}, &window);
    column->addWidget(cards.cards.last());
    window.resize(1280, 800);
    window.show();
    // Widths mean something only after the window has been laid out, so the measuring waits until
    // it is shown.
    QVERIFY(QTest::qWaitForWindowExposed(&window, TestTime::ceilingMs()));

    // The tiles come a batch per turn of the event loop.
    QTRY_COMPARE(window.findChildren<QLabel *>(u"thumbCaption"_s).size(), sheets);
    const QList<QLabel *> captions = window.findChildren<QLabel *>(u"thumbCaption"_s);
    const QString last = u"Лист %1 из %1 · 1250 × 2500 · "_s.arg(sheets);
    QVERIFY2(shown(captions.last()).startsWith(last), qPrintable(shown(captions.last())));
    QVERIFY(shown(captions.last()).endsWith(u" % · деталей "_s + QString::number(parts)));
    for (const QLabel *caption : captions)
        QVERIFY2(fitsWhole(caption), qPrintable(caption->text()));
    // Three-digit counts still fit one line.
    if (parts < 1000)
        QVERIFY(!captions.last()->wordWrap());

    const QLabel *heading = window.findChild<QLabel *>(u"groupHeading"_s);
    QCOMPARE(heading->text(), u"Ст3, 4 мм — листов: "_s + QString::number(sheets));
    QVERIFY(!heading->wordWrap());
    QVERIFY(heading->width() >= heading->fontMetrics().horizontalAdvance(heading->text()));
}

void TestThumbCaption::tooNarrowBreaksBetweenParts()
{
    QWidget window;
    QLabel *label =
        thumbCaption({u"Лист 100 из 110"_s, u"1250 × 2500"_s, u"69 %"_s, u"деталей 273"_s}, 120, &window);
    label->adjustSize();
    QVERIFY(label->wordWrap());
    QCOMPARE(shown(label), u"Лист 100 из 110 · 1250 × 2500 · 69 % · деталей 273"_s);
    // Breaks fall only between the parts.
    for (const QString &part : {u"Лист 100 из 110"_s, u"1250 × 2500"_s, u"69 %"_s, u"деталей 273"_s})
        QVERIFY(label->text().contains(QString(part).replace(u' ', QChar::Nbsp)));
    // adjustSize() may have chosen another width, so the label is set to exactly 120 with the
    // height its wrapped text asks for.
    label->resize(120, label->heightForWidth(120));
    QVERIFY(fitsWhole(label));
}

QTEST_MAIN(TestThumbCaption)
#include "tst_thumb_caption.moc"
