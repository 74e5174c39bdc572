/*
 * Lists the launched projects with their nodes and runs creating, editing and deleting them; the
 * folder import drives the same state through setReading(), showSending() and checking(). load()
 * replaces projects and nodes together, and rebuild() derives the buttons, count, page and overlay
 * from the members, so state is changed first and rebuild() called after. The three project flows
 * share one shape: ask in a dialog, prepare the request as locals, await runAction(), then report
 * the error or reload. A screen can be closed during any of these waits, so the coroutines check a
 * QPointer before touching it again.
 */
#include "production/project_launch_screen.h"

#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
#include "core/records/prod_api.h"
#include "core/ui/confirm_delete.h"
#include "core/ui/dialog_text_button.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_message.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/success_dialog.h"
#include "core/ui/theme.h"
#include "core/ui/under_way.h"
#include "production/launch/create_project_dialog.h"
#include "production/launch/launch_actions.h"
#include "production/launch/production_launch_api.h"
#include "production/launch/project_launch_model.h"
#include "production/launch/project_launch_parts.h"
#include "production/launch/project_launch_view.h"
#include "production/prod_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A launch: the project made or edited, its table loaded, its drawings tied and its import closed. While one
// is out the screen starts no other.
const QStringList kLaunchActions{u"prod.create"_s, u"prod.update"_s, u"prod.import"_s, u"prod.attach-dxf"_s,
                                 u"prod.finish"_s};

} // namespace

// Builds the widgets first and starts the activity last: rebuild() uses the buttons, count, model,
// content page and overlay, so all of them must exist before it, load() or the followed actions
// can run.
ProjectLaunchScreen::ProjectLaunchScreen(const QString &actorEmail, Rights rights, QWidget *parent)
    : QWidget(parent), actorEmail(actorEmail), canLaunch(rights.canLaunch), canEdit(rights.canEdit)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ScreenTitleBar(u"Запуск проекта"_s, this));

    auto *body = new QWidget(this);
    body->setObjectName(u"launchBody"_s);
    column->addWidget(body, 1);
    auto *inner = new QVBoxLayout(body);
    inner->setContentsMargins(20, 16, 20, 0);
    inner->setSpacing(14);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_importButton =
        new LaunchBigButton(ProdIcon::Folder, u"ЗАГРУЗИТЬ ПРОЕКТ"_s, u"выбрать папку проекта"_s, false, body);
    m_importButton->setObjectName(u"importButton"_s);
    m_createButton =
        new LaunchBigButton(ProdIcon::AddBox, u"СОЗДАТЬ ПРОЕКТ"_s, u"завести проект вручную"_s, true, body);
    m_createButton->setObjectName(u"createButton"_s);
    connect(m_importButton, &QAbstractButton::clicked, this, [this] { pickFolder(); });
    connect(m_createButton, &QAbstractButton::clicked, this, [this] { createProject(); });
    buttons->addWidget(m_importButton);
    buttons->addWidget(m_createButton);
    inner->addLayout(buttons);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(10);
    auto *title = new QLabel(u"ЗАПУЩЕННЫЕ ПРОЕКТЫ"_s, body);
    title->setFont(Theme::captionFont(15));
    setTextColor(title, Theme::kText);
    m_count = new QLabel(body);
    m_count->setObjectName(u"projectCount"_s);
    m_count->setFont(Theme::captionFont(15));
    setTextColor(m_count, Theme::kTextSecondary);
    heading->addWidget(title);
    heading->addWidget(m_count);
    heading->addStretch(1);
    inner->addLayout(heading);

    m_model = new ProjectLaunchModel(this);
    m_list = new ProjectLaunchList(m_model, canEdit, body);
    // The two page factories also record the hints they build. load() retitles m_failedHint, and
    // emptyHint() returns whichever of the two fits the state.
    m_content = new LoadStatePage(
        m_list,
        {.spinnerSize = 36,
         .failedPage =
             [this](QWidget *parent) {
                 auto *page = new QWidget(parent);
                 auto *column = new QVBoxLayout(page);
                 column->addStretch(1);
                 // This title is only a starting value: load() sets the one for the actual kind of
                 // failure before rebuild() shows the page.
                 m_failedHint = new ProdEmptyHint(
                     ProdIcon::Inbox, failedReadTitle(Api::FailureKind::NoAnswer),
                     u"Данные не загрузились. Список обновится сам, когда связь вернётся."_s, page);
                 column->addWidget(m_failedHint);
                 // Or at once, without waiting for the next change in production.
                 QPushButton *retry = dialogTextButton(page, u"Повторить"_s, Theme::kAccent, QFont::Bold);
                 retry->setObjectName(u"retry"_s);
                 connect(retry, &QPushButton::clicked, this, [this] { load(); });
                 column->addWidget(retry, 0, Qt::AlignHCenter);
                 column->addStretch(1);
                 return page;
             },
         .emptyPage =
             [this](QWidget *parent) {
                 m_emptyHint = new ProdEmptyHint(
                     ProdIcon::Inbox, u"Проектов пока нет"_s,
                     u"Загрузите папку с таблицей «…Проект.xlsx» или заведите проект вручную кнопкой «Создать проект»."_s,
                     parent);
                 return m_emptyHint;
             }},
        body);
    inner->addWidget(m_content, 1);
    connect(m_list, &ProjectLaunchList::toggleRequested, this, &ProjectLaunchScreen::toggle);
    // The row index is turned into a project at once and passed on by value. A reload while the
    // dialog is open can reorder the rows, after which the index might mean another project.
    connect(m_list, &ProjectLaunchList::editRequested, this,
            [this](int index) { editProject(m_model->project(index)); });
    connect(m_list, &ProjectLaunchList::deleteRequested, this,
            [this](int index) { deleteProject(m_model->project(index)); });

    // Left out of the layout on purpose: it is a later child of the body than the buttons and the
    // list, so it stacks above them instead of taking a place among them.
    m_overlay = new LaunchBusyOverlay(body);

    m_reload = new DelayedReload(this, [this] { return load(); });
    m_reload->watch(Realtime::prodRev);
    // The overlay stays while a launch is out, from this screen or one closed since.
    followNamed(this, kLaunchActions, [this] { rebuild(); });
    rebuild();
    load();
}

