#include "admin/access_screen.h"

#include "admin/access_summary.h"
#include "admin/rights_panel.h"
#include "admin/user_admin_blocks.h"
#include "core/records/access_api.h"
#include "core/session/app_session.h"
#include "core/ui/divider_line.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_message.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "core/ui/under_way.h"
#include "hr/hr_api.h"
#include "hr/hr_staff_api.h"
#include "hr/hr_tab_api.h"
#include "shared/admin_controls.h"
#include "shared/admin_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMargin = 20;

// The departments and the user's ticks, or the first of the two reads that failed.
Api::Result<TabDepts> tabDeptsRead(Api::Result<QList<HrDept>> all, Api::Result<QStringList> ticked)
{
    if (!all)
        return Api::fail(std::move(all.error()));
    if (!ticked)
        return Api::fail(std::move(ticked.error()));
    return TabDepts{.all = std::move(*all), .ticked = std::move(*ticked)};
}

// The words of a list that never read: a refusal for want of the right is this screen's own, any other
// failure says what became of the read (no answer, an error, an answer that did not read).
QString usersFailedText(const Api::Failure &failure)
{
    if (failure.status == 403 || failure.code == u"no_permission")
        return u"Нет права на настройку доступов."_s;
    return failedListText(failure.kind);
}

} // namespace

QString AccessScreen::loadFailedText()
{
    return u"Нет доступа или сервер недоступен."_s;
}

AccessScreen::AccessScreen(const QString &email, bool isSuper, QWidget *parent)
    : QWidget(parent), email(email), isSuper(isSuper)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::kBackground);
    setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ScreenTitleBar(u"Настройка доступов"_s, this));

    m_content = new QWidget(this);
    auto *split = new QHBoxLayout(m_content);
    split->setContentsMargins(0, 0, 0, 0);
    split->setSpacing(0);
    auto *left = new QVBoxLayout;
    left->setContentsMargins(kMargin, 16, kMargin, 0);
    left->setSpacing(10);
    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(12);
    m_search = adminSearchInput(u"Поиск по имени или email"_s, 0, m_content);
    m_search->setObjectName(u"search"_s);
    searchRow->addWidget(m_search, 1);
    auto *refresh = new QPushButton(adminIcon(AdminIcon::Refresh, Theme::kText), u"Обновить"_s, m_content);
    refresh->setObjectName(u"refresh"_s);
    refresh->setCursor(Qt::PointingHandCursor);
    refresh->setAutoDefault(false);
    refresh->setFixedHeight(38);
    refresh->setStyleSheet(
        u"QPushButton{background:transparent;border:1px solid %1;border-radius:8px;padding:0 "
        u"14px;color:%2;}"_s.arg(Theme::css(Theme::kBorder), Theme::css(Theme::kText)));
    searchRow->addWidget(refresh);
    left->addLayout(searchRow);
    auto *summaryRow = new QHBoxLayout;
    m_summary = styledLabel(QString(), Theme::kTextSecondary, 12, false, m_content, u"summary"_s);
    summaryRow->addWidget(m_summary, 1);
    QLabel *hint =
        styledLabel(u"Двойной клик — настроить права"_s, Theme::kTextSecondary, 11, false, m_content);
    QFont italic = hint->font();
    italic.setItalic(true);
    hint->setFont(italic);
    summaryRow->addWidget(hint);
    left->addLayout(summaryRow);
    m_list = new QListView(m_content);
    m_list->setObjectName(u"users"_s);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setStyleSheet(u"QListView{background:transparent;}"_s);
    m_model = new AccessUserModel(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new AccessUserDelegate(m_list));
    left->addWidget(m_list, 1);
    split->addLayout(left, 1);
    m_panelDivider = verticalDividerLine(Theme::kBorder, m_content);
    m_panelDivider->hide();
    split->addWidget(m_panelDivider);
    m_pages = new LoadStatePage(m_content,
                                {.line = LoadStatePage::Line{.color = Theme::kTextSecondary},
                                 .failedIcon = adminIcon(AdminIcon::Lock, Theme::kAccent, 40).pixmap(40),
                                 .iconGap = 12,
                                 .retryText = u"Повторить"_s},
                                this);
    layout->addWidget(m_pages, 1);

    connect(m_search, &QLineEdit::textChanged, this, [this] { renderList(); });
    connect(refresh, &QPushButton::clicked, this, [this] { sync(); });
    connect(m_pages, &LoadStatePage::retryRequested, this, [this] { load(); });
    connect(m_list, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { select(m_model->user(index.row())); });
    // A name, password or deletion started from a screen closed since holds the user's blocks until it is
    // over.
    followFlights(this, &AccessScreen::isAdminAction, [this] { showAdminBusy(); });
    // So does a change of a user's departments.
    followFlights(
        this, [](const Api::ActionKey &key) { return key.action == u"hr.tab.rights"; },
        [this] { renderDepts(); });
    render();
    load();
}

