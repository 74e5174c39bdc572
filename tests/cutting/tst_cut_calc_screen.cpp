/*
 * Drives the cutting screen through its own widgets: small DXF files go into a temporary folder,
 * buttons are clicked by caption, and rows, cards, toasts, clipboard, saved PDFs and print jobs
 * are checked. Each test function, and each data row, gets a new folder, dialog double and screen.
 * Tests that need a result call readFolder and then calculate; a failed check only leaves the
 * helper it stands in, so they ask currentTestFailed before going on. Reading, nesting and PDF
 * building end after the click returns, hence the QTRY waits.
 */
#include "../shared/dxf/dxf_text.h"
#include "../shared/print/print_double.h"
#include "cutting/cut_calc_screen.h"
#include "cutting/nest_intake.h"
#include "shared/print/viewer_print.h"
#include "shared/print/viewer_print_seam.h"
#include "support/recording_file_dialogs.h"
#include "support/shown_toast.h"
#include "support/test_env.h"
#include "zip_builder.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// A member of CutCalcScreen, so it may call the screen's non-public functions; the tests read the
// busy state through it.
struct CutCalcScreen::TestSeam
{
    static bool pdfBusy(const CutCalcScreen &screen) { return screen.pdfBusy(); }
};

namespace {

// A round plate of 100 mm radius.
const QByteArray kPlate = DxfText::entities(u"0 CIRCLE 10 0 20 0 40 100"_s);

// Finds the first button under root with exactly this caption. Only the button's own hidden flag
// is tested, so one inside a hidden parent still matches. Several cards share a caption, so pass
// the card as root to pick the right one. Callers use the result without a null test, so the
// captions here have to follow the screen's.
QPushButton *buttonNamed(QWidget *root, const QString &text)
{
    for (QPushButton *button : root->findChildren<QPushButton *>())
        if (button->text() == text && !button->isHidden())
            return button;
    return nullptr;
}

// The tests take position n in this list as row n, the same index as in the intake's _parts.
QList<QLineEdit *> fields(QWidget *root, const QString &name)
{
    return root->findChildren<QLineEdit *>(name);
}

} // namespace

class TestCutCalcScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void emptyScreen();
    void folderBecomesRows();
    void typingKeepsTheRow();
    void nothingUsable();
    void resultCardsAndEdits();
    void editDuringRunDropsItsResult();
    void copiedSummary();
    void savingAPdf_data();
    void savingAPdf();
    void printingReachesThePrinter();

private:
    void readFolder(const QList<std::pair<QString, QByteArray>> &files);
    void calculate();

    // Made by init() and released by cleanup(), so nothing carries over from one test to the next.
    std::unique_ptr<RecordingFileDialogs> m_dialogs;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CutCalcScreen> m_screen;
};

// The window is really shown because isVisible() is false for every child of a window that is not.
void TestCutCalcScreen::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_dialogs = std::make_unique<RecordingFileDialogs>();
    m_screen = std::make_unique<CutCalcScreen>();
    m_screen->resize(1200, 900);
    m_screen->show();
}

// The screen goes first, while the dialogs and the folder it was given still exist. Dropping the
// folder last deletes the files from disk.
void TestCutCalcScreen::cleanup()
{
    m_screen.reset();
    m_dialogs.reset();
    m_dir.reset();
}

// Writes the files to a subfolder, picks it through the folder button and returns when the intake
// has stopped reading. The subfolder keeps the drawings apart from anything a test saves in the
// temporary folder itself.
void TestCutCalcScreen::readFolder(const QList<std::pair<QString, QByteArray>> &files)
{
    const QString folder = m_dir->filePath(u"заказ"_s);
    QDir().mkpath(folder);
    for (const auto &[name, bytes] : files)
        ZipBuilder::write(folder + u'/' + name, bytes);
    // The answer has to be in place before the click that asks for it.
    m_dialogs->answer(folder);
    buttonNamed(m_screen.get(), u"или папка"_s)->click();
    QTRY_VERIFY(!m_screen->intake()->_reading);
}

