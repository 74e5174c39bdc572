#pragma once

#include "core/net/version_info.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class Spinner;
class QLabel;
class QProgressBar;
class QPushButton;

// The installed and the latest version and, when the server has a newer release, its notes and the button
// that runs the self-updater with its progress. It shows the values it was opened with.
class AboutScreen : public QWidget
{
    Q_OBJECT

public:
    AboutScreen(const VersionInfo &latest, bool hasUpdate, QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }
    QString statusText() const { return m_status; }
    std::optional<double> progress() const { return m_progress; }

    // The failure's message as the user reads it: its first "Exception: " removed.
    static QString failureText(const QString &message);

    struct TestSeam; // defined by the tests alone

private:
    // The line under the progress bar.
    static QString progressLine(std::optional<double> progress);
    QWidget *buildColumn(QWidget *parent);
    QWidget *versionCard(QWidget *parent);
    QWidget *currentCard(QWidget *parent);
    QWidget *updateCard(QWidget *parent);
    QWidget *updateButton(QWidget *parent);
    QCoro::Task<> runUpdate();
    void redraw();

    VersionInfo m_latest;
    bool m_hasUpdate;
    bool m_busy = false;
    QString m_status;
    std::optional<double> m_progress;

    QPushButton *m_button = nullptr;
    QLabel *m_buttonIcon = nullptr;
    Spinner *m_spinner = nullptr;
    QLabel *m_buttonText = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_line = nullptr;
};
