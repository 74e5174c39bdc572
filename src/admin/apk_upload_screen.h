#pragma once

#include "core/net/api_base.h"
#include "core/records/android_release.h"
#include "core/ui/read_state.h"

#include <QWidget>

#include <QCoro/QCoroTask>

class FileSlot;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Whether candidate is a higher version than server, compared as the phones do: number by number over the
// pieces between points, non-digits dropped, missing pieces 0; equal versions are not newer.
bool apkIsNewer(const QString &candidate, const QString &server);

// Puts a new build of the mobile application on the server, warning first when its version is not higher
// than the one the phones already have (they would not offer it).
class ApkUploadScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ApkUploadScreen(const QString &email, QWidget *parent = nullptr);

    const QString email;

private:
    struct State
    {
        QString path; // empty: no package chosen
        QString name;
        qint64 size = 0;
        QString sent; // how much of the package has gone, as " 37 %"
        // The package the phones have now: a failed read keeps the one last read, and the line says the
        // failure meanwhile.
        ReadState<AndroidRelease> current;
    };

    QCoro::Task<> loadCurrent();
    QCoro::Task<> pickApk();
    QCoro::Task<> upload();
    void refresh();
    static bool uploading();
    // Keeps the sent figure of the upload running.
    Api::Progress sentTracker();

    State m_state;
    QLabel *m_current = nullptr;
    QLabel *m_date = nullptr;
    FileSlot *m_slot = nullptr;
    QLineEdit *m_version = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QPushButton *m_upload = nullptr;
    QLabel *m_busyLine = nullptr;
};