// nesting() also turns false after a run whose result was dropped, so the result is checked as
// well.
void TestCutCalcScreen::calculate()
{
    buttonNamed(m_screen.get(), u"Рассчитать"_s)->click();
    QTRY_VERIFY(!m_screen->nesting());
    QVERIFY(m_screen->intake()->_result.result());
}

// With nothing read yet there is only the four-line hint and a way to choose an order; calculating
// stays off.
void TestCutCalcScreen::emptyScreen()
{
    auto *hint = m_screen->findChild<QLabel *>(u"hint"_s);
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text().split(u'\n').size(), 4);
    QVERIFY(hint->text().startsWith(u"Выберите ZIP-архив заказа — Квилмо найдёт DXF во всех его папках\n"_s));
    QVERIFY(!buttonNamed(m_screen.get(), u"Рассчитать"_s)->isEnabled());
    QVERIFY(buttonNamed(m_screen.get(), u"Архив заказа (ZIP)"_s)->isEnabled());
}

void TestCutCalcScreen::folderBecomesRows()
{
    // The reading line follows the intake: first the search, then the count after every batch.
    QStringList lines;
    auto *reading = m_screen->findChild<QLabel *>(u"readingText"_s);
    // Qt calls slots in the order they were connected, so the label is read after the slots
    // connected earlier have run. Signals outside the reading phase are left out, which makes the
    // last line kept the final count.
    connect(m_screen->intake(), &NestIntake::changed, this, [&] {
        if (m_screen->intake()->_reading)
            lines << reading->text();
    });
    // Thirteen plates and the oddly named one make 14, enough for the count to stop at 12 before
    // it reaches 14.
    QList<std::pair<QString, QByteArray>> files;
    for (int i = 0; i < 13; ++i)
        files.append({u"с4к2 Ст3 %1.dxf"_s.arg(i), kPlate});
    files.append({u"<b>x<i>.dxf"_s, kPlate});
    readFolder(files);
    QCOMPARE(lines.value(0), u"Ищу DXF…"_s);
    QVERIFY2(lines.contains(u"Читаю чертежи: 12 из 14"_s), qPrintable(lines.join(u" | "_s)));
    QCOMPARE(lines.last(), u"Читаю чертежи: 14 из 14"_s);
    QVERIFY(buttonNamed(m_screen.get(), u"Рассчитать"_s)->isEnabled());
    QCOMPARE(fields(m_screen.get(), u"thickness"_s).size(), 14);
    // File names show as typed.
    QStringList names;
    for (QLabel *label : m_screen->findChildren<QLabel *>(u"partName"_s))
        names << label->text();
    QVERIFY(names.contains(u"<b>x<i>"_s));
    // text() returns the raw string even when a label renders it as rich text, so the format
    // itself is checked.
    QCOMPARE(m_screen->findChild<QLabel *>(u"source"_s)->textFormat(), Qt::PlainText);
}

