/*
 * Shows the list of costed projects with totals above it, and loads a project's details when its
 * card is opened. Requests run as coroutines: each takes a ticket before it waits, and its answer
 * is used only while the screen still exists and no newer request of its kind was made. Answers go
 * into m_read, m_projects and m_details first; showList and fillCard then rebuild widgets from
 * that state. Open cards and open keys are remembered apart from the widgets and so survive a
 * rebuild. Saving a mass ends in reading both the details and the list again.
 */
#include "finance/cost_screen.h"

#include "core/ui/clear_layout.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_message.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "finance/cash_screen_frame.h"
#include "finance/cost_api.h"
#include "finance/cost_details.h"
#include "finance/cost_format.h"
#include "finance/cost_mass_dialog.h"
#include "finance/cost_project_card.h"
#include "finance/cost_top_strip.h"
#include "shared/task_list_icons.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace CostFormat;

CostScreen::CostScreen(const QString &actorEmail, bool canEditMass, QWidget *parent)
    : QWidget(parent), actorEmail(actorEmail), canEditMass(canEditMass)
{
    const CashScreenFrame frame = buildCashScreenFrame(this, u"Себестоимость"_s);
    auto *refresh = new QToolButton;
    refresh->setObjectName(u"refresh"_s);
    refresh->setToolTip(u"Обновить"_s);
    refresh->setAutoRaise(true);
    refresh->setIcon(QIcon(listPixmap(ListIcon::refresh, Theme::kText, 18)));
    connect(refresh, &QToolButton::clicked, this, [this] { _load(); });
    frame.titleBar->addControl(refresh);
    m_body = frame.body;

    auto *strip = new CostTopStrip(frame.page);
    m_strip = strip;
    frame.pageLayout->addWidget(strip);
    m_empty = styledLabel(QString(), Theme::kTextSecondary, 14, false, frame.page, u"empty"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    frame.pageLayout->addWidget(m_empty, 1);
    m_cards = addCashCardList(frame);
    // addCashCardList has just put its scroll area last in the page layout, so this lookup must
    // come before anything else is added there.
    m_scroll = frame.pageLayout->itemAt(frame.pageLayout->count() - 1)->widget();
    m_scroll->setObjectName(u"projectList"_s);
    showList();
}

void CostScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        m_started = true;
        _load();
    }
}

QCoro::Task<> CostScreen::_load()
{
    const auto ticket = m_listLoads.take();
    m_read.asked();
    // A list shown stays while it is read again.
    if (!m_read.hasValue())
        m_body->showLoading();
    QPointer self(this);
    Api::Result<QList<CostProject>> projects = co_await ApiClient::costProjects();
    // The screen may be destroyed while the request is out, so self is tested before any member is
    // touched. The order of the two tests matters: isLatest would otherwise read a member of a
    // dead object.
    if (!self || !m_listLoads.isLatest(ticket))
        co_return;
    applyList(std::move(projects));
    showList();
}

void CostScreen::applyList(Api::Result<QList<CostProject>> projects)
{
    // A failure is not a server without projects: what was shown stays, and a refresh says it failed.
    switch (m_read.noteRead(projects)) {
    case ReadStatus::Stage::Shown:
        m_projects = std::move(*projects);
        return;
    case ReadStatus::Stage::FailedRefresh:
        showRefreshFailed(this, m_read.failure().kind);
        return;
    case ReadStatus::Stage::Reading:
    case ReadStatus::Stage::FailedFirst:
        return;
    }
}

