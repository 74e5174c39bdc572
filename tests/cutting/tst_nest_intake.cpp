/*
 * Drives NestIntake the way a user does: a prepared answer replaces the file dialog, a click on a
 * pick button starts the reading, and press waits until it has ended. The checks then look at the
 * parts, geometries, text values and progress counters left in the intake, and at the message
 * shown on the screen. Archives and drawings are written to a temporary folder that is new for
 * each test. Two cases go deeper: one feeds _ingest a batch function of its own, the other calls
 * the parsing functions with a stop condition.
 */
#include "core/ui/message_bars.h"
#include "cutting/nest_dxf_parse.h"
#include "cutting/nest_intake.h"
#include "cutting/nest_intake_read.h"
#include "shared/dxf/dxf_text.h"
#include "support/recording_file_dialogs.h"
#include "support/test_env.h"
#include "zip_builder.h"

#include <QDir>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <memory>
#include <new>

using namespace Qt::StringLiterals;
using ZipBuilder::zipOf;

// Being nested in NestIntake, it has a member's access and can pass a test's own batch function to
// _ingest.
struct NestIntake::TestSeam
{
    static QCoro::Task<> _ingest(NestIntake &intake, int total, Batch batch)
    {
        return intake._ingest(total, std::move(batch));
    }
};

namespace {

// One line from (0, 0) to (5, 5), enough of a drawing to yield a geometry.
const QByteArray kLine = DxfText::entities(u"0 LINE 10 0 20 0 11 5 21 5"_s);

QStringList keysOf(const QList<PartSpec> &parts)
{
    QStringList keys;
    for (const PartSpec &part : parts)
        keys << part.key;
    return keys;
}

} // namespace

class TestNestIntake : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void archiveBecomesParts();
    void archiveFailures_data();
    void archiveFailures();
    void cancelledDialogChangesNothing();
    void folderReadsInBatches();
    void emptyFolder();
    void batchFailingAsAWhole();
    void screenGoneWhileReading();
    void readsGiveUpOnceAbandoned();

private:
    QString toast() const;
    // Presses a pick button as a person does and waits until the reading it started has ended.
    void press(QPushButton *button);
    // Creates the parent folders first, so a name with slashes builds a folder tree. It serves for
    // archives, drawings and plain text files alike and returns the path for use as a dialog
    // answer.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir->filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        return ZipBuilder::write(path, bytes);
    }

    std::unique_ptr<QWidget> m_screen;
    // The screen is its parent and deletes it. The pointer must be released, not reset, before the
    // screen goes, or the intake would be deleted twice.
    std::unique_ptr<NestIntake> m_intake;
    QPushButton *m_archive = nullptr; // owned by the screen
    QPushButton *m_folder = nullptr;
    std::unique_ptr<RecordingFileDialogs> m_dialogs;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestNestIntake::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_dialogs = std::make_unique<RecordingFileDialogs>();
    m_screen = std::make_unique<QWidget>();
    m_screen->resize(800, 600);
    m_archive = new QPushButton(u"Архив"_s, m_screen.get());
    m_folder = new QPushButton(u"Папка"_s, m_screen.get());
    m_folder->move(0, 50);
    m_screen->show();
    m_intake.reset(new NestIntake(m_screen.get()));
    m_intake->pickWith(m_archive, m_folder);
}

void TestNestIntake::cleanup()
{
    // After screenGoneWhileReading both pointers are already empty, and these calls then do
    // nothing.
    m_intake.release(); // owned by the screen
    m_screen.reset();
    m_dialogs.reset();
    m_dir.reset();
}

void TestNestIntake::press(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    // Runs the event loop until the flag drops, which lets the worker's result arrive. After a
    // cancelled dialog no reading has begun and the wait ends at once. A timeout marks the test as
    // failed but leaves only this function, not the caller.
    QTRY_VERIFY(!m_intake->_reading);
}

QString TestNestIntake::toast() const
{
    MessageBar *bar = m_screen ? MessageBars::of(m_screen.get()).current() : nullptr;
    return bar ? bar->message() : QString();
}

