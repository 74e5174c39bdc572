/*
 * Puts Qt's file dialogs behind one replaceable object: current() gives the installed double or
 * else the native dialogs. The calls block until the user answers, and a cancel comes back empty.
 */
#include "core/platform/file_dialogs.h"

#include <QFileDialog>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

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
        // Built by hand rather than through getSaveFileName(), which offers no way to set a
        // default suffix.
        QFileDialog dialog(parent, caption, suggestedName, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // With the filter's one extension as the default suffix, the answer already carries it, so the
        // overwrite question is asked about the file that will really be written.
        const QRegularExpressionMatch single =
            QRegularExpression(u"^[^(]*\\(\\*\\.(\\w+)\\)$"_s).match(filter);
        // "Таблицы (*.xlsx)" gives the suffix "xlsx", so "report" is answered as "report.xlsx". A
        // filter with several patterns, such as "(*.png *.jpg)", does not match and the name stays
        // as typed.
        if (single.hasMatch())
            dialog.setDefaultSuffix(single.captured(1));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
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
