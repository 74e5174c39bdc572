#include "core/ui/card_dialog.h"
#include "core/ui/keys/focus_ring.h"
#include "core/ui/keys/picker_keys.h"
#include "core/ui/theme.h"
#include "core/ui/window_barrier.h"
#include "support/stamped_clicks.h"
#include "support/test_time.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStyleHints>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A dialog of the given size with a line of text, drawn into an image as the screen would show it.
QImage drawn(CardDialog &dialog, const QSize &size)
{
    auto *column = new QVBoxLayout(&dialog);
    column->addWidget(new QLabel(u"Текст"_s, &dialog));
    dialog.setFixedSize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    dialog.render(&image, {}, {}, QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

} // namespace

class TestCardDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void squareCard_data();
    void squareCard();
    void roundedCard();
    void enterPresses_data();
    void enterPresses();
    void barrier_data();
    void barrier();
    void barrierOverCard();
    void secondClickBehindDoesNothing_data();
    void secondClickBehindDoesNothing();
    void keepsOverTheWindow_data();
    void keepsOverTheWindow();
    void shrinksToTheWindow_data();
    void shrinksToTheWindow();
};

void TestCardDialog::squareCard_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("date picker") << QSize(400, 431);
    QTest::newRow("export question") << QSize(420, 220);
    QTest::newRow("odd size") << QSize(37, 51);
}

// A square card's border is whole pixels of the border colour, corners included, round the surface.
void TestCardDialog::squareCard()
{
    QFETCH(QSize, size);
    CardDialog dialog(nullptr, {.radius = 0});
    const QImage image = drawn(dialog, size);
    const int right = size.width() - 1;
    const int bottom = size.height() - 1;
    for (int x = 0; x <= right; ++x) {
        QCOMPARE(image.pixelColor(x, 0), Theme::kBorder);
        QCOMPARE(image.pixelColor(x, bottom), Theme::kBorder);
    }
    for (int y = 0; y <= bottom; ++y) {
        QCOMPARE(image.pixelColor(0, y), Theme::kBorder);
        QCOMPARE(image.pixelColor(right, y), Theme::kBorder);
    }
    for (const QPoint &inside :
         {QPoint(1, 1), QPoint(right - 1, 1), QPoint(1, bottom - 1), QPoint(right - 1, bottom - 1)})
        QCOMPARE(image.pixelColor(inside), Theme::kSurface);
}

// A rounded card has no window frame and no title bar: outside its rounded corners the window is see-through,
// its border runs along the edges, and the widgets in it see the surface as their window colour.
void TestCardDialog::roundedCard()
{
    CardDialog dialog(nullptr);
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
    const QImage image = drawn(dialog, QSize(460, 320));
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(image.pixelColor(459, 319).alpha(), 0);
    QCOMPARE(image.pixelColor(230, 0), Theme::kBorder);
    QCOMPARE(image.pixelColor(0, 160), Theme::kBorder);
    QCOMPARE(image.pixelColor(230, 1), Theme::kSurface);
    QCOMPARE(dialog.findChild<QLabel *>()->palette().color(QPalette::Window), Theme::kSurface);
}

void TestCardDialog::enterPresses_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("enabled"); // the named action
    QTest::addColumn<QString>("pressed");
    QTest::newRow("field, no action named") << u"field"_s << false << true << QString();
    QTest::newRow("field, action named") << u"field"_s << true << true << u"action"_s;
    QTest::newRow("chip moved to") << u"chip"_s << true << true << u"action"_s;
    QTest::newRow("cancel moved to") << u"cancel"_s << true << true << u"cancel"_s;
    QTest::newRow("field, action disabled") << u"field"_s << true << false << QString();
    QTest::newRow("chip, action disabled") << u"chip"_s << true << false << QString();
    QTest::newRow("cancel, action disabled") << u"cancel"_s << true << false << u"cancel"_s;
    QTest::newRow("chip, no action named") << u"chip"_s << false << true << u"chip"_s;
    QTest::newRow("cancel, no action named") << u"cancel"_s << false << true << u"cancel"_s;
    QTest::newRow("date picker, action named") << u"picker"_s << true << true << u"picker"_s;
}

