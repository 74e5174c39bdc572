#include "core/ui/keys/focus_ring.h"
#include "core/ui/theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestFocusRing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installFocusRing(*qApp); }
    void ring_data();
    void ring();
    void ringStandsApartFromTheButton_data();
    void ringStandsApartFromTheButton();
};

namespace {

// The ring around `control` when one is shown in its window, or nothing.
QString ringedControl(QWidget *window, const QStringList &names)
{
    const auto *ring = window->findChild<QWidget *>(u"focusRing"_s);
    if (!ring || !ring->isVisible())
        return {};
    const QRect around(ring->mapToGlobal(QPoint(0, 0)), ring->size());
    for (const QString &name : names) {
        const auto *control = window->findChild<QWidget *>(name);
        const QRect inside(control->mapToGlobal(QPoint(0, 0)), control->size());
        if (control->isVisible() && around.contains(inside) && around.center() == inside.center())
            return name;
    }
    return u"elsewhere"_s;
}

} // namespace

// A toolbar of a field, two buttons with their own style sheet and a control that draws its own focus; the
// first button gives the focus to the second, as a tile opens a screen. Each step is a key ("tab",
// "backtab"), Space on a control ("space:<name>"), a click on a control ("click:<name>"), a control hidden
// ("hide:<name>") or another window taking the focus ("away").
void TestFocusRing::ring_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("ringed");
    QTest::newRow("Tab onto a button with its own style sheet") << QStringList{u"tab"_s} << u"day"_s;
    QTest::newRow("the ring follows Tab") << QStringList{u"tab"_s, u"tab"_s} << u"month"_s;
    QTest::newRow("and Shift+Tab") << QStringList{u"tab"_s, u"tab"_s, u"backtab"_s} << u"day"_s;
    QTest::newRow("a click shows none") << QStringList{u"click:month"_s} << QString();
    QTest::newRow("a click after Tab takes it away") << QStringList{u"tab"_s, u"click:month"_s} << QString();
    QTest::newRow("a field shows its own frame")
        << QStringList{u"tab"_s, u"tab"_s, u"tab"_s, u"tab"_s} << QString();
    QTest::newRow("a control that draws its focus") << QStringList{u"tab"_s, u"tab"_s, u"tab"_s} << QString();
    QTest::newRow("the window loses the focus") << QStringList{u"tab"_s, u"away"_s} << QString();
    QTest::newRow("a hidden control gives it to the next")
        << QStringList{u"tab"_s, u"hide:day"_s} << u"month"_s;
    QTest::newRow("nor does it come when no key moved the focus")
        << QStringList{u"click:day"_s, u"hide:day"_s} << QString();
    // "day" opens what gives the focus to "month", as a tile opens a screen and the screen its first stop.
    QTest::newRow("what a key opens shows where the focus went")
        << QStringList{u"click:field"_s, u"space:day"_s} << u"month"_s;
}

void TestFocusRing::ring()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, ringed);
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *field = new QLineEdit;
    field->setObjectName(u"field"_s);
    column->addWidget(field);
    for (const QString &name : {u"day"_s, u"month"_s}) {
        auto *button = new QPushButton(name);
        button->setObjectName(name);
        button->setStyleSheet(u"QPushButton { border: none; border-radius: 6px; padding: 6px 14px; }"_s);
        column->addWidget(button);
    }
    auto *day = window.findChild<QPushButton *>(u"day"_s);
    auto *month = window.findChild<QPushButton *>(u"month"_s);
    connect(day, &QPushButton::clicked, month, [month] { month->setFocus(Qt::OtherFocusReason); });
    auto *own = new QPushButton(u"own"_s);
    own->setObjectName(u"own"_s);
    keepOwnFocusLook(own);
    column->addWidget(own);
    const QStringList names{u"field"_s, u"day"_s, u"month"_s, u"own"_s};
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(field->hasFocus());
    QCOMPARE(ringedControl(&window, names), QString());

    QWidget other;
    for (const QString &step : std::as_const(steps)) {
        const QString name = step.section(u':', 1);
        if (step == u"tab"_s || step == u"backtab"_s) {
            QWidget *from = QApplication::focusWidget();
            QTest::keyClick(from, step == u"tab"_s ? Qt::Key_Tab : Qt::Key_Backtab,
                            step == u"tab"_s ? Qt::NoModifier : Qt::ShiftModifier);
            QTRY_VERIFY(QApplication::focusWidget() != from);
        } else if (step.startsWith(u"space:"_s)) {
            auto *control = window.findChild<QWidget *>(name);
            control->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(control, Qt::Key_Space);
        } else if (step.startsWith(u"click:"_s)) {
            QTest::mouseClick(window.findChild<QWidget *>(name), Qt::LeftButton);
        } else if (step.startsWith(u"hide:"_s)) {
            window.findChild<QWidget *>(name)->hide();
        } else if (step == u"away"_s) {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }
    }
    QTRY_COMPARE(ringedControl(&window, names), ringed);
}

// Whatever a button is filled with (the accent of an action, the red of a deletion, a green, the card colour,
// nothing), the ring around it stands apart from the window behind (3:1, the ring's neighbour on both sides)
// and from the button (2:1 at least: no colour reaches 3:1 against both a mid-light fill and the dark window;
// the accent around a red button reached 1:1).
void TestFocusRing::ringStandsApartFromTheButton_data()
{
    QTest::addColumn<QColor>("fill");
    QTest::newRow("accent") << Theme::kAccent;
    QTest::newRow("danger") << Theme::kSalmon;
    QTest::newRow("coral") << Theme::kCoral;
    QTest::newRow("green") << Theme::kGreen;
    QTest::newRow("card") << Theme::kSurface;
    QTest::newRow("flat") << QColor(Qt::transparent);
}

void TestFocusRing::ringStandsApartFromTheButton()
{
    QFETCH(QColor, fill);
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette ground = window.palette();
    ground.setColor(QPalette::Window, Theme::kBackground);
    window.setPalette(ground);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(20, 20, 20, 20);
    auto *field = new QLineEdit;
    column->addWidget(field);
    auto *button = new QPushButton(u"Удалить"_s);
    button->setObjectName(u"button"_s);
    button->setStyleSheet(u"QPushButton { background: %1; color: %2; border: none; border-radius: 6px;"
                          " padding: 6px 14px; }"_s.arg(Theme::css(fill), Theme::css(Theme::kText)));
    column->addWidget(button);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(field, Qt::Key_Tab);
    QTRY_COMPARE(ringedControl(&window, {u"button"_s}), u"button"_s);
    const auto *ring = window.findChild<QWidget *>(u"focusRing"_s);
    const QImage shot = window.grab().toImage();
    const QColor drawn = shot.pixelColor(ring->x() + 1, ring->y() + ring->height() / 2);
    const QColor face = fill.alpha() ? fill : Theme::kBackground;
    QVERIFY2(Theme::contrast(drawn, face) >= 2, qPrintable(drawn.name()));
    QVERIFY2(Theme::contrast(drawn, Theme::kBackground) >= 3, qPrintable(drawn.name()));
}

QTEST_MAIN(TestFocusRing)
#include "tst_focus_ring.moc"