void CostScreen::showList()
{
    // A failed first read is said in the list's place, under the title bar's «Обновить».
    m_read.stage() == ReadStatus::Stage::Reading ? m_body->showLoading() : m_body->showContent();
    // The totals are added in whole kopecks, since adding many rouble doubles would let rounding
    // errors pile up.
    qint64 plan = 0;
    qint64 fact = 0;
    qint64 errors = 0;
    for (const CostProject &p : std::as_const(m_projects)) {
        plan = addKopecks(plan, kopecks(p.planTotal));
        fact = addKopecks(fact, kopecks(p.factTotal));
        errors += p.errorCount;
    }
    static_cast<CostTopStrip *>(m_strip)->setValues(m_projects.size(), plan, fact, errors);
    // Nothing read yet counts nothing: zeros over a failed first load would read as a server without
    // projects.
    m_strip->setVisible(m_read.hasValue());

    auto *list = m_cards->parentWidget();
    list->setUpdatesEnabled(false);
    clearLayout(m_cards);
    m_cardOf.clear();
    for (const CostProject &p : std::as_const(m_projects)) {
        const qint64 id = p.id;
        // The card has to be made first: fillCard finds it through m_cardOf, where makeCard
        // registers it.
        m_cards->addWidget(makeCard(p));
        if (m_open.contains(id))
            fillCard(id);
    }
    m_cards->addStretch();
    list->setUpdatesEnabled(true);

    const bool empty = m_projects.isEmpty();
    // A failed first read and a server without projects both leave the list empty; only the stage
    // tells them apart.
    m_empty->setText(m_read.stage() == ReadStatus::Stage::FailedFirst ? failedListText(m_read.failure().kind)
                                                                      : u"Загруженных проектов пока нет."_s);
    m_empty->setVisible(empty);
    m_scroll->setVisible(!empty);
}

CostProjectCard *CostScreen::makeCard(const CostProject &project)
{
    const qint64 id = project.id;
    // The card that was clicked is replaced: the toggle runs after the click has been handled.
    const auto toggle = [this, id] {
        QMetaObject::invokeMethod(
            this, [this, id] { _toggle(id); }, Qt::QueuedConnection);
    };
    auto *card = new CostProjectCard(project, m_open.contains(id), toggle, m_cards->parentWidget());
    m_cardOf.insert(id, card);
    return card;
}

void CostScreen::replaceCard(qint64 projectId)
{
    CostProjectCard *old = m_cardOf.value(projectId);
    const auto project = std::find_if(m_projects.cbegin(), m_projects.cend(),
                                      [projectId](const CostProject &p) { return p.id == projectId; });
    if (!old || project == m_projects.cend())
        return;
    // The place is taken before the delete, which removes the card from the layout and shifts the
    // ones after it. A card at index 3 is thus replaced at index 3.
    const int at = m_cards->indexOf(old);
    delete old;
    m_cards->insertWidget(at, makeCard(*project));
    fillCard(projectId);
}

// Chooses the body from the state alone, in this order: closed, still reading, failed without a
// value, details. After a failed refresh the older value is still held, so the third test does not
// apply and the details stay.
void CostScreen::fillCard(qint64 projectId)
{
    CostProjectCard *card = m_cardOf.value(projectId);
    if (!card)
        return;
    if (!m_open.contains(projectId)) {
        card->setBody(nullptr);
        return;
    }
    const ReadState<std::shared_ptr<const CostHeldDetails>> read = m_details.value(projectId);
    if (read.stage() == ReadStatus::Stage::Reading) {
        auto *wait = new QWidget;
        wait->setObjectName(u"detailsLoading"_s);
        auto *box = new QVBoxLayout(wait);
        box->setContentsMargins(16, 6, 16, 12);
        box->addWidget(new Spinner(24, wait), 0, Qt::AlignCenter);
        card->setBody(wait);
        return;
    }
    if (!read.hasValue()) {
        auto *failed = styledLabel(u"Не удалось загрузить детализацию."_s, Theme::kAccent, 13, false, nullptr,
                                   u"detailsFailed"_s);
        failed->setContentsMargins(16, 6, 16, 12);
        card->setBody(failed);
        return;
    }
    CostDetailsContext context;
    context.projectId = projectId;
    context.held = read.value();
    context.openKeys = m_openKeys;
    context.canEditMass = canEditMass;
    QPointer self(this);
    context.toggleKey = [self](const QString &key) {
        if (self)
            self->toggleKey(key);
    };
    context.askMass = [self, projectId](const CostRow &position) {
        if (self)
            self->_askMass(projectId, position);
    };
    card->setBody(new CostDetailsPanel(context, nullptr));
}

