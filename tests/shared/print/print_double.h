#pragma once

#include "shared/print/print_platform.h"
#include "support/stub_programs.h"

#include <QFile>
#include <QList>
#include <QUrl>
#include <QtTest>
#include <optional>

// Stands in for the operating system's printing: records what it was asked to do, with the file's bytes as
// they were at that moment, and answers as the test sets it up.
class RecordingPrintPlatform final : public PrintPlatform
{
public:
    struct Job
    {
        QString kind; // "file" or "text"
        QString path;
        QByteArray bytes;
        QFile::Permissions permissions;
    };

    QString printer;
    bool printAccepted = true;
    bool openSucceeds = true;
    QList<Job> jobs;
    QList<QUrl> opened;

    QCoro::Task<QString> defaultPrinter() override { co_return printer; }
    QString unnamedPrinterText() const override { return QStringLiteral("принтер по умолчанию"); }
    QCoro::Task<bool> printFile(QString path) override
    {
        jobs.append({QStringLiteral("file"), path, contents(path), QFile::permissions(path)});
        co_return printAccepted;
    }
    QCoro::Task<bool> printText(QString path) override
    {
        jobs.append({QStringLiteral("text"), path, contents(path), QFile::permissions(path)});
        co_return printAccepted;
    }
    bool openExternally(const QUrl &url) override
    {
        opened.append(url);
        return openSucceeds;
    }
    QCoro::Task<bool> openFile(QString path) override
    {
        opened.append(QUrl::fromLocalFile(path));
        co_return openSucceeds;
    }

private:
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Installs a fresh double for one test and restores the real layer afterwards.
struct PrintDoubleScope
{
    RecordingPrintPlatform *platform;
    PrintDoubleScope()
    {
        auto owned = std::make_unique<RecordingPrintPlatform>();
        platform = owned.get();
        PrintPlatform::install(std::move(owned));
    }
    ~PrintDoubleScope() { PrintPlatform::install(nullptr); }
};

// The real layer on a machine whose opener, xdg-open, exits with the code given, or is missing when the code
// is below 0; the double of an earlier test is dropped meanwhile.
class StubOpenerScope
{
public:
    explicit StubOpenerScope(int exitCode)
    {
        PrintPlatform::install(nullptr);
        m_ready = exitCode < 0 ||
                  m_programs.add(QStringLiteral("xdg-open"), "exit " + QByteArray::number(exitCode));
    }
    bool ready() const { return m_ready; }

private:
    StubPrograms m_programs;
    bool m_ready = false;
};

// The rows of a test that hands a file to the opener: its exit code (below 0: no opener) and whether the file
// then counts as opened.
inline void addOpenerVerdictRows()
{
    QTest::addColumn<int>("openerExit");
    QTest::addColumn<bool>("opened");
    QTest::newRow("opened") << 0 << true;
    QTest::newRow("no program for the type") << 3 << false;
    QTest::newRow("no opener") << -1 << false;
}

// The verdict of one print under the row's opener: nothing to say when the file opened, otherwise a text that
// begins with `failure`.
inline void checkOpenerVerdict(const std::optional<QString> &message, const QString &failure)
{
    QFETCH(bool, opened);
    QCOMPARE(!message, opened);
    if (!opened)
        QVERIFY2(message->startsWith(failure), qPrintable(*message));
}