void TestCutCalcScreen::typingKeepsTheRow()
{
    readFolder({{u"с4к2 Ст3.dxf"_s, kPlate}, {u"фланец.dxf"_s, kPlate}});
    // The second file name carries no thickness, so one part of the two cannot be used.
    auto *unusable = m_screen->findChild<QLabel *>(u"unusable"_s);
    QVERIFY(!unusable->isHidden());
    QVERIFY(unusable->text().startsWith(u"Не пойдут в расчёт: 1 (нет толщины"_s));
    // Kept across the typing: if a key press rebuilt the row, the search afterwards would find
    // another field.
    QLineEdit *thickness = fields(m_screen.get(), u"thickness"_s).value(1);
    QCOMPARE(thickness->text(), QString());
    QLabel *note = m_screen->findChildren<QLabel *>(u"partNote"_s).value(0);
    QCOMPARE(note->text(), u"толщина/кол-во не распознаны"_s);
    thickness->setFocus();
    QTest::keyClicks(thickness, u"4,5"_s);
    // The same field took every key, its cursor after the last one.
    QCOMPARE(fields(m_screen.get(), u"thickness"_s).value(1), thickness);
    QCOMPARE(thickness->cursorPosition(), 3);
    QCOMPARE(thickness->text(), u"4,5"_s);
    // The decimal comma reaches the part as 4.5, which makes it usable and hides the warning. The
    // note on the row stays, even though the value is now filled in.
    QCOMPARE(m_screen->intake()->_parts[1].thickness, 4.5);
    QVERIFY(m_screen->intake()->_parts[1].usable());
    QVERIFY(unusable->isHidden());
    QCOMPARE(note->text(), u"толщина/кол-во не распознаны"_s);
    // Letters do not go in; an emptied quantity is 0.
    QTest::keyClicks(thickness, u"x"_s);
    QCOMPARE(thickness->text(), u"4,5"_s);
    QLineEdit *quantity = fields(m_screen.get(), u"quantity"_s).value(0);
    // Clearing the field sets the quantity to 0 at once, and the part is unusable again.
    quantity->clear();
    QCOMPARE(m_screen->intake()->_parts[0].quantity, 0);
    QVERIFY(!unusable->isHidden());
    // Seven digits are typed and the field keeps the first five.
    QTest::keyClicks(quantity, u"1234567"_s);
    QCOMPARE(quantity->text(), u"12345"_s);
}

// Unticking the only row leaves nothing to calculate. No run may start at all, so nesting() is
// tested right after the click, without a wait.
void TestCutCalcScreen::nothingUsable()
{
    readFolder({{u"с4к2 Ст3.dxf"_s, kPlate}});
    m_screen->findChild<QWidget *>(u"partRow"_s)->findChild<QCheckBox *>()->click();
    QVERIFY(!m_screen->intake()->_parts[0].include);
    buttonNamed(m_screen.get(), u"Рассчитать"_s)->click();
    QVERIFY(!m_screen->nesting());
    QCOMPARE(shownToast(m_screen.get()), u"Нет деталей для расчёта: проверьте толщину и количество."_s);
}

// The three files give three kinds of result: a known metal on a standard sheet, the same metal at
// 50 mm, too thick for a cutting time, and a metal that is not recognised and is laid out as a
// piece.
void TestCutCalcScreen::resultCardsAndEdits()
{
    readFolder({{u"с4к2 Ст3.dxf"_s, kPlate}, {u"с50к1 Ст3.dxf"_s, kPlate}, {u"с3к1 Нерж.dxf"_s, kPlate}});
    // A gap that is not a number must not stop the run, and the margin is typed above its limit on
    // purpose.
    m_screen->findChild<QLineEdit *>(u"gap"_s)->setText(u"1.2.3"_s);
    m_screen->findChild<QLineEdit *>(u"margin"_s)->setText(u"250"_s);
    calculate();
    if (QTest::currentTestFailed())
        return;
    const std::optional<NestingResult> &result = m_screen->intake()->_result.result();
    QVERIFY(result);
    // A margin above 200 keeps 200 mm free; the first plate sits right there.
    for (const SheetLayout &layout : result->layouts) {
        // Starts from the sheet width and comes down to the leftmost part. The place may lie
        // somewhat beyond 200, but a margin of 250 taken as typed would put it at 250 or more, so
        // the upper bound proves the limit; 1e-6 allows for rounding.
        double first = layout.format.width;
        for (const PlacedPart &part : layout.placed)
            first = std::min(first, part.x);
        QVERIFY2(first >= 200 - 1e-6 && first < 250, qPrintable(QString::number(first)));
    }
    QVERIFY(m_screen->findChild<QWidget *>(u"metalCard"_s));
    QStringList metal;
    for (QLabel *label : m_screen->findChildren<QLabel *>(u"metalLine"_s))
        metal << label->text();
    QVERIFY2(metal.contains(u"Ст3, 4 мм — лист 1500 × 3000 — 1 шт."_s), qPrintable(metal.join(u'|')));
    // The length of a piece depends on the layout, so only the end of the line is compared.
    QVERIFY(std::any_of(metal.cbegin(), metal.cend(),
                        [](const QString &line) { return line.endsWith(u" мм (металл не определён)"_s); }));
    QStringList headings;
    for (QLabel *label : m_screen->findChildren<QLabel *>(u"groupHeading"_s))
        headings << label->text();
    QVERIFY2(headings.contains(u"Ст3, 4 мм — листов: 1"_s), qPrintable(headings.join(u'|')));
    QVERIFY(std::any_of(headings.cbegin(), headings.cend(),
                        [](const QString &heading) { return heading.endsWith(u", 3 мм — кусок"_s); }));
    QVERIFY(m_screen->findChild<QLabel *>(u"untimed"_s)
                ->text()
                .startsWith(u"Время НЕ рассчитано для толщины больше 40 мм: Ст3 50 мм"_s));
    // One thumbnail for each layout.
    QCOMPARE(m_screen->findChildren<QWidget *>(u"thumb"_s).size(), result->layouts.size());
    // Any edit takes every result card away at once.
    fields(m_screen.get(), u"quantity"_s).value(0)->setText(u"3"_s);
    // The result is gone as soon as the text changes, while the cards may take a turn of the event
    // loop, so only they are waited for.
    QVERIFY(!m_screen->intake()->_result.result());
    QTRY_VERIFY(!m_screen->findChild<QWidget *>(u"metalCard"_s));
    QVERIFY(!m_screen->findChild<QWidget *>(u"layoutsCard"_s));
}

