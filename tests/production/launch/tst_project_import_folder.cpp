/*
 * Builds throwaway project folders and checks what ProjectImporter makes of them: which file is
 * taken as the table, which drawings are tied to its parts, and which message a bad folder gives.
 * Most tests call fromFolder() directly and write the same small workbook from pairingTable()
 * under different names. The last two go through parseFolderInBackground() to show that results
 * and exceptions survive the change of thread.
 */
#include "production/launch/project_import.h"

#include "support/project_workbook.h"

#include <QtTest>

#include <QCoro/QCoroTask>

using namespace Qt::StringLiterals;

namespace {

// The parts every pairing case is read against.
QByteArray pairingTable()
{
    ProjectWorkbook book;
    // Row 3, column 3 is the cell with the project's name; the number 499.3 expected later is read
    // from its head.
    book.set(3, 3, u"499.3 Рама сварная АБВГ.301125.000"_s);
    book.setUsualHead(6);
    // This designation begins with the whole of the next one, АБВГ.301125.01, so a pairing that
    // settled for a matching beginning would mix up parts 15 and 16.
    book.setItem(7, u"15"_s, u"АБВГ.301125.014"_s, u"Пластина"_s, 2, {u"ЛАЗЕР"_s});
    book.setItem(8, u"16"_s, u"АБВГ.301125.01"_s, u"Косынка"_s, 2, {u"ЛАЗЕР"_s, u"ГИБКА"_s});
    book.setItem(9, u"17"_s, u"ВВВ.1"_s, u"Вал"_s, 1, {u"МЕХОБР"_s});
    book.setItem(10, u"18"_s, u"Болт М8"_s, u"Болт"_s, 4, {u"КУПИТЬ"_s});
    book.setItem(11, u"19"_s, u"ГГГ.2"_s, u"Лист"_s, 1, {u"ЛАЗЕР"_s});
    return book.xlsx();
}

// Creates the folders on the way, so tests can name nested paths directly. A failed check in here
// returns from this helper alone; the calling test runs on, already marked as failed.
void write(const QString &path, const QByteArray &bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An empty string means the import went through. Exceptions of other types are not caught and fail
// the test.
QString failureOf(const QString &path)
{
    try {
        ProjectImporter::fromFolder(path);
    } catch (const ProjectImportException &error) {
        return error.message;
    }
    return {};
}

// Shows a drawing as "file → designation #number", with nothing after the # when no number was
// found, so whole lists can be compared at once.
QStringList pairs(const QList<ProdParsedDxf> &drawings)
{
    QStringList shown;
    for (const auto &drawing : drawings)
        shown.append(drawing.fileName + u" → "_s + drawing.designation + u" #"_s + drawing.pp);
    return shown;
}

} // namespace

class TestProjectImportFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusals();
    void tableChoice_data();
    void tableChoice();
    void linksAreNotFollowed();
    void drawingsPaired();
    void drawingNames_data();
    void drawingNames();
    void failureCrossesTheWorker();
    void resultCrossesTheWorker();
};

// One folder is built up step by step: each step removes the cause of the previous refusal, so the
// order of these blocks matters.
void TestProjectImportFolder::refusals()
{
    QTemporaryDir dir;
    QCOMPARE(failureOf(dir.path() + u"/нет"_s), u"Папка не найдена: "_s + dir.path() + u"/нет"_s);
    QCOMPARE(failureOf(dir.path()), u"В папке нет ни одного файла."_s);
    // The content is a valid table but the name lacks the word «Проект», so the search must go by
    // name and still refuse.
    write(dir.filePath(u"Таблица.xlsx"_s), pairingTable());
    write(dir.filePath(u"sub/s3k2_15_АБВГ.301125.014 - Пластина.dxf"_s));
    QCOMPARE(
        failureOf(dir.path()),
        u"В папке не найдена таблица проекта.\nНужен файл .xlsx, в имени которого есть слово «Проект»."_s);
    write(dir.filePath(u"Проект.xlsx"_s), "PK not really");
    QCOMPARE(failureOf(dir.path()), u"Файл «Проект.xlsx» не читается как xlsx."_s);

    // Far larger than any real table: refused by its size, nothing read (the file is sparse).
    QFile huge(dir.filePath(u"Проект.xlsx"_s));
    // One byte above 256 MiB, that is 268,435,457 bytes. The message is the same as for broken
    // content.
    QVERIFY(huge.resize(256LL * 1024 * 1024 + 1));
    QCOMPARE(failureOf(dir.path()), u"Файл «Проект.xlsx» не читается как xlsx."_s);
}