void TestNestIntake::archiveBecomesParts()
{
    const QByteArray inner = zipOf({{u"с4к1.dxf"_s.toUtf8(), kLine}});
    // The inner archive's path acts as a folder for its entries. The outer archive also has an
    // entry stored under that very path, which makes the two keys collide.
    m_dialogs->answer(
        write(u"order.zip"_s, zipOf({{u"заказ/лазер/с2к4 Ст3.dxf"_s.toUtf8(), kLine},
                                     {u"заказ/плазма/детали.zip"_s.toUtf8(), inner},
                                     {u"заказ/плазма/детали.zip/с4к1.dxf"_s.toUtf8(), "мусор"}})));
    press(m_archive);
    QCOMPARE(m_dialogs->calls.value(0).caption, u"Архив заказа (ZIP)"_s);
    QVERIFY(m_dialogs->calls.value(0).filter.contains(u"*.zip"_s));
    // The same path twice: the later entry gets a key of its own, its name stays the file's.
    QCOMPARE(keysOf(m_intake->_parts),
             (QStringList{u"заказ/лазер/с2к4 Ст3.dxf"_s, u"заказ/плазма/детали.zip/с4к1.dxf"_s,
                          u"заказ/плазма/детали.zip/с4к1.dxf#2"_s}));
    const PartSpec &first = m_intake->_parts[0];
    QCOMPARE(first.name, u"с2к4 Ст3.dxf"_s);
    QVERIFY(first.nameRecognised);
    QCOMPARE(first.thickness, 2.0);
    QCOMPARE(first.quantity, 4);
    QCOMPARE(first.metalLabel, u"Ст3"_s);
    QVERIFY(first.metalKnown);
    QVERIFY(first.include);
    QCOMPARE(m_intake->_parts[2].name, u"с4к1.dxf"_s);
    QCOMPARE(m_intake->_parts[2].error, u"Файл не похож на DXF"_s);
    // The broken drawing stays in the list with its error but gets no geometry.
    QCOMPARE(m_intake->_geoms.size(), 2);
    QVERIFY(!m_intake->_geoms.contains(u"заказ/плазма/детали.zip/с4к1.dxf#2"_s));
    QCOMPARE(m_intake->_thickCtrls.value(first.key), u"2"_s);
    QCOMPARE(m_intake->_qtyCtrls.value(first.key), u"4"_s);
    QCOMPARE(toast(), u"Вскрыто вложенных архивов: 1"_s);
    QCOMPARE(m_intake->_sourcePath, m_dir->filePath(u"order.zip"_s));
    QVERIFY(!m_intake->_reading);
    // The drawing that could not be read counts as done too; otherwise the progress would stop at
    // 2 of 3.
    QCOMPARE(m_intake->_readDone, 3);
    QCOMPARE(m_intake->_readTotal, 3);
}

void TestNestIntake::archiveFailures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("toast");
    // The length is given because the data contains zero bytes, at the first of which a plain C
    // string would end.
    QTest::newRow("RAR renamed .zip")
        << QByteArray("Rar!\x1a\x07\x00\xcf\x90\x73\x00\x00\x0d\x00", 14)
        << u"Не удалось открыть архив. Читается только ZIP — RAR и 7z пересохраните в ZIP."_s;
    QTest::newRow("no DXF inside") << zipOf({{"a.txt", "x"}, {"d/", {}}})
                                   << u"В архиве нет DXF-файлов (смотрели во всех папках)."_s;
    // One entry more than the 100 000 that are allowed.
    QTest::newRow("too many entries")
        << ZipBuilder::emptyEntries(100'001)
        << u"Архив слишком велик: больше 100 000 файлов или больше 1 ГБ после распаковки."_s;
}