QCoro::Task<> AccessScreen::load()
{
    const auto ticket = m_loads.take();
    m_state.read.asked();
    render();
    QPointer self(this);
    const auto users = co_await ApiClient::fetchAccessUsers(email);
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    if (m_state.read.noteRead(users) == ReadStatus::Stage::Shown) {
        m_state.users.clear();
        m_state.users.reserve(users->size());
        const std::shared_ptr<AppUser> open = m_state.selected;
        for (const AppUser &user : *users) {
            // The user open in the panel stays the panel's record and takes what the server holds, so the
            // panel shows what its list row shows; while a change of the user is out, the change's own state
            // stands until it settles and reads the user back.
            if (open && open->id == user.id) {
                if (!m_changesInFlight.contains(user.id))
                    *open = user;
                m_state.users << open;
                continue;
            }
            m_state.users << std::make_shared<AppUser>(user);
        }
        if (open)
            userChanged(*open);
    } else if (m_state.read.hasValue()) {
        // The users shown stay, with their panel: what changes on them is the server's, not this read's.
        showRefreshFailed(this, users.error().kind);
    }
    render();
}

void AccessScreen::sync()
{
    load();
}

void AccessScreen::render()
{
    if (m_state.read.stage() == ReadStatus::Stage::FailedFirst) {
        m_pages->showFailed(usersFailedText(m_state.read.failure()));
        return;
    }
    m_pages->showRead(m_state.read);
    if (m_state.read.hasValue())
        renderList();
}

void AccessScreen::renderList()
{
    m_model->setUsers(m_state.users, m_search->text());
    if (m_state.selected)
        m_model->setSelectedId(m_state.selected->id);
    else
        m_model->clearSelection();
    m_summary->setText(loginSummary(m_state.users));
}

void AccessScreen::select(const std::shared_ptr<AppUser> &user)
{
    if (m_state.selected != user) {
        delete m_panel;
        m_state.selected = user;
        RightsPanelOptions options;
        options.canEditSuper = canEditSuper();
        options.adminBlocks = AppSession::superAdmin;
        options.deleteBlock =
            AppSession::superAdmin && !user->isSuper && user->email.toLower() != email.toLower();
        m_panel = new RightsPanel(user, options, m_state.ctrls, m_content);
        m_content->layout()->addWidget(m_panel);
        m_panelDivider->show();
        connect(m_panel, &RightsPanel::closeRequested, this, &AccessScreen::closePanel);
        connect(m_panel, &RightsPanel::permToggled, this,
                [this, user](const QString &key, bool value) { togglePerm(user, key, value); });
        connect(m_panel, &RightsPanel::loginToggled, this, [this, user](bool value) { toggle(user, value); });
        connect(m_panel, &RightsPanel::deptToggled, this,
                [this, user](const QString &name, bool on) { toggleDept(user, name, on); });
        if (UserAdminBlocks *blocks = m_panel->adminBlocks()) {
            blocks->setBusy(adminBusy(user->email));
            connect(
                blocks, &UserAdminBlocks::saveNameRequested, this,
                [this, user](const QString &first, const QString &last) { saveNameFor(user, first, last); });
            connect(blocks, &UserAdminBlocks::setPasswordRequested, this,
                    [this, user](const QString &password) { setPasswordFor(user, password); });
            connect(blocks, &UserAdminBlocks::deleteRequested, this, [this, user] { deleteUser(user); });
        }
    }
    m_model->setSelectedId(user->id);
    loadTabDepts(user);
}

