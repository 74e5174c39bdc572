#pragma once

#include "core/platform/file_dialogs.h"

#include <QList>
#include <QQueue>

// Answers the file dialogs from a queue instead of opening windows, and records what each was asked. An empty
// queue (or an empty answer) is a cancel.
class RecordingFileDialogs : public FileDialogs
{
public:
    struct Call
    {
        QString kind; // "open", "openMany", "save" or "folder"
        QString caption;
        QString filter;
        QString suggestedName;
    };

    QList<Call> calls;
    // One entry per dialog, in order; for "openMany" the whole list of paths.
    QQueue<QStringList> answers;

    RecordingFileDialogs() { FileDialogs::install(this); }
    ~RecordingFileDialogs() override { FileDialogs::install(nullptr); }

    void answer(const QString &path) { answers.enqueue({path}); }
    void answer(const QStringList &paths) { answers.enqueue(paths); }
    void cancel() { answers.enqueue({}); }

    QString openFile(QWidget *, const QString &caption, const QString &filter) override
    {
        calls.append({QStringLiteral("open"), caption, filter, {}});
        return first();
    }
    QStringList openFiles(QWidget *, const QString &caption, const QString &filter) override
    {
        calls.append({QStringLiteral("openMany"), caption, filter, {}});
        return answers.isEmpty() ? QStringList() : answers.dequeue();
    }
    QString saveFile(QWidget *, const QString &caption, const QString &suggestedName,
                     const QString &filter) override
    {
        calls.append({QStringLiteral("save"), caption, filter, suggestedName});
        return first();
    }
    QString chooseFolder(QWidget *, const QString &caption) override
    {
        calls.append({QStringLiteral("folder"), caption, {}, {}});
        return first();
    }

private:
    QString first()
    {
        const QStringList next = answers.isEmpty() ? QStringList() : answers.dequeue();
        return next.value(0);
    }
};
