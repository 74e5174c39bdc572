/*
 * Writes the demo project folders to a temporary directory and reads them back with
 * ProjectImporter, without a server. Folder 499.2 is checked in detail and 777.1 by its number
 * alone, while two other folders must be refused with a message.
 */
#include "demo.h"

#include "production/launch/project_import.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The demo folders read as the launch screen will read them.
class TestDemoProjectFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void foldersRead();
};

void TestDemoProjectFolders::foldersRead()
{
    // Deletes the folders when it goes out of scope, so it has to outlive every read below.
    QTemporaryDir dir;
    QVERIFY(Demo::writeProjectFolders(dir.path()).startsWith(u"project folders: "_s));

    const auto frame = ProjectImporter::fromFolder(dir.filePath(u"Проект 499.2"_s));
    QCOMPARE(frame.tableFile, u"Проект 499.2 Рама сварная.xlsx"_s);
    QCOMPARE(frame.num, u"499.2"_s);
    QCOMPARE(frame.items.size(), 40);
    QCOMPARE(frame.items.first().kind, u"root"_s);
    QCOMPARE(frame.nodeCount(), 8);
    // The drawing counts add up: of 12 DXF files 2 match nothing, which leaves 10 in dxfs.
    QCOMPARE(frame.dxfTotal, 12);
    QCOMPARE(frame.dxfUnmatched, 2);
    QCOMPARE(frame.dxfs.size(), 10);
    QCOMPARE(frame.pdfs.size(), 4);
    QCOMPARE(prodStagesByArea(frame.stagesFound()).size(), 5);

    QCOMPARE(ProjectImporter::fromFolder(dir.filePath(u"Проект 777.1"_s)).num, u"777.1"_s);
    for (const auto &[folder, message] :
         {std::pair{u"Без таблицы"_s, u"В папке не найдена таблица проекта."_s},
          std::pair{u"Без шапки"_s, u"В таблице «Проект 499.3.xlsx» не нашлась шапка"_s}}) {
        // QFAIL is reached only if the reading did not throw. The message is compared by its
        // beginning, so more text may follow.
        try {
            ProjectImporter::fromFolder(dir.filePath(folder));
            QFAIL("read without a failure");
        } catch (const ProjectImportException &error) {
            QVERIFY2(error.message.startsWith(message), qPrintable(error.message));
        }
    }
}

QTEST_GUILESS_MAIN(TestDemoProjectFolders)
#include "tst_demo_project_folders.moc"