// An edit made while a run is under way must leave no result and no card when that run ends.
void TestCutCalcScreen::editDuringRunDropsItsResult()
{
    readFolder({{u"с4к2 Ст3.dxf"_s, kPlate}});
    // The run waits behind a task that holds the only worker until the edit is made.
    QThreadPool *pool = QThreadPool::globalInstance();
    // The pool is shared by the whole process, so its size is remembered and put back after the
    // run.
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore edited;
    // Takes the one worker and sleeps until the semaphore is released, so the run started next can
    // only queue.
    pool->start([&edited] { edited.acquire(); });
    buttonNamed(m_screen.get(), u"Рассчитать"_s)->click();
    QVERIFY(m_screen->nesting());
    QVERIFY(!buttonNamed(m_screen.get(), u"Рассчитать"_s)->isEnabled());
    fields(m_screen.get(), u"quantity"_s).value(0)->setText(u"5"_s);
    // Lets the blocking task end and the queued run follow; the wait below sees that run out
    // before the result is tested.
    edited.release();
    QTRY_VERIFY(!m_screen->nesting());
    pool->setMaxThreadCount(threads);
    QVERIFY(!m_screen->intake()->_result.result());
    QVERIFY(!m_screen->findChild<QWidget *>(u"metalCard"_s));
}

// Both summaries start with a title whose tail is not compared. The metal list goes on with the
// source folder and then an empty line.
void TestCutCalcScreen::copiedSummary()
{
    readFolder({{u"с4к2 Ст3.dxf"_s, kPlate}});
    calculate();
    if (QTest::currentTestFailed())
        return;
    // The metal and time cards both have a button with this caption, so each search starts from
    // its own card.
    buttonNamed(m_screen->findChild<QWidget *>(u"metalCard"_s), u"Копировать"_s)->click();
    const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
    QVERIFY(lines.value(0).startsWith(u"Расчёт металла — КВИЛМО-2, "_s));
    QCOMPARE(lines.value(1), u"Папка: "_s + m_dir->filePath(u"заказ"_s));
    QCOMPARE(lines.value(2), QString());
    QCOMPARE(shownToast(m_screen.get()), u"Список металла скопирован в буфер обмена"_s);
    buttonNamed(m_screen->findChild<QWidget *>(u"timeCard"_s), u"Копировать"_s)->click();
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(u"Машинное время резки — КВИЛМО-2, "_s));
}