// A form whose first push buttons are mark chips: Enter presses the dialog's named action from a field or a
// chip, and nothing while it is disabled; a command the person moved to ("Отмена") takes Enter itself, so the
// form is never sent from its cancel. Only a dialog without an action (a question) gives Enter to a chip. A
// chip never takes Enter only because it comes first or once had the focus.
void TestCardDialog::enterPresses()
{
    QFETCH(QString, focus);
    QFETCH(bool, named);
    QFETCH(bool, enabled);
    QFETCH(QString, pressed);
    CardDialog dialog(nullptr);
    auto *column = new QVBoxLayout(&dialog);
    auto *chip = new QPushButton(u"Б — Больничный"_s, &dialog);
    chip->setObjectName(u"chip"_s);
    chip->setCheckable(true);
    auto *field = new QLineEdit(&dialog);
    field->setObjectName(u"field"_s);
    // A date shown on a push button that opens a calendar: Enter opens it, and the form is not sent.
    auto *picker = new QPushButton(u"выбрать дату"_s, &dialog);
    picker->setObjectName(u"picker"_s);
    auto *cancel = new QPushButton(u"Отмена"_s, &dialog);
    cancel->setObjectName(u"cancel"_s);
    auto *action = new QPushButton(u"Сохранить"_s, &dialog);
    action->setObjectName(u"action"_s);
    for (QWidget *widget :
         {static_cast<QWidget *>(chip), static_cast<QWidget *>(field), static_cast<QWidget *>(picker),
          static_cast<QWidget *>(cancel), static_cast<QWidget *>(action)})
        column->addWidget(widget);
    action->setDefault(named);
    action->setEnabled(enabled);
    QStringList clicks;
    for (QPushButton *button : {chip, cancel, action})
        connect(button, &QPushButton::clicked, &dialog,
                [&clicks, button] { clicks << button->objectName(); });
    pickerKeys(picker, [&clicks] { clicks << u"picker"_s; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The chip has had the focus once; then the person goes where the row says.
    chip->setFocus();
    auto *target = dialog.findChild<QWidget *>(focus);
    target->setFocus();
    QCOMPARE(dialog.focusWidget(), target);
    QTest::keyClick(target, Qt::Key_Return);
    QCOMPARE(clicks, pressed.isEmpty() ? QStringList() : QStringList{pressed});
    // The button made a picker keeps the focus ring of the program's buttons.
    QVERIFY(ringsFocus(picker));
}

// A card shades the whole window it opens over while it is shown, black at its own opacity or at the common
// one, and takes the shade away when it closes.
void TestCardDialog::barrier_data()
{
    QTest::addColumn<qreal>("asked"); // below 0: not asked
    QTest::addColumn<qreal>("shade");
    QTest::newRow("common shade") << -1.0 << 0.54;
    QTest::newRow("own shade") << 0.88 << 0.88;
    QTest::newRow("no shade") << 0.0 << 0.0;
}

void TestCardDialog::barrier()
{
    QFETCH(qreal, asked);
    QFETCH(qreal, shade);
    QWidget window;
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    window.setAutoFillBackground(true);
    window.resize(640, 480);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *dialog = new CardDialog(&window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (asked >= 0)
        dialog->setBarrier(asked);
    dialog->resize(200, 100);
    dialog->open();
    QPointer<WindowBarrier> guard(dialog->barrier());
    QCOMPARE(bool(guard), shade > 0);
    if (guard) {
        QCOMPARE(guard->geometry(), window.rect());
        window.resize(800, 600);
        QTRY_COMPARE(guard->geometry(), window.rect());
    }
    // White behind the shade keeps the rest of its light.
    const QImage behind = window.grab().toImage();
    QVERIFY2(qAbs(qRed(behind.pixel(10, 10)) - qRound(255 * (1 - shade))) <= 1,
             qPrintable(QString::number(qRed(behind.pixel(10, 10)))));
    QSignalSpy finished(dialog, &QDialog::finished);
    dialog->reject();
    QCOMPARE(finished.size(), 1);
    QVERIFY(!guard || !guard->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!guard, TestTime::ceilingMs());
}

// A card opened over another card shades that card within its rounded corners: the corners stay clear.
void TestCardDialog::barrierOverCard()
{
    QWidget window;
    window.resize(640, 480);
    window.show();
    CardDialog below(&window);
    below.setBarrier(0);
    below.resize(300, 200);
    below.show();
    QVERIFY(QTest::qWaitForWindowExposed(&below));
    auto *above = new CardDialog(&below);
    above->setAttribute(Qt::WA_DeleteOnClose);
    above->resize(100, 60);
    above->open();
    QVERIFY(above->barrier() && above->barrier()->parentWidget() == &below);
    QImage image(below.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    below.render(&image, {}, {}, QWidget::DrawWindowBackground | QWidget::DrawChildren);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    const QColor centre = image.pixelColor(150, 100);
    QVERIFY2(centre.red() < Theme::kSurface.red(), qPrintable(centre.name()));
    above->reject();
}

// A dialog closed by the first click of a double-click: the second, landing on the page behind, does nothing;
// a click that comes later, or after a dialog closed by a key, acts as ever.
void TestCardDialog::secondClickBehindDoesNothing_data()
{
    QTest::addColumn<QString>("closing");
    QTest::addColumn<int>("gapMs"); // from the closing press to the next click
    QTest::addColumn<int>("clicksBehind");
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    QTest::newRow("accepted, second click at once") << u"accept"_s << 1 << 0;
    QTest::newRow("accepted, second click in the interval") << u"accept"_s << interval - 1 << 0;
    QTest::newRow("cancelled, second click in the interval") << u"cancel"_s << interval / 2 << 0;
    QTest::newRow("accepted, a click after the interval") << u"accept"_s << interval + 1 << 1;
    QTest::newRow("closed by Escape, a click at once") << u"escape"_s << 1 << 1;
}

void TestCardDialog::secondClickBehindDoesNothing()
{
    QFETCH(QString, closing);
    QFETCH(int, gapMs);
    QFETCH(int, clicksBehind);
    QWidget page;
    page.resize(400, 300);
    auto *behind = new QPushButton(u"Строка"_s, &page);
    behind->setGeometry(100, 100, 200, 40);
    QSignalSpy clicked(behind, &QPushButton::clicked);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    auto *dialog = new CardDialog(&page);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *column = new QVBoxLayout(dialog);
    auto *accept = new QPushButton(u"Сохранить"_s, dialog);
    auto *cancel = new QPushButton(u"Отмена"_s, dialog);
    column->addWidget(accept);
    column->addWidget(cancel);
    connect(accept, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QPointer<CardDialog> watched(dialog);
    dialog->open();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    const quint64 stamp = StampedClicks::freshStamp();
    if (closing == u"escape")
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        StampedClicks::click(closing == u"accept" ? accept : cancel, stamp);
    QTRY_VERIFY(!watched || !watched->isVisible());
    StampedClicks::secondClick(behind, stamp + quint64(gapMs));
    QCOMPARE(clicked.size(), clicksBehind);
}

// A card shown over a window stays over it as the window narrows: a centred one stays centred, one placed
// at the top right keeps towards it and is brought back inside.
void TestCardDialog::keepsOverTheWindow_data()
{
    QTest::addColumn<bool>("centred");
    QTest::addColumn<QPoint>("expected"); // the card's top left within the window once narrowed
    QTest::newRow("centred") << true << QPoint(250, 250);
    QTest::newRow("at the right edge") << false << QPoint(500, 18);
}

void TestCardDialog::keepsOverTheWindow()
{
    QFETCH(bool, centred);
    QFETCH(QPoint, expected);
    QWidget window;
    window.resize(1280, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    CardDialog card(&window);
    card.setBarrier(0);
    card.resize(300, 100);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    const QPoint origin = window.geometry().topLeft();
    card.move(origin + (centred ? QPoint(490, 350) : QPoint(970, 40)));
    window.resize(800, 600);
    QTRY_COMPARE(card.pos() - window.geometry().topLeft(), expected);
}

// A form taller than a small window (720 over 600) shrinks to it, whether it opens over the small window or
// the window is made small under it: its buttons at the bottom are never left below the window's edge.
void TestCardDialog::shrinksToTheWindow_data()
{
    QTest::addColumn<bool>("openedOverSmall");
    QTest::newRow("opened over a small window") << true;
    QTest::newRow("window made small under it") << false;
}

void TestCardDialog::shrinksToTheWindow()
{
    QFETCH(bool, openedOverSmall);
    QWidget window;
    window.resize(openedOverSmall ? QSize(800, 600) : QSize(1280, 800));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    CardDialog card(&window);
    card.setBarrier(0);
    auto *column = new QVBoxLayout(&card);
    auto *form = new QScrollArea(&card);
    auto *fields = new QWidget;
    fields->setMinimumHeight(1200);
    form->setWidget(fields);
    column->addWidget(form);
    auto *action = new QPushButton(u"Сохранить"_s, &card);
    column->addWidget(action);
    card.resize(460, 720);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    if (!openedOverSmall)
        window.resize(800, 600);
    QTRY_VERIFY(window.geometry().contains(card.geometry()));
    QVERIFY(window.geometry().contains(QRect(action->mapToGlobal(QPoint(0, 0)), action->size())));
}

QTEST_MAIN(TestCardDialog)
#include "tst_card_dialog.moc"
