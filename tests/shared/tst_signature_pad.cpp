/*
 * Tests two halves of signing: drawing the sheet as a PNG and taking strokes in a dialog. The
 * drawing tests decode the PNG and measure pixels, finding the grey rule first and counting stroke
 * rows from it, since the rule moves with the text above it. The dialog tests start askSignature,
 * poll until its dialog is visible, drive it with mouse and key events, then wait for the task's
 * optional result. An empty result means no signature was given.
 */
#include "shared/signature_pad.h"
#include "support/plain_text_check.h"

#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using Signature::Stroke;

namespace {

const QDateTime kNow(QDate(2025, 3, 3), QTime(9, 5));

// The limit of 128 keeps the grey rule, about 187, from counting as ink.
bool isInk(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// Rows of the image where column x holds dark ink.
QList<int> inkRows(const QImage &image, int x, int fromY = 0)
{
    // Callers pass the row under the rule as fromY, so text in the head is left out; no ink gives
    // an empty list.
    QList<int> rows;
    for (int y = fromY; y < image.height(); ++y) {
        if (isInk(image.pixel(x, y)))
            rows.append(y);
    }
    return rows;
}

// The leftmost column holding any non-white pixel in rows [top, bottom).
int leftmostMark(const QImage &image, int top, int bottom)
{
    // Columns are the outer loop, so the first hit is the leftmost. Even a faint antialiased edge
    // counts, as only pure white is skipped; -1 means the rows are blank.
    for (int x = 0; x < image.width(); ++x) {
        for (int y = top; y < bottom; ++y) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return x;
        }
    }
    return -1;
}

// The row of the grey rule: the first row whose middle pixel is about #BBBBBB.
int ruleRow(const QImage &image)
{
    // Greys from 179 to 195 match; -1 if there are none.
    for (int y = 0; y < image.height(); ++y) {
        if (std::abs(qGray(image.pixel(image.width() / 2, y)) - 0xBB) <= 8)
            return y;
    }
    return -1;
}

QImage decoded(const std::optional<QByteArray> &png)
{
    // No PNG becomes a null image, so a size check fails instead of an empty optional being read.
    return png ? QImage::fromData(*png, "PNG") : QImage();
}

QWidget *openSignature()
{
    // The dialog may be a top-level widget itself or sit inside another window. Hidden ones are
    // passed over, so a dialog already closed is not taken for the next one.
    for (auto *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"signatureDialog"_s && widget->isVisible())
            return widget;
        if (auto *dialog = widget->findChild<QWidget *>(u"signatureDialog"_s); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Needs at least one point. Three points give a press at the first, moves to the second and third,
// and a release at the third.
void drag(QWidget *field, const QList<QPoint> &points)
{
    QTest::mousePress(field, Qt::LeftButton, {}, points.first());
    for (const auto &point : points.mid(1)) {
        // A move changes no button, hence NoButton, but the left one is reported as held, which
        // makes it a drag.
        QMouseEvent move(QEvent::MouseMove, point, field->mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(field, &move);
    }
    QTest::mouseRelease(field, Qt::LeftButton, {}, points.last());
}

} // namespace

class TestSignaturePad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shortTitleKeepsTheUsualSheet();
    void longTitleGrowsTheHead();
    void singlePointsAndGuideAreNotInTheImage();
    void dialogTakesStrokes();
    void cancelRestoresTheWindow();
    void windowGoneWhileOpenGivesNothing();
};

void TestSignaturePad::shortTitleKeepsTheUsualSheet()
{
    // The short second stroke crosses column 600 only, so column 300 below meets just the long
    // stroke at 490.
    const QList<Stroke> strokes{{{{100, 490}, {1100, 490}}}, {{{600, 10}, {600, 11}}}};
    const auto image = decoded(Signature::renderSheet(u"Выдача из кассы"_s, {u"Сумма: 1 500,00 ₽"_s},
                                                      strokes, {1200, 500}, kNow));
    // 620 is the field's 500 plus the usual head of 120.
    QCOMPARE(image.size(), QSize(1200, 620));
    QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(1199, 619), qRgb(255, 255, 255));
    const auto rule = ruleRow(image);
    // With 6 units between rule and field, a rule above row 114 fits the usual head: 114 + 6 =
    // 120.
    QVERIFY(rule > 16 && rule < 114);
    // Texts start at the left margin of 20 pixels.
    const auto left = leftmostMark(image, 0, rule);
    QVERIFY2(left >= 19 && left <= 24, qPrintable(QString::number(left)));
    // The field lies 6 units under the rule: its bottom stroke 490 below that.
    const auto bottom = inkRows(image, 300, rule + 1);
    QVERIFY(!bottom.isEmpty());
    QVERIFY2(std::abs(bottom.first() - (rule + 6 + 490)) <= 2, qPrintable(QString::number(bottom.first())));
}

void TestSignaturePad::longTitleGrowsTheHead()
{
    // Eight repeats make the title too long for the usual head of 120.
    const auto title = u"Расходный кассовый ордер на выдачу подотчётных средств "_s.repeated(8);
    const QStringList lines{u"Получатель: Иванов Иван Иванович, мастер участка сборки"_s,
                            u"Сумма: 125 000,00 ₽"_s,
                            u"Основание: авансовый отчёт по закупке расходных материалов для цеха"_s};
    // Only 5 units above the field's bottom edge, so a sheet that failed to grow would lose this
    // stroke.
    const QList<Stroke> strokes{{{{100, 495}, {1100, 495}}}};
    const auto image = decoded(Signature::renderSheet(title, lines, strokes, {1200, 500}, kNow));
    QCOMPARE(image.width(), 1200);
    QVERIFY2(image.height() > 620, qPrintable(QString::number(image.height())));
    const auto rule = ruleRow(image);
    QVERIFY(rule > 114);
    // The head room ends where the field begins: the field's full height is on the sheet.
    QVERIFY2(std::abs(image.height() - (rule + 6 + 500)) <= 1, qPrintable(QString::number(image.height())));
    const auto bottom = inkRows(image, 600, rule + 1);
    QVERIFY(!bottom.isEmpty());
    QVERIFY(std::abs(bottom.first() - (rule + 6 + 495)) <= 2);
    QVERIFY(bottom.last() < image.height());
    const auto left = leftmostMark(image, 0, rule);
    QVERIFY(left >= 19 && left <= 24);
}

void TestSignaturePad::singlePointsAndGuideAreNotInTheImage()
{
    const auto image = decoded(Signature::renderSheet(u"Т"_s, {}, {{{{50, 50}}}}, {900, 320}, kNow));
    // 320 for the field plus 120 for the head.
    QCOMPARE(image.size(), QSize(900, 440));
    const auto rule = ruleRow(image);
    // Starts two rows down to clear the rule itself; a dot or guide line would show as a pixel
    // that is not white.
    for (int y = rule + 2; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); x += 3)
            QCOMPARE(image.pixel(x, y), qRgb(255, 255, 255));
    }
}