void AccessScreen::closePanel()
{
    m_state.selected.reset();
    // The panel may be the sender of this call; it goes once control is back in the event loop.
    if (m_panel)
        m_panel->deleteLater();
    m_panel = nullptr;
    m_panelDivider->hide();
    m_model->clearSelection();
}

void AccessScreen::userChanged(const AppUser &user)
{
    if (m_panel && m_panel->user().get() == &user)
        m_panel->refresh();
    m_model->userChanged(&user);
    m_summary->setText(loginSummary(m_state.users));
    renderDepts();
}

QCoro::Task<> AccessScreen::loadTabDepts(std::shared_ptr<AppUser> user)
{
    const auto ticket = m_deptLoads.take();
    // Each selection reads the pair anew: no tick of an earlier read is shown while it runs.
    m_state.depts.forget();
    m_state.depts.asked();
    m_state.deptsFor = user->email;
    renderDepts();
    QPointer self(this);
    const QString actor = AppSession::email;
    const Api::Result<QList<HrDept>> depts = co_await HrApi::depts(actor);
    if (!self || !m_deptLoads.isLatest(ticket))
        co_return;
    const Api::Result<QStringList> mine = co_await HrApi::tabRights(actor, user->email);
    // An answer for a user selected before must not become the ticks of the one shown now.
    if (!self || !m_deptLoads.isLatest(ticket) || m_state.deptsFor != user->email)
        co_return;
    // Nothing of a failed pair is kept: the block says the failure instead of any tick.
    m_state.depts.take(tabDeptsRead(depts, mine));
    renderDepts();
}

void AccessScreen::renderDepts()
{
    if (!m_panel)
        return;
    const AppUser &user = *m_panel->user();
    TabDeptsView view;
    // Another user's pair is none of this one's: it shows as still reading.
    if (m_state.deptsFor == user.email)
        view.read = m_state.depts;
    view.failedText = loadFailedText();
    view.enabled = !m_panel->lockSuper() && user.allowed && !deptsOut(user.email);
    m_panel->setDepts(view);
}

Api::ActionKey AccessScreen::deptsKey(const QString &email)
{
    return {u"hr.tab.rights"_s, email};
}

bool AccessScreen::deptsOut(const QString &email)
{
    return Api::Flights::instance().underWay(deptsKey(email));
}

QCoro::Task<> AccessScreen::toggleDept(std::shared_ptr<AppUser> user, QString name, bool on)
{
    // The new list is built from the ticks read: after a failed read there is none to build it from.
    if (deptsOut(user->email) || m_state.depts.stage() != ReadStatus::Stage::Shown ||
        m_state.deptsFor != user->email)
        co_return;
    const QStringList kept = m_state.depts->ticked;
    QStringList next = kept;
    if (on) {
        if (!next.contains(name))
            next << name;
    } else {
        next.removeOne(name);
    }
    m_state.depts.edit().ticked = next;
    QPointer self(this);
    const QString actor = AppSession::email;
    const QString email = user->email;
    const Api::ActionKey key = deptsKey(email);
    const ActionSend send = [self, actor, email, next](Api::Flight &flight) {
        // Taken: the ticks wait at once, not only once the register's news is in.
        if (self)
            self->renderDepts();
        return HrApi::tabRightsSet(flight, actor, email, next);
    };
    const Api::DoneLook look = HrApi::tabRightsLook(actor, email, next);
    const Api::Result<> answer = co_await runAction(this, key, send, look);
    if (!self)
        co_return;
    if (!answer) {
        // Only while the same user's list is shown: another user's ticks are not this change's to undo.
        if (m_state.selected == user && m_state.deptsFor == user->email &&
            m_state.depts.stage() == ReadStatus::Stage::Shown)
            m_state.depts.edit().ticked = kept;
        if (answer.error().refused() && answer.error().code != QLatin1String(kActionUnderWayCode))
            showErr(answer.error().code);
        else if (!answer.error().words.isEmpty())
            showMessage(this, answer.error().words);
    }
    renderDepts();
}