QCoro::Task<> CostScreen::_toggle(qint64 projectId)
{
    // Closing only forgets the card as open. A read still running is not cancelled: if it is the
    // latest, its answer is kept in m_details, and fillCard then leaves the closed card without a
    // body.
    if (m_open.remove(projectId)) {
        replaceCard(projectId);
        co_return;
    }
    // This and the asked() below come before replaceCard, which reads both to draw the card open
    // and, on a first read, with its loading mark.
    m_open.insert(projectId);
    // Details read before stay shown while they are read again.
    m_details[projectId].asked();
    replaceCard(projectId);
    co_await fetchDetails(projectId);
}

QCoro::Task<> CostScreen::fetchDetails(qint64 projectId)
{
    const auto ticket = m_detailLoads[projectId].take();
    QPointer self(this);
    Api::Result<CostDetails> details = co_await ApiClient::costProjectDetails(projectId);
    // An answer older than the latest opening would replace newer details: only the latest one counts, and
    // the loading mark stays until it answers.
    if (!self || !m_detailLoads[projectId].isLatest(ticket))
        co_return;
    applyDetails(projectId, std::move(details));
    fillCard(projectId);
}

// Only a failed refresh is announced here; a failed first read shows as a line in the card, which
// fillCard makes.
void CostScreen::applyDetails(qint64 projectId, Api::Result<CostDetails> details)
{
    ReadState<std::shared_ptr<const CostHeldDetails>> &read = m_details[projectId];
    if (details)
        read.take(CostHeldDetails::index(std::move(*details)));
    else if (read.take(Api::fail(details.error())) == ReadStatus::Stage::FailedRefresh)
        showRefreshFailed(this, details.error().kind);
}

void CostScreen::toggleKey(const QString &key)
{
    if (!m_openKeys.remove(key))
        m_openKeys.insert(key);
    // The key starts with the project id up to the first bar, so "42|a" gives 42 and only that
    // card is rebuilt.
    const qint64 projectId = key.section(u'|', 0, 0).toLongLong();
    // Rebuilt after the click that asked for it has been handled, never from inside it.
    QMetaObject::invokeMethod(
        this, [this, projectId] { fillCard(projectId); }, Qt::QueuedConnection);
}

// The position is taken by value because the coroutine goes on after the dialog, when the caller's
// row may no longer exist.
QCoro::Task<> CostScreen::_askMass(qint64 projectId, CostRow position)
{
    QPointer self(this);
    const std::optional<double> kg = co_await askCostMass(this, position);
    if (!self || !kg || *kg <= 0)
        co_return;
    const QString actor = actorEmail;
    const qint64 itemId = position.itemId;
    const double mass = *kg;
    const Api::ActionKey key{u"cost.item.mass"_s, QString::number(itemId)};
    const ActionSend send = [itemId, actor, mass](Api::Flight &flight) {
        return ApiClient::costSetMass(flight, itemId, actor, mass);
    };
    const Api::DoneLook look = ApiClient::massHeldLook(projectId, itemId, mass);
    const ActionTold told = [self](const QString &words) {
        if (self)
            showMessage(self, words);
    };
    const Api::Result<> saved = co_await runAction(this, key, send, look, told);
    if (!self)
        co_return;
    if (!saved) {
        // A refusal gets the fixed sentence, except the code for an action already under way; that
        // and other failures use their own words, or stay silent when there are none.
        if (saved.error().refused() && saved.error().code != QLatin1String(kActionUnderWayCode))
            showMessage(this, u"Не удалось сохранить."_s, {.text = Theme::kAccent});
        else if (!saved.error().words.isEmpty())
            showMessage(this, saved.error().words, {.text = Theme::kAccent});
        co_return;
    }
    // A new ticket also makes a details read already running out of date, so figures from before
    // the save cannot overwrite the new ones.
    const auto detailTicket = m_detailLoads[projectId].take();
    Api::Result<CostDetails> details = co_await ApiClient::costProjectDetails(projectId);
    if (!self)
        co_return;
    const auto listTicket = m_listLoads.take();
    Api::Result<QList<CostProject>> list = co_await ApiClient::costProjects();
    if (!self)
        co_return;
    // Both answers are in before either is applied, so the card's details and the totals change in
    // one rebuild. Each is checked against its own ticket: one may be dropped while the other is
    // used.
    if (m_detailLoads[projectId].isLatest(detailTicket))
        applyDetails(projectId, std::move(details));
    if (m_listLoads.isLatest(listTicket))
        applyList(std::move(list));
    showList();
}
