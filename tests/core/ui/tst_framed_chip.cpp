/*
 * Builds each data row's chip twice, as a QLabel with a style sheet and as a FramedChip, and
 * compares the two by size hint and then by pixels. Text, ground and frame share the row's one
 * colour and differ only in alpha. Each label then goes through shown(), which lays it out in a
 * host of its own and returns a grab of that host.
 */
#include "core/ui/framed_chip.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

// A painted chip must give the very pixels, and take the very room, of the same look written as a label's
// style sheet.
class TestFramedChip : public QObject
{
    Q_OBJECT

private:
    // The chip at its own size on a card's surface, as a row of a card lays it out.
    static QImage shown(QLabel *chip)
    {
        QWidget host;
        host.setAutoFillBackground(true);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, Theme::kSurface);
        host.setPalette(palette);
        // The layout makes the chip a child of the host, so the chip is deleted when the host goes
        // out of scope. Callers must not touch it after this returns.
        auto *row = new QHBoxLayout(&host);
        row->setContentsMargins(3, 3, 3, 3);
        row->addWidget(chip);
        row->addStretch();
        // The 6 is the 3-pixel margin above and below, which leaves the chip exactly its hinted
        // height; the stretch takes the spare width.
        host.resize(160, chip->sizeHint().height() + 6);
        host.show();
        QCoreApplication::processEvents();
        return host.grab().toImage();
    }

private slots:
    void initTestCase() { Theme::apply(*qApp); }

    void sameAsStyleSheet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<qreal>("groundAlpha");
        QTest::addColumn<qreal>("frameAlpha");
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QMargins>("padding");
        QFont spaced = Theme::bodyFont(10, QFont::Black);
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        QTest::newRow("see-through frame, spaced capitals")
            << u"В РАБОТЕ"_s << Theme::kAccent << 0.18 << 0.5 << spaced << QMargins(6, 1, 6, 1);
        QTest::newRow("solid frame, currency") << u"₽ RUB"_s << QColor(0xFFE0B000) << 0.2 << 1.0
                                               << Theme::bodyFont(11, QFont::Bold) << QMargins(5, 0, 5, 0);
        QTest::newRow("one letter") << u"X"_s << Theme::kSuccess << 0.18 << 0.5 << spaced
                                    << QMargins(6, 1, 6, 1);
    }

    void sameAsStyleSheet()
    {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QFETCH(qreal, groundAlpha);
        QFETCH(qreal, frameAlpha);
        QFETCH(QFont, font);
        QFETCH(QMargins, padding);
        QColor ground = colour;
        ground.setAlphaF(groundAlpha);
        QColor frame = colour;
        frame.setAlphaF(frameAlpha);

        auto *sheet = new QLabel(text);
        sheet->setFont(font);
        // Two-value padding is vertical, then horizontal: QMargins(6, 1, 6, 1) becomes
        // "padding:1px 6px". Only top and left are read, so opposite margins in a row must be
        // equal.
        sheet->setStyleSheet(
            u"color:%1;background:%2;border:1px solid %3;border-radius:4px;padding:%4px %5px;"_s
                .arg(Theme::css(colour), Theme::css(ground), Theme::css(frame))
                .arg(padding.top())
                .arg(padding.left()));
        auto *painted =
            new FramedChip(text, font, {.ground = ground, .frame = frame, .radius = 4, .padding = padding});
        setTextColor(painted, colour);

        QCOMPARE(painted->sizeHint(), sheet->sizeHint());
        const QImage expected = shown(sheet);
        QCOMPARE(shown(painted), expected);
    }
};

QTEST_MAIN(TestFramedChip)
#include "tst_framed_chip.moc"
