#include "core/platform/file_dialogs.h"

#include <QFileDialog>

namespace {

class NativeFileDialogs final : public FileDialogs
{
public:
    QString openFile(QWidget *parent, const QString &caption, const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    }
    QStringList openFiles(QWidget *parent, const QString &caption, const QString &filter) override
    {
        return QFileDialog::getOpenFileNames(parent, caption, QString(), filter);
    }
    QString saveFile(QWidget *parent, const QString &caption, const QString &suggestedName,
                     const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, suggestedName, filter);
    }
    QString chooseFolder(QWidget *parent, const QString &caption) override
    {
        return QFileDialog::getExistingDirectory(parent, caption);
    }
};

FileDialogs *&installed()
{
    static FileDialogs *dialogs = nullptr;
    return dialogs;
}

} // namespace

FileDialogs &FileDialogs::current()
{
    static NativeFileDialogs native;
    return installed() ? *installed() : native;
}

void FileDialogs::install(FileDialogs *dialogs)
{
    installed() = dialogs;
}
