/*
 * Draws real controls off a throwaway host window and judges the program's look by the pixels that
 * come out. Some tests compare single pixels and contrasts with Theme colours; others take a
 * reference under a style sheet over Fusion, switch to the program's style, and require equal
 * images or sizes. The look belongs to the whole application, so tests select it through use()
 * before they draw or measure. The drawing helpers build fresh host widgets on each call, so
 * nothing but the look differs between the two sides of a comparison.
 */
#include "core/ui/accent_frame.h"
#include "core/ui/control_look.h"
#include "core/ui/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The contrast of two colours as the web's accessibility guidelines measure it (1 to 21).
double contrast(const QColor &a, const QColor &b)
{
    // Relative luminance: each channel is turned from its gamma-coded value into linear light,
    // then the three are weighted by how bright the eye finds them. White gives 1 and black 0.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the larger over the smaller makes the order of the arguments irrelevant. White
    // against black gives 1.05 / 0.05 = 21, and equal colours give 1; the 0.05 also keeps the
    // divisor above zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour of the pixel that differs most from the ground along the middle row of `area`.
QColor strongestAlongMiddle(const QImage &image, const QRect &area, const QColor &ground)
{
    QColor strongest = ground;
    // 1 is the contrast of a colour with itself, so a row with nothing drawn on it returns the
    // ground, and a caller asking for 1.5 then fails.
    double best = 1;
    const int y = area.center().y();
    for (int x = area.left(); x <= area.right(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        if (const double c = contrast(pixel, ground); c > best) {
            best = c;
            strongest = pixel;
        }
    }
    return strongest;
}

// Whether any pixel of `area` is lighter than the grey of secondary text (a white bevel, a light button).
bool hasLightPixels(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // The margin of 10, on a lightness scale of 0 to 255, lets secondary text itself pass
            // without counting as light.
            if (image.pixelColor(x, y).lightness() > Theme::kTextSecondary.lightness() + 10)
                return true;
        }
    }
    return false;
}

// A control on a plain ground of the given colour, shown and grabbed.
QImage grabOn(QWidget *control, const QColor &ground, QSize size)
{
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, ground);
    host.setPalette(palette);
    auto *column = new QVBoxLayout(&host);
    column->setContentsMargins(10, 10, 10, 10);
    column->addWidget(control);
    // The size is the host's, margins included: at 300 wide, the control gets at most 280. The
    // image returned is of the control alone, so its coordinates start at the control's own
    // corner.
    host.resize(size);
    // Never focused: a focused field is framed in the accent.
    control->setFocusPolicy(Qt::NoFocus);
    host.show();
    QCoreApplication::processEvents();
    const QImage image = control->grab().toImage();
    // Adding the control to the layout made it the host's child, and the host would delete it on
    // return. Letting go here leaves it with the caller, who can query it, grab it again and must
    // delete it.
    control->setParent(nullptr);
    return image;
}

} // namespace

// The program's style must draw the scroll bars and tooltips exactly as the dark look's style sheet over
// Fusion did, also inside widgets that carry style sheets of their own.
class TestAppStyle : public QObject
{
    Q_OBJECT

private:
    enum class Look { Style, Sheet };

    // The look as a style sheet over Fusion: the reference the style is held to.
    static void use(Look look)
    {
        // Drops the sheet a previous use(Look::Sheet) may have left, which would otherwise go on
        // drawing over the style.
        qApp->setStyleSheet({});
        Theme::applyLook(*qApp);
        if (look == Look::Style)
            return;
        // Theme::applyLook has run for both looks; here only the style it set is replaced, with
        // the application taking ownership of the new one.
        qApp->setStyle(QStyleFactory::create(u"Fusion"_s));
        const QString border = Theme::css(Theme::kBorder);
        qApp->setStyleSheet(
            u"QToolTip { color: %1; background: %2; border: 1px solid %3; }"
            "QScrollBar:vertical { background: transparent; width: 10px; }"
            "QScrollBar::handle:vertical { background: %3; border-radius: 4px; min-height: 24px; }"
            "QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }"_s.arg(
                Theme::css(Theme::kText), Theme::css(Theme::kSurface), border));
    }

