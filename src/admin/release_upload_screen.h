#pragma once

#include "core/net/api_base.h"
#include "core/net/version_info.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class FileSlot;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Puts a new version of the desktop program on the server: the update package, the installer or both, with
// the version number and what is new. Files are recognised by their names; the server checks what they are.
class ReleaseUploadScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ReleaseUploadScreen(const QString &email, QWidget *parent = nullptr);

    const QString email;

private:
    struct Chosen
    {
        QString path; // empty: not chosen
        QString name;
        qint64 size = 0;
    };
    struct State
    {
        Chosen package;
        Chosen setup;
        QString progress;
        QString sent; // how much of the file going out has gone, as " 37 %"
        QString current = QStringLiteral("—");
        std::optional<VersionInfo> server;
    };

    QCoro::Task<> loadCurrent();
    QCoro::Task<> pickFile();
    QCoro::Task<> pickSetup();
    QCoro::Task<> pickFolder();
    QCoro::Task<> upload();
    void refresh();
    static bool uploading();
    // Keeps the sent figure of the upload running.
    Api::Progress sentTracker();
    static Chosen chosenFile(const QString &path);

    State m_state;
    QLabel *m_current = nullptr;
    QFrame *m_warning = nullptr;
    QLabel *m_warningText = nullptr;
    QPushButton *m_folder = nullptr;
    FileSlot *m_packageSlot = nullptr;
    FileSlot *m_setupSlot = nullptr;
    QLabel *m_oneOnly = nullptr;
    QLineEdit *m_version = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QPushButton *m_upload = nullptr;
    QLabel *m_busyLine = nullptr;
};
