#include "core/ui/cell_text.h"
#include "core/ui/elided_label.h"
#include "core/ui/elided_lines.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/shaped_texts.h"
#include "shared/option_filter.h"
#include "shared/record_rows_model.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t kRlo = 0x202E; // right-to-left override
constexpr char16_t kLri = 0x2066;
constexpr char16_t kFsi = 0x2068;
constexpr char16_t kPdi = 0x2069;

QString with(std::initializer_list<QString> parts)
{
    QString text;
    for (const QString &part : parts)
        text += part;
    return text;
}

QString mark(char16_t c)
{
    return QString(QChar(c));
}

// Where each character of the line stands from the left, the line laid out as a label lays it out.
QList<qreal> positions(const QString &line)
{
    QTextLayout layout(line, QFont());
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine laid = layout.createLine();
    layout.endLayout();
    QList<qreal> xs;
    for (int i = 0; i < line.size(); ++i)
        xs << laid.cursorToX(i);
    return xs;
}

struct Named
{
    QString title;
};

// The line drawn by the shared painter of list texts, on white.
QImage drawn(const QString &line)
{
    const ShapedTexts texts(QFont{});
    QImage image(400, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(texts.font());
    painter.setPen(Qt::black);
    texts.draw(painter, QPoint(4, 4 + texts.ascent()), line);
    return image;
}

} // namespace

class TestTextDirection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isolated_data();
    void isolated();
    void titleTurnsNothingAround_data();
    void titleTurnsNothingAround();
    void listPiecesIsolate_data();
    void listPiecesIsolate();
    void paintedLineReadsAsItsLettersGo();
    void hugeLineCutBeforeMeasuring_data();
    void hugeLineCutBeforeMeasuring();

private:
    // The title, then the program's own text on the same line: the sum keeps its place after the title and
    // reads left to right; a title of left-to-right letters reads as they go.
    static void sumStaysAfter(const QString &shownTitle, bool leftToRight);
};

void TestTextDirection::isolated_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain text as it stands") << u"Круг 40Х ф60"_s << u"Круг 40Х ф60"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("right-to-left override left out")
        << with({mark(kRlo), u"Круг 40Х"_s}) << with({mark(kFsi), u"Круг 40Х"_s, mark(kPdi)});
    QTest::newRow("right-to-left letters set apart")
        << u"שלום 5"_s << with({mark(kFsi), u"שלום 5"_s, mark(kPdi)});
    QTest::newRow("a closing mark without its opening left out")
        << with({mark(kPdi), u"abc"_s}) << with({mark(kFsi), u"abc"_s, mark(kPdi)});
    QTest::newRow("an isolate it opens is closed")
        << with({mark(kLri), u"abc"_s}) << with({mark(kFsi), mark(kLri), u"abc"_s, mark(kPdi), mark(kPdi)});
}

void TestTextDirection::isolated()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(::isolated(text), shown);
    // A label of server text shows it so.
    const std::unique_ptr<QLabel> label(styledLabel(text, Qt::white, 13, false, nullptr));
    QCOMPARE(label->text(), shown);
}

void TestTextDirection::titleTurnsNothingAround_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("override") << with({mark(kRlo), u"Круг 40Х"_s});
    QTest::newRow("override and a stray closing mark") << with({mark(kRlo), u"Круг 40Х"_s, mark(kPdi)});
    QTest::newRow("right-to-left letters") << u"שלום עולם"_s;
}

void TestTextDirection::titleTurnsNothingAround()
{
    QFETCH(QString, title);
    sumStaysAfter(::isolated(title), !title.contains(u'ש'));
}

// The shared pieces that give lists their texts: a title that begins with an override comes out isolated.
void TestTextDirection::listPiecesIsolate_data()
{
    QTest::addColumn<QString>("piece");
    QTest::newRow("record rows") << u"record rows"_s;
    QTest::newRow("option list") << u"option list"_s;
    QTest::newRow("tile lines") << u"tile lines"_s;
}

void TestTextDirection::listPiecesIsolate()
{
    QFETCH(QString, piece);
    const QString title = with({mark(kRlo), u"Круг 40Х"_s});
    QString shown;
    if (piece == u"record rows") {
        RecordRowsModel<Named, &Named::title> model;
        model.setRows({Named{title}}, {0});
        shown = model.index(0).data().toString();
    } else if (piece == u"option list") {
        OptionFilterModel model;
        model.setOptions({title});
        shown = model.index(0).data().toString();
    } else {
        const QStringList lines = elidedLines(title, QFont(), 1000, 2);
        QCOMPARE(lines.size(), 1);
        shown = lines.first();
    }
    QCOMPARE(shown, ::isolated(title));
    sumStaysAfter(shown, true);
}

// The painter of list rows draws a line that begins with an override as its letters go.
void TestTextDirection::paintedLineReadsAsItsLettersGo()
{
    const QString line = u"Круг 40Х · 12 500"_s;
    QVERIFY(drawn(line) != drawn(QString()));
    QCOMPARE(drawn(mark(kRlo) + line), drawn(line));
}

void TestTextDirection::hugeLineCutBeforeMeasuring_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString limit(kLongestShownLine, u'я');
    QTest::newRow("short") << u"Ковалёв"_s << u"Ковалёв"_s;
    QTest::newRow("at the limit") << limit << limit;
    QTest::newRow("a megabyte") << QString(1 << 20, u'я') << limit;
    // A letter outside the basic plane is two code units: it is left out whole, never halved.
    const QString pair = u"\U0001D400"_s;
    QTest::newRow("pair across the limit")
        << limit.left(kLongestShownLine - 1) + pair + u"я"_s << limit.left(kLongestShownLine - 1);
}

// A name or title of a megabyte is cut to what a line can show before any measuring: every line piece (the
// elided label, a cell, a painted line) then costs what a long name costs.
void TestTextDirection::hugeLineCutBeforeMeasuring()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(lineShown(text), shown);
    const QFontMetricsF metrics(QApplication::font());
    QVERIFY(isolatedCellText(metrics, text, 200).size() <= kLongestShownLine + 3);
    QVERIFY(cellText(metrics, text, 200).size() <= kLongestShownLine + 1);
    ElidedLabel label(text);
    QCOMPARE(label.fullText(), text);
    label.resize(200, 20);
    QVERIFY(label.text().size() <= kLongestShownLine + 1);
    QVERIFY(label.sizeHint().width() <= metrics.horizontalAdvance(shown) + 10);
}

void TestTextDirection::sumStaysAfter(const QString &shownTitle, bool leftToRight)
{
    const QString sum = u" · 12 500"_s;
    const QList<qreal> xs = positions(shownTitle + sum);
    const qsizetype sumStart = shownTitle.size();
    qreal titleRight = 0;
    for (qsizetype i = 0; i < sumStart; ++i)
        titleRight = std::max(titleRight, xs.at(i));
    for (qsizetype i = sumStart + 1; i < xs.size(); ++i) {
        QVERIFY2(xs.at(i) > titleRight, qPrintable(u"character %1 of the sum"_s.arg(i - sumStart)));
        QVERIFY(xs.at(i) > xs.at(i - 1));
    }
    if (leftToRight) {
        for (qsizetype i = 2; i < sumStart - 1; ++i)
            QVERIFY(xs.at(i) > xs.at(i - 1));
    }
}

QTEST_MAIN(TestTextDirection)
#include "tst_text_direction.moc"