void TestNestIntake::archiveFailures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, toast);
    // Leftovers of an earlier order: the failed one must clear the part list, while the geometries
    // are still there afterwards.
    m_intake->_parts = {PartSpec{}};
    m_intake->_geoms.insert(u"old"_s, DxfGeometry{});
    const QString path = write(u"bad.zip"_s, bytes);
    m_dialogs->answer(path);
    press(m_archive);
    // The local variable from the data row hides the member function of the same name.
    QCOMPARE(this->toast(), toast);
    QVERIFY(m_intake->_parts.isEmpty());
    QVERIFY(!m_intake->_reading);
    QCOMPARE(m_intake->_sourcePath, path);
    // The old geometries stay until the next reading starts.
    QVERIFY(m_intake->_geoms.contains(u"old"_s));
}

void TestNestIntake::cancelledDialogChangesNothing()
{
    // A path set beforehand shows that cancelling leaves the previous source alone.
    m_intake->_sourcePath = u"before"_s;
    m_dialogs->cancel();
    press(m_archive);
    m_dialogs->cancel();
    press(m_folder);
    QCOMPARE(m_intake->_sourcePath, u"before"_s);
    QVERIFY(!m_intake->_reading);
    QCOMPARE(toast(), QString());
    QCOMPARE(m_dialogs->calls.value(1).caption, u"Папка с DXF-файлами заказа"_s);
}

void TestNestIntake::folderReadsInBatches()
{
    // The numbers are padded to two digits, and each name carries a different quantity. With the
    // two files below this makes 30 drawings; the text file is not counted.
    for (int i = 0; i < 28; ++i)
        write(u"заказ/деталь %1 с1к%2.dxf"_s.arg(i, 2, 10, QChar(u'0')).arg(i + 1), kLine);
    write(u"заказ/лазер/с2,5к3.dxf"_s, kLine);
    write(u"заказ/планка.dxf"_s, kLine);
    write(u"заказ/заметки.txt"_s, "x");
    QList<int> progress;
    connect(m_intake.get(), &NestIntake::changed, this, [&] {
        // The signal may come several times for one count, so only a new value above zero is
        // noted.
        if (m_intake->_readDone > 0 && (progress.isEmpty() || progress.last() != m_intake->_readDone))
            progress << m_intake->_readDone;
    });
    m_dialogs->answer(m_dir->filePath(u"заказ"_s));
    press(m_folder);
    // Batches hold 12 files, and the last takes the remaining 6.
    QCOMPARE(progress, (QList<int>{12, 24, 30}));
    QCOMPARE(m_intake->_readTotal, 30);
    QCOMPARE(m_intake->_parts.size(), 30);
    const QString sized = m_dir->filePath(u"заказ/лазер/с2,5к3.dxf"_s);
    const QString plain = m_dir->filePath(u"заказ/планка.dxf"_s);
    // The thickness is shown with a decimal comma, as in the file name.
    QCOMPARE(m_intake->_thickCtrls.value(sized), u"2,5"_s);
    QCOMPARE(m_intake->_qtyCtrls.value(sized), u"3"_s);
    // Without a size token the thickness stays blank for the user to fill in, while the quantity
    // starts at 1.
    QCOMPARE(m_intake->_thickCtrls.value(plain), QString());
    QCOMPARE(m_intake->_qtyCtrls.value(plain), u"1"_s);
    QCOMPARE(m_intake->_geoms.size(), 30);
    QCOMPARE(toast(), QString());
}

void TestNestIntake::emptyFolder()
{
    write(u"пусто/a.txt"_s, "x");
    m_dialogs->answer(m_dir->filePath(u"пусто"_s));
    press(m_folder);
    QCOMPARE(toast(), u"В папке нет DXF-файлов."_s);
    QVERIFY(m_intake->_parts.isEmpty());
    QVERIFY(!m_intake->_reading);
}