// typed is a path inside the temporary folder. A name without an extension gets .pdf, one in upper
// case is kept as it is. toast holds only the start of the message, since a failure goes on with
// the reason.
void TestCutCalcScreen::savingAPdf_data()
{
    QTest::addColumn<QString>("typed");   // empty: the dialog is cancelled
    QTest::addColumn<QString>("written"); // empty: nothing is written
    QTest::addColumn<QString>("toast");
    QTest::newRow("no extension") << u"раскладка"_s << u"раскладка.pdf"_s << u"PDF сохранён"_s;
    QTest::newRow("upper case") << u"Отчёт.PDF"_s << u"Отчёт.PDF"_s << u"PDF сохранён"_s;
    QTest::newRow("cancel") << QString() << QString() << QString();
    QTest::newRow("no folder") << u"нет/такой/папки/x.pdf"_s << QString() << u"Не удалось сохранить: "_s;
}

void TestCutCalcScreen::savingAPdf()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, toast);
    readFolder({{u"с4к2 Ст3.dxf"_s, kPlate}});
    calculate();
    if (QTest::currentTestFailed())
        return;
    // The dialog's answer is set before the click, because the save dialog comes up by itself
    // during the waits below.
    if (typed.isEmpty())
        m_dialogs->cancel();
    else
        m_dialogs->answer(m_dir->filePath(typed));
    auto *layouts = m_screen->findChild<QWidget *>(u"layoutsCard"_s);
    buttonNamed(layouts, u"PDF всех"_s)->click();
    // While the PDF is built every card action waits, the copy actions too.
    QVERIFY(CutCalcScreen::TestSeam::pdfBusy(*m_screen));
    for (QPushButton *action : m_screen->findChild<QWidget *>(u"metalCard"_s)->findChildren<QPushButton *>())
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    QVERIFY(!buttonNamed(layouts, u"PDF"_s)->isEnabled());
    QVERIFY(!layouts->findChild<QWidget *>(u"pdfProgress"_s)->isHidden());
    QTRY_VERIFY(!CutCalcScreen::TestSeam::pdfBusy(*m_screen));
    // The double counts every dialog, so the one readFolder answered is call 0 and the PDF one is
    // call 1.
    QTRY_COMPARE(m_dialogs->calls.size(), 2); // the folder, then the PDF
    QCOMPARE(m_dialogs->calls[1].suggestedName, u"Раскладки — все.pdf"_s);
    QCOMPARE(m_dialogs->calls[1].caption, u"Сохранить PDF"_s);
    QTRY_VERIFY(shownToast(m_screen.get()).startsWith(toast));
    if (!written.isEmpty()) {
        QFile file(m_dir->filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("%PDF"));
    }
    // Only files directly in the temporary folder are counted, not the drawings in their
    // subfolder, so a leftover after a cancelled or failed save would show here.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), written.isEmpty() ? 0 : 1);
}

void TestCutCalcScreen::printingReachesThePrinter()
{
    // Set up before the dialog opens, so that it finds the double's printer and its jobs land in a
    // list the test can read.
    PrintDoubleScope scope;
    scope.platform->printer = u"HP"_s;
    readFolder({{u"с4к2 Ст3.dxf"_s, kPlate}});
    calculate();
    if (QTest::currentTestFailed())
        return;
    buttonNamed(m_screen->findChild<QWidget *>(u"metalCard"_s), u"Печать"_s)->click();
    ViewerPrintDialog *dialog = nullptr;
    // The dialog may be a child of the screen or just the active modal window, so both are tried
    // on each turn, and the assignment keeps the one found.
    QTRY_VERIFY((dialog = m_screen->findChild<ViewerPrintDialog *>()) ||
                (dialog = qobject_cast<ViewerPrintDialog *>(QApplication::activeModalWidget())));
    // Waits until the dialog has stopped looking for the printer, and only then presses its print
    // button.
    QTRY_VERIFY(!ViewerPrintDialog::TestSeam::printerText(*dialog).startsWith(u"определяю"_s));
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"printGo"_s), Qt::LeftButton);
    QTRY_COMPARE(scope.platform->jobs.size(), 1);
    QVERIFY(scope.platform->jobs[0].bytes.startsWith("%PDF"));
    if (dialog)
        dialog->close();
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestCutCalcScreen)
#include "tst_cut_calc_screen.moc"