    // A scrolled area in a host, grabbed at the top, the middle and the end of both bars.
    static QList<QImage> scrolled(const QString &hostSheet, const QString &areaSheet, bool text)
    {
        QWidget host;
        host.setStyleSheet(hostSheet);
        auto *column = new QVBoxLayout(&host);
        QAbstractScrollArea *area = nullptr;
        if (text) {
            auto *edit = new QPlainTextEdit;
            QString lines;
            for (int i = 0; i < 40; ++i)
                lines += u"Строка %1 довольно длинного текста без переносов\n"_s.arg(i);
            // Without wrapping, the long lines overflow sideways, so the text field shows a
            // horizontal bar as well as a vertical one.
            edit->setLineWrapMode(QPlainTextEdit::NoWrap);
            edit->setPlainText(lines);
            area = edit;
        } else {
            auto *scroll = new QScrollArea;
            auto *content = new QWidget;
            content->setFixedSize(600, 900);
            scroll->setWidget(content);
            area = scroll;
        }
        area->setStyleSheet(areaSheet);
        column->addWidget(area);
        host.resize(240, 200);
        host.show();
        QCoreApplication::processEvents();
        QList<QImage> shots{host.grab().toImage()};
        for (int step = 1; step <= 2; ++step) {
            // The first shot was taken with both bars at 0. Integer steps then give the middle and
            // the end: a maximum of 701 goes to 350, then 701.
            for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
                bar->setValue(bar->maximum() * step / 2);
            QCoreApplication::processEvents();
            shots.append(host.grab().toImage());
        }
        return shots;
    }

    // The image comes back through a pointer because QTRY_VERIFY leaves the function with a bare
    // return when it fails, which needs a void function. In that case the image stays as the
    // caller passed it.
    static void tooltip(const QString &ownerSheet, QImage *image)
    {
        QWidget owner;
        owner.setStyleSheet(ownerSheet);
        owner.resize(200, 100);
        owner.show();
        QWidget *tip = nullptr;
        QTRY_VERIFY([&] {
            // Asked for again on every try, until a visible tip is found. The tip is a private Qt
            // class, so it is picked out of the top-level windows by its class name.
            QToolTip::showText(owner.mapToGlobal(QPoint(10, 10)), u"Подсказка\nна две строки"_s, &owner);
            QCoreApplication::processEvents();
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->inherits("QTipLabel") && widget->isVisible())
                    tip = widget;
            }
            return tip != nullptr;
        }());
        *image = tip->grab().toImage();
        QToolTip::hideText();
        QCoreApplication::processEvents();
    }