void TestProjectImportFolder::tableChoice_data()
{
    QTest::addColumn<QStringList>("files"); // created in this order; the table ones get the table
    QTest::addColumn<QString>("table");
    // The name with ~$ is the lock file an office program leaves beside an open workbook. It
    // contains «Проект» as well, and is created first here.
    QTest::newRow("lock file never taken")
        << QStringList{u"~$Проект 499.3.xlsx"_s, u"Проект 499.3.xlsx"_s} << u"Проект 499.3.xlsx"_s;
    QTest::newRow("upper case name") << QStringList{u"ПРОЕКТ.XLSX"_s} << u"ПРОЕКТ.XLSX"_s;
    // The subfolder is searched too, but the reported table is the bare file name.
    QTest::newRow("in a subfolder") << QStringList{u"чертежи/таблица проекта.xlsx"_s}
                                    << u"таблица проекта.xlsx"_s;
    // Б is created before А, yet А is chosen, so the choice follows names and not the order of
    // creation.
    QTest::newRow("made in reverse order")
        << QStringList{u"Проект Б.xlsx"_s, u"Проект А.xlsx"_s} << u"Проект А.xlsx"_s;
    // The folder "а" would sort ahead of "Я Проект.xlsx"; the file still wins because it lies
    // directly in the chosen folder.
    QTest::newRow("own files before subfolders")
        << QStringList{u"а/Проект 1.xlsx"_s, u"Я Проект.xlsx"_s} << u"Я Проект.xlsx"_s;
    QTest::newRow("hidden file counts") << QStringList{u".Проект.xlsx"_s} << u".Проект.xlsx"_s;
}

void TestProjectImportFolder::tableChoice()
{
    QFETCH(QStringList, files);
    QFETCH(QString, table);
    QTemporaryDir dir;
    // Present in each row as a decoy: a readable table whose name doesn't qualify.
    write(dir.filePath(u"Спецификация.xlsx"_s), pairingTable());
    for (const auto &file : files)
        write(dir.filePath(file), pairingTable());
    const auto project = ProjectImporter::fromFolder(dir.path());
    QCOMPARE(project.tableFile, table);
    QCOMPARE(project.sourcePath, dir.path());
    QCOMPARE(project.name, u"499.3 Рама сварная АБВГ.301125.000"_s);
    QCOMPARE(project.num, u"499.3"_s);
    QCOMPARE(project.items.size(), 5);
}

void TestProjectImportFolder::linksAreNotFollowed()
{
    QTemporaryDir outside;
    write(outside.filePath(u"Проект.xlsx"_s), pairingTable());
    write(outside.filePath(u"s3k2_15_АБВГ.301125.014 - Пластина.dxf"_s));
    QTemporaryDir dir;
    // Keeps the folder from being empty, so the refusal below can be put down to the linked table
    // being ignored.
    write(dir.filePath(u"Таблица.txt"_s));
    QVERIFY(QFile::link(outside.filePath(u"Проект.xlsx"_s), dir.filePath(u"Проект.xlsx"_s)));
    QCOMPARE(
        failureOf(dir.path()),
        u"В папке не найдена таблица проекта.\nНужен файл .xlsx, в имени которого есть слово «Проект»."_s);

    // With a real table in place the import succeeds, and dxfTotal can show whether the linked
    // folder was entered: its one drawing would make it 1.
    write(dir.filePath(u"Проект 2.xlsx"_s), pairingTable());
    QVERIFY(QFile::link(outside.path(), dir.filePath(u"чужая"_s)));
    QVERIFY(QFile::link(dir.path(), dir.filePath(u"петля"_s))); // a link to the folder itself
    const auto project = ProjectImporter::fromFolder(dir.path());
    QCOMPARE(project.tableFile, u"Проект 2.xlsx"_s);
    QCOMPARE(project.dxfTotal, 0);
}