ProjectLaunchScreen::~ProjectLaunchScreen() = default;

// Covers the failed page as well as the empty one; while loading or showing the list there is no
// hint and the result is nullptr.
ProdEmptyHint *ProjectLaunchScreen::emptyHint() const
{
    switch (m_content->state()) {
    case LoadStatePage::State::Failed:
        return m_failedHint;
    case LoadStatePage::State::Empty:
        return m_emptyHint;
    default:
        return nullptr;
    }
}

// Reads projects and then nodes, and publishes them only when both have arrived, so the model
// never pairs new projects with old nodes. The ticket is checked after each wait: a load overtaken
// during the first read stops there and does not ask for the nodes.
QCoro::Task<> ProjectLaunchScreen::load()
{
    QPointer self(this);
    const auto ticket = m_loads.take();
    m_read.asked();
    // The spinner is for a first read only. A refresh leaves the current list in place until its
    // answer is in.
    if (!m_read.hasValue())
        rebuild();
    const Api::Result<QList<ProdProject>> projects = co_await ApiClient::prodProjects();
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    const Api::Result<QList<ProdItem>> nodes = co_await ApiClient::prodAllNodes();
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    // One failed read fails the whole load, and the projects' failure is the one noted when both
    // fail. A message appears only if a list is already on show; a failed first read is told by
    // the failed page instead.
    if (!projects || !nodes) {
        // An outage must not read as no projects: what was shown stays.
        if ((!projects ? m_read.noteRead(projects) : m_read.noteRead(nodes)) ==
            ReadStatus::Stage::FailedRefresh)
            err(failedRefreshText(m_read.failure().kind));
        m_failedHint->setTitle(failedReadTitle(m_read.failure().kind));
        rebuild();
        co_return;
    }
    m_projects = *projects;
    m_nodes = *nodes;
    m_read.noteRead(nodes);
    // The set of open projects is handed over with the records, so the rows a user opened stay
    // open across a reload.
    m_model->setRecords(m_projects, m_nodes, m_expanded);
    rebuild();
}

// Brings every widget in line with the members and changes none of them, so it may be called after
// any change of state and repeated freely.
void ProjectLaunchScreen::rebuild()
{
    const bool busy = isBusy();
    // Kept apart from `busy`: reading a folder sends nothing to the server, so it is passed to the
    // buttons as a condition of its own and not as an action under way.
    const bool out = namedUnderWay(kLaunchActions);
    showUnderWay(m_importButton, out, canLaunch && !m_reading);
    showUnderWay(m_createButton, out, canLaunch && !m_reading);
    m_count->setText(QString::number(m_model->topLevelCount()));
    // No count beside a list that never read: "0" would say nothing is launched.
    m_count->setVisible(m_read.hasValue());
    // The read stage has to be asked before the list is. m_projects is also empty before the first
    // success, and testing it first would announce "no projects" during loading or an outage.
    // After a failed refresh neither stage matches, so the earlier list, or the earlier empty
    // page, stays.
    if (m_read.stage() == ReadStatus::Stage::Reading)
        m_content->showLoading();
    else if (m_read.stage() == ReadStatus::Stage::FailedFirst)
        m_content->showFailed();
    else if (m_projects.isEmpty())
        m_content->showEmpty();
    else
        m_content->showContent();
    // A screen opened while a launch from another is out knows nothing of it but that it is out.
    m_overlay->setState(m_busyText.isEmpty() ? QString::fromUtf8(Api::kActionUnderWay) : m_busyText,
                        m_progress);
    // Text and progress are set even while the overlay is hidden; `busy` alone decides whether it
    // is seen.
    m_overlay->setVisible(busy);
}