private slots:
    void cleanupTestCase() { use(Look::Style); }

    // An unticked check box shows its square on the window and on a card, enabled or not; a ticked one is
    // filled with the accent.
    void checkBoxOutline_data()
    {
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("window") << Theme::kBackground << true;
        QTest::newRow("card") << Theme::kSurface << true;
        QTest::newRow("card, disabled") << Theme::kSurface << false;
        QTest::newRow("window, disabled") << Theme::kBackground << false;
    }

    void checkBoxOutline()
    {
        QFETCH(QColor, ground);
        QFETCH(bool, enabled);
        use(Look::Style);
        for (const bool ticked : {false, true}) {
            auto *box = new QCheckBox(u"Показывать уволенных"_s);
            box->setChecked(ticked);
            box->setEnabled(enabled);
            const QImage image = grabOn(box, ground, {300, 60});
            QStyleOptionButton option;
            // Taken after the grab, when the box has its laid-out size, so the indicator's
            // rectangle matches the coordinates of the image.
            option.initFrom(box);
            const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
            const QColor edge = strongestAlongMiddle(image, indicator, ground);
            QVERIFY2(contrast(edge, ground) >= 1.5,
                     qPrintable(u"%1 on %2, ticked %3"_s.arg(edge.name(), ground.name()).arg(ticked)));
            // Two pixels in from the corner is past the outline and in the fill. A disabled ticked
            // box is held only to the contrast check above.
            if (ticked && enabled)
                QCOMPARE(image.pixelColor(indicator.left() + 2, indicator.top() + 2), Theme::kAccent);
            delete box;
        }
        QVERIFY(contrast(ControlLook::indicatorOutline(false), Theme::kSurface) >= 1.5);
    }

    // A drop-down that must be filled in is framed in the accent and keeps the dark look's arrow (no light
    // bevelled button).
    void requiredDropDown()
    {
        use(Look::Style);
        auto *combo = new QComboBox;
        combo->setPlaceholderText(u"Выберите сотрудника"_s);
        combo->addItems({u"Иванов"_s, u"Петров"_s});
        // With no item chosen the drop-down shows its placeholder, the state in which it is still
        // to be filled in.
        combo->setCurrentIndex(-1);
        setAccentFrame(combo, true);
        const QImage image = grabOn(combo, Theme::kSurface, {300, 60});
        // The middle of the top edge is clear of the corners, so the pixel is the frame's own
        // colour.
        QCOMPARE(image.pixelColor(image.width() / 2, 0), Theme::kAccent);
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QRect arrow =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
        // An empty rectangle would make the search for light pixels pass without looking at one.
        QVERIFY(!arrow.isEmpty());
        QVERIFY(!hasLightPixels(image, arrow.adjusted(1, 1, -1, -1)));
        setAccentFrame(combo, false);
        // The same drop-down is grabbed again, to show that taking the frame off brings the
        // ordinary border back.
        const QImage plain = grabOn(combo, Theme::kSurface, {300, 60});
        QCOMPARE(plain.pixelColor(plain.width() / 2, 0), Theme::kBorder);
        delete combo;
    }

    // Buttons and fields without a look of their own have a visible edge and the card colour, not the light
    // bevel of the platform.
    void bareControls_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("button") << u"button"_s;
        QTest::newRow("field") << u"field"_s;
        QTest::newRow("drop-down") << u"combo"_s;
    }

    void bareControls()
    {
        QFETCH(QString, kind);
        use(Look::Style);
        QWidget *control = nullptr;
        if (kind == u"button")
            control = new QPushButton(u"Всё время"_s);
        else if (kind == u"field")
            control = new QLineEdit;
        else
            control = new QComboBox;
        const QImage image = grabOn(control, Theme::kBackground, {300, 60});
        QCOMPARE(image.pixelColor(image.width() / 2, 0), Theme::kBorder);
        QCOMPARE(image.pixelColor(image.width() / 4, image.height() / 2), Theme::kSurface);
        // Only the left quarter is searched, away from the button's centred caption and the
        // drop-down's arrow. In an image 280 wide the right edge moves in by 210, leaving columns
        // 0 to 69.
        QVERIFY(!hasLightPixels(image, image.rect().adjusted(0, 0, -image.width() * 3 / 4, 0)));
        delete control;
    }

    void scrollBars_data()
    {
        QTest::addColumn<QString>("hostSheet");
        QTest::addColumn<QString>("areaSheet");
        QTest::addColumn<bool>("text");
        QTest::newRow("no sheet") << QString() << QString() << false;
        QTest::newRow("the area's sheet for itself")
            << QString() << u"QScrollArea{background:transparent;}"_s << false;
        // A sheet without a selector applies to the host and everything inside it, the scroll bars
        // included.
        QTest::newRow("a bare sheet above the area") << u"background: #17181B;"_s << QString() << false;
        // The bars sit inside container widgets of the area, so the child-of-child selector
        // matches them as well as the content.
        QTest::newRow("a sheet reaching the bars")
            << QString() << u"QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"_s
            << false;
        QTest::newRow("a framed text field")
            << QString()
            << u"background: #17181B; border: 1px solid #34363B; border-radius: 8px; padding: 6px;"_s << true;
    }

    void scrollBars()
    {
        QFETCH(QString, hostSheet);
        QFETCH(QString, areaSheet);
        QFETCH(bool, text);
        use(Look::Sheet);
        // The reference is drawn first and the style second, each from newly built widgets; both
        // lists hold three shots, in the same order.
        const QList<QImage> expected = scrolled(hostSheet, areaSheet, text);
        use(Look::Style);
        const QList<QImage> shots = scrolled(hostSheet, areaSheet, text);
        for (int i = 0; i < shots.size(); ++i)
            QVERIFY2(shots.at(i) == expected.at(i), qPrintable(u"shot %1"_s.arg(i)));
    }

    void barSizes()
    {
        // One area lives through both looks, unlike in scrollBars(), so its hints must also follow
        // a change of style on existing widgets.
        QScrollArea area;
        auto *content = new QWidget;
        content->setFixedSize(900, 900);
        area.setWidget(content);
        use(Look::Sheet);
        const QSize vertical = area.verticalScrollBar()->sizeHint();
        const QSize horizontal = area.horizontalScrollBar()->sizeHint();
        const QSize least = area.minimumSizeHint();
        use(Look::Style);
        QCOMPARE(area.verticalScrollBar()->sizeHint(), vertical);
        QCOMPARE(area.horizontalScrollBar()->sizeHint(), horizontal);
        QCOMPARE(area.minimumSizeHint(), least);
    }

    void tooltips_data()
    {
        QTest::addColumn<QString>("ownerSheet");
        QTest::newRow("no sheet") << QString();
        // The owner is given no object name, so this rule matches nothing: the owner carries a
        // sheet that must leave the tip alone.
        QTest::newRow("the owner's sheet for itself") << u"QWidget#x { background: #17181B; }"_s;
        QTest::newRow("a bare colour") << u"color: #D32027;"_s;
    }

    void tooltips()
    {
        QFETCH(QString, ownerSheet);
        use(Look::Sheet);
        QImage expected;
        tooltip(ownerSheet, &expected);
        use(Look::Style);
        QImage shown;
        tooltip(ownerSheet, &shown);
        // If neither tip appeared, both images would be null and compare equal, so the second is
        // checked first.
        QVERIFY(!shown.isNull());
        QCOMPARE(shown, expected);
    }
};

QTEST_MAIN(TestAppStyle)
#include "tst_app_style.moc"