void TestProjectImportFolder::drawingsPaired()
{
    QTemporaryDir dir;
    write(dir.filePath(u"Проект 499.3.xlsx"_s), pairingTable());
    // Five drawings in dxf, four in pdf and a text file that belongs to neither list.
    for (const auto &name :
         {u"s3k2_15_АБВГ.301125.014 - Пластина.dxf"_s, u"s3k2_15_ДДД.9 - Пластина.dxf"_s,
          u"Пластина АБВГ.301125.014.DXF"_s, u"x_АБВГ.301125.01_5_.dxf"_s, u"ВВВ.1.dxf"_s, u"readme.txt"_s,
          u"ВВВ.1 чертёж.pdf"_s, u"ГГГ.2.pdf"_s, u"Болт М8.pdf"_s, u"sub/АБВГ.301125.01.pdf"_s}) {
        write(dir.filePath(name));
    }
    const auto project = ProjectImporter::fromFolder(dir.path());
    // The list is in name order, Latin before Cyrillic, not in order of creation. ДДД.9 is not in
    // the table but is tied through number 15 and keeps the designation from its file name. In
    // x_АБВГ.301125.01_5_ the number 5 comes from the file name, although the table has 16 for
    // that part.
    QCOMPARE(pairs(project.dxfs),
             (QStringList{u"s3k2_15_АБВГ.301125.014 - Пластина.dxf → АБВГ.301125.014 #15"_s,
                          u"s3k2_15_ДДД.9 - Пластина.dxf → ДДД.9 #15"_s,
                          u"x_АБВГ.301125.01_5_.dxf → АБВГ.301125.01 #5"_s,
                          u"Пластина АБВГ.301125.014.DXF → АБВГ.301125.014 #"_s}));
    // Four paired plus ВВВ.1.dxf, whose part goes to machining and not to laser, make five.
    QCOMPARE(project.dxfTotal, 5);
    QCOMPARE(project.dxfUnmatched, 1);
    // ГГГ.2, whose one stage is laser, and the bought bolt get no pdf. mid(4) drops "sub/",
    // because fileName is bare while path keeps the folder.
    QCOMPARE(pairs(project.pdfs),
             (QStringList{u"ВВВ.1 чертёж.pdf → ВВВ.1 #"_s,
                          u"sub/АБВГ.301125.01.pdf"_s.mid(4) + u" → АБВГ.301125.01 #"_s}));
    QCOMPARE(project.pdfs.last().path, dir.filePath(u"sub/АБВГ.301125.01.pdf"_s));

    QTemporaryDir plain;
    write(plain.filePath(u"Проект.xlsx"_s), pairingTable());
    const auto none = ProjectImporter::fromFolder(plain.path());
    QCOMPARE(none.dxfTotal, 0);
    QCOMPARE(none.dxfUnmatched, 0);
}

void TestProjectImportFolder::drawingNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("designation"); // "" when the name is outside the scheme
    QTest::addColumn<QString>("pp");
    QTest::newRow("scheme") << u"s3k2_15_АБВГ.301125.014 - Пластина.dxf"_s << u"АБВГ.301125.014"_s << u"15"_s;
    // The designation ends at the first dash with blanks around it, so the dash inside АБ-1 stays
    // and the later " - левое" belongs to the name.
    QTest::newRow("capitals, commas") << u"S2,5K1.5_7_АБ-1 - Ребро - левое.DXF"_s << u"АБ-1"_s << u"7"_s;
    QTest::newRow("no name after the dash") << u"s3k2_15_АБВГ - .dxf"_s << QString() << QString();
    QTest::newRow("no blank around the dash") << u"s3k2_15_АБВГ-Пластина.dxf"_s << QString() << QString();
    QTest::newRow("blank designation") << u"s3k2_15_  - Пластина.dxf"_s << QString() << QString();
    QTest::newRow("short") << u".dxf"_s << QString() << QString();
}

void TestProjectImportFolder::drawingNames()
{
    QFETCH(QString, name);
    QFETCH(QString, designation);
    QFETCH(QString, pp);
    const auto parsed = ProjectImporter::parseDrawingName(name);
    // An empty designation in the row doubles as "must not parse".
    QCOMPARE(parsed.has_value(), !designation.isEmpty());
    if (parsed) {
        QCOMPARE(parsed->designation, designation);
        QCOMPARE(parsed->pp, pp);
    }
    // Windows separators have to be cut on whatever system the test runs.
    QCOMPARE(ProjectImporter::baseName(u"C:\\папка\\"_s + name), name);
}

void TestProjectImportFolder::failureCrossesTheWorker()
{
    QTemporaryDir dir;
    write(dir.filePath(u"Проект.xlsx"_s), "not a zip");
    QString message;
    bool done = false;
    // The lambda has a name so that its captures outlive the suspended coroutine; a temporary one
    // would be destroyed while the coroutine still refers to it.
    auto run = [&]() -> QCoro::Task<> {
        try {
            co_await parseFolderInBackground(dir.path());
        } catch (const ProjectImportException &error) {
            message = error.message;
        }
        done = true;
    };
    // Nobody awaits the task. It starts at once, suspends at the worker, and QTRY_VERIFY turns the
    // event loop until it has resumed.
    run();
    QTRY_VERIFY(done);
    QCOMPARE(message, u"Файл «Проект.xlsx» не читается как xlsx."_s);
}

void TestProjectImportFolder::resultCrossesTheWorker()
{
    QTemporaryDir dir;
    write(dir.filePath(u"Проект.xlsx"_s), pairingTable());
    std::optional<ProdParsedProject> project;
    auto run = [&]() -> QCoro::Task<> { project = co_await parseFolderInBackground(dir.path()); };
    run();
    QTRY_VERIFY(project.has_value());
    QCOMPARE(project->items.size(), 5);
    // Parts 15, 16 and 19 have a laser stage. Lines are counted, not pieces: by quantity it would
    // be 2 + 2 + 1 = 5.
    QCOMPARE(project->cutCount(), 3);
}

QTEST_GUILESS_MAIN(TestProjectImportFolder)
#include "tst_project_import_folder.moc"
