/*
 * Sends wheel notches to drop-downs, spin boxes and date fields to pin down who reacts: in a
 * scrolled form an unfocused field leaves its value alone and the form moves, while a focused
 * field changes and the form stays. A drop-down with no scroll area around it still changes its
 * value. The guard is installed once on the application before the first test, so the fields built
 * later all come under it. The tests build a field from its kind name, turn the wheel over it and
 * read the outcome back as text.
 */
#include "core/ui/wheel_guard.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QWidget *makeField(const QString &kind, QWidget *parent)
{
    if (kind == u"drop-down") {
        auto *combo = new QComboBox(parent);
        combo->addItems({u"Мастер участка"_s, u"Слесарь-сборщик"_s, u"Сварщик"_s, u"Кладовщик"_s});
        // Starting at the second of four entries leaves room both ways, so an unchanged value
        // can't be blamed on the end of the list.
        combo->setCurrentIndex(1);
        return combo;
    }
    if (kind == u"spin box") {
        auto *spin = new QSpinBox(parent);
        spin->setRange(0, 100);
        spin->setValue(50);
        return spin;
    }
    // Any other kind ends up here, so a mistyped row name would quietly test a date field.
    auto *date = new QDateEdit(QDate(2026, 3, 5), parent);
    date->setDisplayFormat(u"dd.MM.yyyy"_s);
    return date;
}

QString valueOf(QWidget *field)
{
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->currentText();
    // The cast is unchecked: it holds because makeField returns either a combo box or a descendant
    // of QAbstractSpinBox, so a new kind of field may need its own branch here.
    return static_cast<QAbstractSpinBox *>(field)->text();
}

// One notch of the wheel turned towards the user over the middle of the widget.
void turnWheel(QWidget *widget)
{
    const QPointF at = QRectF(widget->rect()).center();
    // Qt counts the angle in eighths of a degree, so -120 is 15 degrees, one usual step.
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns, so callers can compare values at once and the event
    // may live on the stack.
    QApplication::sendEvent(widget, &wheel);
}

// A form taller than its scroll area with the field near the top.
struct Form
{
    explicit Form(const QString &kind)
    {
        area.resize(320, 200);
        area.setWidgetResizable(true);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        // The text field above takes the focus when the window opens, as the first field of a form does.
        column->addWidget(new QLineEdit(content));
        field = makeField(kind, content);
        column->addWidget(field);
        // Makes the content far taller than the 200-pixel area; without a scroll range scrolled()
        // would stay 0.
        column->addSpacing(1200);
        // The area takes ownership of the content, and the field goes with it, so the field
        // pointer below must not be deleted.
        area.setWidget(content);
        area.show();
    }
    int scrolled() const { return area.verticalScrollBar()->value(); }

    QScrollArea area;
    QWidget *field = nullptr;
};

} // namespace

class TestWheelGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installWheelGuard(*qApp); }
    void unfocusedFieldScrollsTheForm_data();
    void unfocusedFieldScrollsTheForm();
    void focusedFieldTakesTheWheel_data() { unfocusedFieldScrollsTheForm_data(); }
    void focusedFieldTakesTheWheel();
    void fieldOutsideAScrolledFormKeepsTheWheel();
};

void TestWheelGuard::unfocusedFieldScrollsTheForm_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("drop-down") << u"drop-down"_s;
    QTest::newRow("spin box") << u"spin box"_s;
    QTest::newRow("date field") << u"date field"_s;
}

void TestWheelGuard::unfocusedFieldScrollsTheForm()
{
    QFETCH(QString, kind);
    Form form(kind);
    QVERIFY(QTest::qWaitForWindowExposed(&form.area, TestTime::ceilingMs()));
    const QString before = valueOf(form.field);
    QVERIFY(!form.field->hasFocus());
    // The wheel itself no longer gives such a field the focus.
    QCOMPARE(form.field->focusPolicy(), Qt::StrongFocus);
    turnWheel(form.field);
    QCOMPARE(valueOf(form.field), before);
    QVERIFY(form.scrolled() > 0);
    // A second notch shows that the first did not hand the field the focus on the way.
    turnWheel(form.field);
    QCOMPARE(valueOf(form.field), before);
}

void TestWheelGuard::focusedFieldTakesTheWheel()
{
    QFETCH(QString, kind);
    Form form(kind);
    form.area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form.area, TestTime::ceilingMs()));
    form.field->setFocus();
    // Focus only arrives in an active window, hence the activation above and the polling here.
    QTRY_VERIFY(form.field->hasFocus());
    const QString before = valueOf(form.field);
    turnWheel(form.field);
    QVERIFY(valueOf(form.field) != before);
    QCOMPARE(form.scrolled(), 0);
}

void TestWheelGuard::fieldOutsideAScrolledFormKeepsTheWheel()
{
    QWidget window;
    new QVBoxLayout(&window);
    QWidget *field = makeField(u"drop-down"_s, &window);
    window.layout()->addWidget(field);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, TestTime::ceilingMs()));
    turnWheel(field);
    // One notch towards the user goes from index 1 to index 2.
    QCOMPARE(valueOf(field), u"Сварщик"_s);
}

QTEST_MAIN(TestWheelGuard)
#include "tst_wheel_guard.moc"
