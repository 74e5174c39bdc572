#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The native open, save and folder dialogs. Every screen that lets the user pick or save a file goes through
// this layer, so tests install a recording double that answers with paths or a cancel instead of a window.
// A cancel is an empty answer.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // One existing file. `filter` is in QFileDialog's form ("Таблицы (*.xlsx)"); empty means any file.
    virtual QString openFile(QWidget *parent, const QString &caption, const QString &filter) = 0;
    // Several existing files, in the dialog's order.
    virtual QStringList openFiles(QWidget *parent, const QString &caption, const QString &filter) = 0;
    // Where to write a new file; `suggestedName` is offered in the dialog.
    virtual QString saveFile(QWidget *parent, const QString &caption, const QString &suggestedName,
                             const QString &filter) = 0;
    // An existing folder.
    virtual QString chooseFolder(QWidget *parent, const QString &caption) = 0;

    // The dialogs in use: the native ones unless a test installed another.
    static FileDialogs &current();
    // nullptr goes back to the native dialogs. The caller keeps ownership.
    static void install(FileDialogs *dialogs);
};