void TestSignaturePad::dialogTakesStrokes()
{
    QWidget window;
    window.resize(1000, 700);
    window.show();
    auto task = askSignature(&window, {u"Сумма: 1 500,00 ₽"_s}, u"Выдача из кассы"_s);
    QTRY_VERIFY(openSignature());
    QVERIFY(window.isMaximized());
    auto *dialog = openSignature();
    auto *field = dialog->findChild<QWidget *>(u"writingField"_s);
    auto *sign = dialog->findChild<QPushButton *>(u"sign"_s);
    QCOMPARE(sign->text(), u"Подпись поставлена"_s);
    QVERIFY(!sign->isEnabled());

    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(40, 40)); // a tap is no stroke
    QVERIFY(!sign->isEnabled());
    QTest::mouseMove(field, QPoint(80, 80)); // moving without pressing adds nothing
    QVERIFY(!sign->isEnabled());
    drag(field, {{50, 60}, {150, 80}, {250, 60}});
    QVERIFY(sign->isEnabled());
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"clear"_s), Qt::LeftButton);
    QVERIFY(!sign->isEnabled());
    // Runs across the middle of the field, where the ink is looked for in the image.
    drag(field, {{50, 60}, {field->width() - 50, 60}});
    // Read while the dialog is still open, before the click that ends it.
    const auto fieldSize = field->size();
    QTest::mouseClick(sign, Qt::LeftButton);

    const auto png = QCoro::waitFor(task);
    QVERIFY(png);
    const auto image = QImage::fromData(*png, "PNG");
    QCOMPARE(image.width(), fieldSize.width());
    QCOMPARE(image.height(), fieldSize.height() + 120);
    const auto rule = ruleRow(image);
    QVERIFY(!inkRows(image, fieldSize.width() / 2, rule + 1).isEmpty());
    QVERIFY(!window.isMaximized());
}

void TestSignaturePad::cancelRestoresTheWindow()
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    auto task = askSignature(&window, {}, u"Приход в кассу"_s);
    QTRY_VERIFY(openSignature());
    QVERIFY(window.isMaximized());
    QTest::mouseClick(openSignature()->findChild<QPushButton *>(u"cancel"_s), Qt::LeftButton);
    QVERIFY(!QCoro::waitFor(task));
    QVERIFY(!window.isMaximized());

    // Without a window the dialog must still open, and Escape must end the task with no signature,
    // like the cancel button.
    auto alone = askSignature(nullptr, {}, u"Без окна"_s);
    QTRY_VERIFY(openSignature());
    QTest::keyClick(openSignature(), Qt::Key_Escape);
    QVERIFY(!QCoro::waitFor(alone));
}

void TestSignaturePad::windowGoneWhileOpenGivesNothing()
{
    // Strokes are on the sheet when the window goes away under the dialog: no signature comes back. The
    // texts, which may come from the server, show as they stand.
    auto window = std::make_unique<QWidget>();
    window->resize(800, 600);
    window->show();
    auto task = askSignature(window.get(), {markupText()}, markupText());
    QTRY_VERIFY(openSignature());
    auto *dialog = openSignature();
    QVERIFY(showsLiterally(dialog, markupText()));
    auto *field = dialog->findChild<QWidget *>(u"writingField"_s);
    drag(field, {{50, 60}, {field->width() - 50, 60}});
    // Proves there is a stroke to lose, so the empty result below comes from the window going
    // away.
    QVERIFY(dialog->findChild<QPushButton *>(u"sign"_s)->isEnabled());
    // The dialog and field pointers must not be used after this; the task still has to finish, or
    // the wait would hang.
    window.reset();
    QVERIFY(!QCoro::waitFor(task));
}

QTEST_MAIN(TestSignaturePad)
#include "tst_signature_pad.moc"