// Open projects are remembered by id and not by row, which is what lets load() give them back to
// the model after the rows have changed. The model is told only of this one project, without a
// rebuild.
void ProjectLaunchScreen::toggle(qint64 projectId)
{
    const bool open = !m_expanded.contains(projectId);
    if (open)
        m_expanded.insert(projectId);
    else
        m_expanded.remove(projectId);
    m_model->setExpanded(projectId, open);
}

// Starts or ends the local reading of a folder. Both ways drop the previous text and progress, so
// a new phase never shows the figures of the one before.
void ProjectLaunchScreen::setReading(bool reading)
{
    m_reading = reading;
    m_busyText = reading ? u"Читаю проект…"_s : QString();
    m_progress.reset();
    rebuild();
}

// Wider than the launch actions alone: reading a folder is not a named action but must hold the
// overlay up too.
bool ProjectLaunchScreen::isBusy() const
{
    return m_reading || namedUnderWay(kLaunchActions);
}

// Called by the send functions as their request goes out. The key is kept so that checking() can
// later change the words for the same action; progress is cleared because a single request has no
// count to show.
void ProjectLaunchScreen::showSending(const Api::ActionKey &key, const QString &text)
{
    m_sending = key;
    m_busyText = text;
    m_progress.reset();
    rebuild();
}

// Gives runAction() a way to put its own words on the overlay while an action is still out. It
// reuses the key stored by showSending(), so the send function must have called that first. The
// callback holds a guarded pointer because it may be called after the screen has closed.
ActionTold ProjectLaunchScreen::checking()
{
    return [self = QPointer(this)](const QString &words) {
        if (self)
            self->showSending(self->m_sending, words);
    };
}

void ProjectLaunchScreen::snack(const QString &text, const QColor &border, std::chrono::milliseconds time)
{
    // Messages wait behind each other.
    showMessage(this, text, {.placement = MessageBar::Placement::Floating, .time = time, .border = border});
}

void ProjectLaunchScreen::err(const QString &text)
{
    snack(text, Theme::kAccent);
}

void ProjectLaunchScreen::info(const QString &text)
{
    snack(text, Theme::kBorder);
}

// The project is taken by value, so the copy lives in the coroutine through the dialog and the
// request even if the list is reloaded meanwhile.
QCoro::Task<> ProjectLaunchScreen::deleteProject(ProdProject project)
{
    QPointer self(this);
    ConfirmDeleteOptions options;
    options.extra =
        u"Удалятся все узлы, детали и чертежи этого проекта. Папку можно будет загрузить заново."_s;
    const QString title = u"Удалить проект?"_s;
    const QString text = u"«"_s + project.name + u"»"_s;
    const bool confirmed = co_await confirmDelete(this, title, text, options);
    if (!self || !confirmed)
        co_return;
    // Built outside the coroutine's awaited calls (GCC 12).
    const qint64 projectId = project.id;
    // Captures only the id and the email, so sending does not depend on the screen.
    const ActionSend send = [projectId, email = actorEmail](Api::Flight &flight) {
        return ApiClient::prodDeleteProject(flight, projectId, email);
    };
    const Api::DoneLook look = ApiClient::prodProjectGone(projectId);
    // This name is not in kLaunchActions, so a deletion does not count as a launch: it neither
    // raises the overlay nor marks the two big buttons.
    const QString action = u"prod.project-delete"_s;
    const QStringList records{ApiClient::prodProjectRecord(projectId)};
    const RecordsAction on{action, records};
    const Api::Result<> end = co_await runAction(this, on, send, look);
    // A failure without words stays silent. In either case the list is left alone, and only a
    // confirmed deletion reloads it.
    if (!self || !end) {
        if (self && saysSomething(end))
            err(end.error().words);
        co_return;
    }
    co_await load();
}

