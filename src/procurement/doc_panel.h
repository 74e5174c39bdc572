#pragma once

#include "core/net/load_generation.h"
#include "core/ui/read_state.h"
#include "procurement/doc_panel_api.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class ElidedLabel;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The documents side panel of the payments grid for one task: its files one at a time, viewed inside the
// program (PDF, pictures, spreadsheets, Word documents) or offered for download, with previous and next,
// print and download. Given the task's number as the grid shows it, its key (empty when the files are found
// by number) and the close action.
class DocPanel : public QWidget
{
    Q_OBJECT

public:
    DocPanel(const QString &taskNum, const QString &taskId, std::function<void()> onClose,
             QWidget *parent = nullptr);

    QString taskNum() const { return m_taskNum; }
    QString taskId() const { return m_taskId; }
    // Another task starts over at its first file; the same task keeps everything.
    void setTask(const QString &taskNum, const QString &taskId);

    const QList<TaskFileInfo> &files() const { return m_files; }
    int index() const { return m_index; }
    std::optional<QByteArray> bytes() const { return m_bytes; }
    // What fills the area below the header now.
    QWidget *viewer() const { return m_viewer; }

    void go(int step);
    void download();

    struct TestSeam; // defined by the tests alone

Q_SIGNALS:
    // The list or the current file finished loading (tests wait on it).
    void settled();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> loadFiles();
    QCoro::Task<> loadCurrent();
    void rebuild();
    QWidget *buildViewer();
    // "n из m" over the header; "0 из 0" without files.
    QString counterText() const;

    QString m_taskNum;
    QString m_taskId;
    std::function<void()> m_onClose;
    bool m_started = false;

    ReadStatus m_read; // of the task's file list, which m_files holds
    QList<TaskFileInfo> m_files;
    int m_index = 0;
    std::optional<QByteArray> m_bytes;
    bool m_loadingBytes = false;
    LoadGeneration m_listLoads;
    LoadGeneration m_fileLoads;

    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QLabel *m_counter = nullptr;
    ElidedLabel *m_name = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_download = nullptr;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_viewer = nullptr;
};
