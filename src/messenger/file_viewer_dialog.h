#pragma once

#include "core/ui/theme.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

// The in-app viewer of a chat file (a placeholder until the viewer is built): it names the file.
class FileViewerDialog : public QDialog
{
    Q_OBJECT

public:
    FileViewerDialog(const QString &url, const QString &fileName, const QString &fileExt, bool isImage,
                     QWidget *parent = nullptr)
        : QDialog(parent), url(url), fileName(fileName), fileExt(fileExt), isImage(isImage)
    {
        setWindowTitle(fileName);
        auto *layout = new QVBoxLayout(this);
        auto *note = new QLabel(fileName, this);
        note->setTextFormat(Qt::PlainText);
        note->setAlignment(Qt::AlignCenter);
        layout->addWidget(note);
        resize(480, 320);
    }

    const QString url;
    const QString fileName;
    const QString fileExt;
    const bool isImage;
};