// Opens the same dialog as editProject(), with no project and no nodes to mark a new one. The new
// project's number identifies the action and serves to look for the project if no answer comes,
// since there is no id yet.
QCoro::Task<> ProjectLaunchScreen::createProject()
{
    QPointer self(this);
    const QList<ProdItem> noNodes;
    const std::optional<ProdProject> creating;
    const std::optional<NewProjectForm> form = co_await CreateProjectDialog::ask(this, creating, noNodes);
    if (!self || !form)
        co_return;
    // Built outside the coroutine's awaits.
    const Api::ActionKey key = LaunchActions::createKey(form->num);
    const Api::DoneLook look = LaunchActions::createdLook(form->num);
    const ActionTold told = checking();
    const NewProjectForm sentForm = *form;
    const QString actor = actorEmail;
    std::optional<ProdCreated> created;
    // A coroutine lambda reads its captures from the closure, not from its own frame, so the
    // closure has to outlive the wait; a named local does. `created` may be captured by reference
    // for the same reason: it lives in the outer coroutine, which is suspended until runAction()
    // ends.
    const ActionSend send = [this, key, actor, sentForm,
                             &created](Api::Flight &flight) -> QCoro::Task<Api::Result<>> {
        showSending(key, u"Создаю проект…"_s);
        const Api::Result<ProdCreated> result = co_await ApiClient::prodCreate(flight, actor, sentForm);
        if (result)
            created = *result;
        // ActionSend carries success or failure only, so the task number is saved in `created`
        // before the payload is dropped here.
        co_return result.map([](const ProdCreated &) {});
    };
    const Api::Result<> made = co_await runAction(this, key, send, look, told);
    if (!self)
        co_return;
    if (!made) {
        if (!made.error().words.isEmpty())
            err(made.error().words);
        co_return;
    }
    // Reloading first means the new project is already in the list behind the success dialog.
    co_await load();
    if (!self)
        co_return;
    SuccessOptions options;
    options.bigNumberLabel = u"Задача на сборку №"_s;
    // With three nodes the line reads "Узлов заведено: 3. Статус — Разработка КД."; with none it
    // says they can be added later.
    options.extraLine = form->nodes.isEmpty()
                            ? u"Узлы можно будет добавить позже."_s
                            : u"Узлов заведено: %1. Статус — Разработка КД."_s.arg(form->nodes.size());
    // A project found by its read after no answer came has its task number in the list, not here.
    std::optional<qint64> number;
    // Numbers start at 1 here: a taskNum of 0 leaves `number` empty, just as a missing answer
    // does, and the dialog is given no number.
    if (created && created->taskNum >= 1)
        number = created->taskNum;
    const QString title = u"Проект "_s + form->num + u" создан"_s;
    co_await QSuccessDialog::success(this, number, form->machine, title, options);
}

// Differs from createProject() in having a record to protect: a project that already has an action
// under way is refused before the dialog opens, so nobody fills in a form that could not be sent.
QCoro::Task<> ProjectLaunchScreen::editProject(ProdProject project)
{
    QPointer self(this);
    if (LaunchActions::projectUnderWay(project.id)) {
        err(QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    // nodesOf() gives indexes into the model's present records, so the nodes are copied out now;
    // after a reload the same indexes could point elsewhere.
    QList<ProdItem> nodes;
    for (int index : m_model->nodesOf(project.id))
        nodes << m_model->node(index);
    const std::optional<ProdProject> editing = project;
    const std::optional<NewProjectForm> form = co_await CreateProjectDialog::ask(this, editing, nodes);
    if (!self || !form)
        co_return;
    // Built outside the coroutine's awaits.
    const Api::ActionKey key = LaunchActions::updateKey(project.id);
    // Takes the whole form besides the id. The project exists before and after the edit, so
    // finding it would not show that the changes were saved.
    const Api::DoneLook look = LaunchActions::updatedLook(project.id, *form);
    const ActionTold told = checking();
    const NewProjectForm sentForm = *form;
    const QString actor = actorEmail;
    const qint64 projectId = project.id;
    // A plain function and not a coroutine: it sets the overlay text and passes on the request's
    // own task, there being no payload to keep or strip.
    const ActionSend send = [this, key, actor, projectId, sentForm](Api::Flight &flight) {
        showSending(key, u"Сохраняю…"_s);
        return ApiClient::prodUpdate(flight, actor, projectId, sentForm);
    };
    const Api::Result<> saved = co_await runAction(this, key, send, look, told);
    if (!self)
        co_return;
    if (!saved) {
        if (!saved.error().words.isEmpty())
            err(saved.error().words);
        co_return;
    }
    co_await load();
    if (self)
        info(u"Проект "_s + project.num + u" сохранён."_s);
}