void TestNestIntake::batchFailingAsAWhole()
{
    int calls = 0;
    await(
        NestIntake::TestSeam::_ingest(*m_intake, 14, [&](int from, int to) -> QCoro::Task<QList<ParsedFile>> {
            ++calls;
            // Only the first batch, files 0 to 11, fails. The second covers 12 and 13 and must
            // still be read, hence two calls in all.
            if (from == 0)
                throw std::bad_alloc();
            co_return QList<ParsedFile>(to - from, ParsedFile{u"k"_s, u"k.dxf"_s, DxfGeometry{}, {}, {}, {}});
        }));
    QCOMPARE(calls, 2);
    QCOMPARE(m_intake->_parts.size(), 14);
    // With the batch lost, its file names are unknown, so each file gets a placeholder numbered
    // from 1 and the reason as its error.
    QCOMPARE(m_intake->_parts[0].key, u"файл 1"_s);
    QCOMPARE(m_intake->_parts[11].name, u"файл 12"_s);
    QCOMPARE(m_intake->_parts[11].error, u"Не хватило памяти, чтобы прочитать чертёж."_s);
    QVERIFY(!m_intake->_parts[11].geometry);
    QCOMPARE(m_intake->_parts[12].key, u"k"_s);
    // Both files of the second batch return the same key; the later one is numbered to keep the
    // keys distinct.
    QCOMPARE(m_intake->_parts[13].key, u"k#2"_s);
}

void TestNestIntake::screenGoneWhileReading()
{
    for (int i = 0; i < 20; ++i)
        write(u"d/%1.dxf"_s.arg(i), kLine);
    m_dialogs->answer(m_dir->filePath(u"d"_s));
    // Every worker of the pool is held, so that the reading cannot end before the screen goes, however
    // the machine schedules the threads.
    QThreadPool *pool = QThreadPool::globalInstance();
    // Starts with nothing to acquire, so each worker blocks until release is called.
    QSemaphore held;
    const int workers = pool->maxThreadCount();
    for (int i = 0; i < workers; ++i)
        pool->start([&held] { held.acquire(); });
    // A failed check must not leave them held.
    const auto unhold = qScopeGuard([&] {
        // On the normal path this is a second release, which merely leaves the count higher. The
        // guard is declared after the semaphore and so runs while the semaphore still exists.
        held.release(workers);
        pool->waitForDone();
    });
    QTest::mouseClick(m_folder, Qt::LeftButton);
    // Makes sure the reading is really under way; otherwise the rest would prove nothing.
    QVERIFY(m_intake->_reading);
    m_intake.release();
    m_screen.reset();
    held.release(workers);
    pool->waitForDone();
    // The finished reading's notice is posted by now: delivering it resumes the flow, which must end
    // without touching the intake that is gone.
    QCoreApplication::sendPostedEvents();
}

void TestNestIntake::readsGiveUpOnceAbandoned()
{
    const auto interrupted = u"Чтение чертежа прервано."_s;
    const QList<ParsedFile> files =
        parseDxfEntries({u"a.dxf"_s, u"b.dxf"_s}, {kLine, kLine}, {}, [] { return true; });
    // Abandoned entries are not dropped: each still returns a file, with an error in place of a
    // geometry.
    QCOMPARE(files.size(), 2);
    for (const ParsedFile &file : files) {
        QCOMPARE(file.error, interrupted);
        QVERIFY(!file.geometry);
    }
    // A drawing under way stops at the first question: its reading work asks from the first entity on, so a
    // few thousand lines show it as well as a drawing of any size.
    QString lines;
    for (int i = 0; i < 2'000; ++i)
        lines += u" 0 LINE 10 %1 20 0 11 %1 21 1"_s.arg(i * 10);
    int asked = 0;
    try {
        // The condition counts its calls and says stop at the first, so a count of 1 at the end
        // proves that the parser did not go on asking.
        nestParseDxf(DxfText::entities(lines), [&] { return ++asked > 0; });
        QFAIL("the read went on");
    } catch (const DxfParseException &error) {
        QCOMPARE(error.message, interrupted);
    }
    QCOMPARE(asked, 1);
}

// The tests show widgets and click buttons, so they need a full QApplication.
QTEST_MAIN(TestNestIntake)
#include "tst_nest_intake.moc"
