#pragma once

#include "core/net/action.h"
#include "core/net/load_generation.h"
#include "core/records/prod_item.h"
#include "core/ui/read_state.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_message.h"
#include "production/launch/prod_send_files.h"
#include "production/launch/project_import_preview.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class DelayedReload;
class LaunchBigButton;
class LaunchBusyOverlay;
class LoadStatePage;
class ProdEmptyHint;
class ProjectLaunchList;
class ProjectLaunchModel;
class QLabel;

// "Запуск проекта": the launched projects with their nodes, and the only way projects enter production.
// With the launch right a project is made by hand or a project folder is read, previewed and uploaded into a
// node; with the edit right manual projects are edited and projects and loads deleted. Reloads after every
// production change.
class ProjectLaunchScreen : public QWidget
{
    Q_OBJECT

public:
    struct Rights
    {
        bool canLaunch = false;
        bool canEdit = false;
    };

    ProjectLaunchScreen(const QString &actorEmail, Rights rights, QWidget *parent = nullptr);
    ~ProjectLaunchScreen() override;

    const QString actorEmail;
    const bool canLaunch;
    const bool canEdit;

    // Reads a folder's project; ProjectImportException carries a reading failure the user can act on.
    using ProjectLoader = std::function<QCoro::Task<ProdParsedProject>()>;

    QCoro::Task<> load();
    QCoro::Task<> createProject();
    QCoro::Task<> editProject(ProdProject project);
    // Deletes a project, or the import loaded into a node when given that import.
    QCoro::Task<> deleteProject(ProdProject project);
    QCoro::Task<> pickFolder();
    QCoro::Task<> parseAndPreview(ProjectLoader loader);
    QCoro::Task<> upload(ProdParsedProject project, ProjectImportDeadlines deadlines);

    struct TestSeam; // defined by the tests alone
    // Reading a folder, or a launch out from this screen or another (its table, files or close included).
    bool isBusy() const;
    QString busyText() const { return m_busyText; }
    std::optional<double> progress() const { return m_progress; }
    const QSet<qint64> &expanded() const { return m_expanded; }
    ProjectLaunchModel *model() const { return m_model; }
    ProjectLaunchList *list() const { return m_list; }
    // The hint shown instead of the list; nullptr while the list or the spinner shows.
    ProdEmptyHint *emptyHint() const;
    void toggle(qint64 projectId);

private:
    void rebuild();
    void setReading(bool reading);
    // The overlay says `text` while the action of `key` is out.
    void showSending(const Api::ActionKey &key, const QString &text);
    // Says that the launch without an answer is being looked for.
    ActionTold checking();
    void snack(const QString &text, const QColor &border,
               std::chrono::milliseconds time = MessageTime::kLongest);
    void err(const QString &text);
    void info(const QString &text);
    // Static: an upload outlives its screen, and the batch must not reach a screen that is gone.
    static QCoro::Task<ProdSendCounts> sendFiles(QPointer<ProjectLaunchScreen> self, QString actor,
                                                 QList<ProdParsedDxf> drawings, qint64 projectId,
                                                 QString label);

    QList<ProdProject> m_projects;
    QList<ProdItem> m_nodes;
    QSet<qint64> m_expanded;
    // Of the projects and their nodes, which m_projects and m_nodes hold: an outage must not read as no
    // projects.
    ReadStatus m_read;
    bool m_reading = false;   // a folder read and parsed on this machine: no action
    Api::ActionKey m_sending; // the launch last sent from here
    QString m_busyText;
    std::optional<double> m_progress;
    LoadGeneration m_loads;
    DelayedReload *m_reload = nullptr;

    LaunchBigButton *m_importButton = nullptr;
    LaunchBigButton *m_createButton = nullptr;
    QLabel *m_count = nullptr;
    LoadStatePage *m_content = nullptr;
    ProdEmptyHint *m_failedHint = nullptr;
    ProdEmptyHint *m_emptyHint = nullptr;
    ProjectLaunchModel *m_model = nullptr;
    ProjectLaunchList *m_list = nullptr;
    LaunchBusyOverlay *m_overlay = nullptr;
};
