#include "core/ui/card_dialog.h"
#include "core/ui/theme.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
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
    void titledCard();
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

// A titled card keeps the window frame and is opaque: the window colour is the surface, which also fills the
// corners outside the rounded border, and the widgets in it see the surface as their window colour.
void TestCardDialog::titledCard()
{
    CardDialog dialog(nullptr, {.titled = true});
    QVERIFY(!(dialog.windowFlags() & Qt::FramelessWindowHint));
    QVERIFY(!dialog.testAttribute(Qt::WA_TranslucentBackground));
    const QImage image = drawn(dialog, QSize(460, 320));
    QCOMPARE(image.pixelColor(0, 0), Theme::kSurface);
    QCOMPARE(image.pixelColor(459, 319), Theme::kSurface);
    QCOMPARE(image.pixelColor(230, 0), Theme::kBorder);
    QCOMPARE(image.pixelColor(0, 160), Theme::kBorder);
    QCOMPARE(image.pixelColor(230, 1), Theme::kSurface);
    QCOMPARE(dialog.findChild<QLabel *>()->palette().color(QPalette::Window), Theme::kSurface);
}

QTEST_MAIN(TestCardDialog)
#include "tst_card_dialog.moc"
