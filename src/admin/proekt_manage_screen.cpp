/*
 * Runs the directory of project numbers: a list with search, a second tab for service clients, and
 * the adding, linking and deleting of numbers. load() fills m_state.entries and the search index,
 * and refresh() redraws the screen from them, the actions under way and the user's rights. The
 * three actions go through sendOnce(); when an answer needs the user's consent, a dialog asks and
 * the request is sent again with that consent in its flags. settle() ends an action by showing the
 * error, or by reading the list again and then telling of success. After each wait a QPointer is
 * checked before the screen is used, because it may have been closed meanwhile.
 */
#include "admin/proekt_manage_screen.h"

#include "admin/admin_list_area.h"
#include "admin/proekt_row_list.h"
#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
#include "core/records/dict_api.h"
#include "core/records/dict_edit_api.h"
#include "core/session/app_session.h"
#include "core/ui/ask_question.h"
#include "core/ui/confirm_delete.h"
#include "core/ui/divider_line.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "core/ui/under_way.h"
#include "shared/admin_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMargin = 24;
constexpr int kSpecInputWidth = 320;
constexpr int kNumberInputWidth = 200;
constexpr int kSearchWidth = 420;
const auto kSpec = u"spec"_s;
const auto kClientsNote = u"Клиенты сервиса заводятся, переименовываются и удаляются только в Сервисном "
                          u"отделе → Клиенты (удаляет — "
                          u"только супер-админ). Здесь их нельзя добавить или удалить."_s;

QString chipStyle(bool chosen)
{
    // The border stays 1px in both looks, here in the fill's own colour, so choosing a chip does
    // not change its frame. The one argument fills both %1 places.
    if (chosen) {
        return u"QPushButton{background:%1;color:white;font-weight:bold;border:1px solid "
               u"%1;border-radius:14px;"
               "padding:0 14px;}"_s.arg(Theme::css(Theme::kAccent));
    }
    return u"QPushButton{background:transparent;color:%1;border:1px solid %2;border-radius:14px;padding:0 14px;}"_s
        .arg(Theme::css(Theme::kText), Theme::css(Theme::kBorder));
}

QString tabStyle(bool chosen)
{
    // The tab not chosen keeps a transparent 2px underline, so its text does not move when the
    // tabs switch.
    return u"QPushButton{background:transparent;color:%1;font-weight:%2;border:none;border-bottom:2px solid "
           u"%3;"
           "padding:8px 4px;}"_s.arg(Theme::css(chosen ? Theme::kText : Theme::kTextSecondary),
                                     chosen ? u"bold"_s : u"normal"_s,
                                     chosen ? Theme::css(Theme::kAccent) : u"transparent"_s);
}

// The words of a failed request; none when the server answered, if only with a question.
template <typename T> QString wordsOf(const Api::Result<T> &result)
{
    // For a success this is empty, even when the answer is an unsettled question, and settle()
    // then shows nothing.
    return result ? QString() : result.error().words;
}

// A request that returns a value of type T. runAction() takes sends whose result has no value, so
// sendOnce() wraps this one and carries T past it.
template <typename T> using ProektSend = std::function<QCoro::Task<Api::Result<T>>(Api::Flight &)>;

// One request of an action about a number, run as every action is: nothing while an action about the number
// is out; with no answer the numbers are read again. None when there is nothing to say; an answer settled by
// a read carries no question.
template <typename T>
QCoro::Task<std::optional<Api::Result<T>>> sendOnce(QWidget *screen, Api::ActionKey key, ProektSend<T> send,
                                                    Api::DoneLook look)
{
    // Shared between this frame and the copies of the lambda below, so the value written by
    // whichever copy runs is found here. It stays empty if no request brings a value.
    const auto answer = std::make_shared<std::optional<T>>();
    // A coroutine lambda keeps its captures in the lambda object, not in its own frame. As a named
    // local, plain lives until the wait on runAction() is over; the captures would dangle if the
    // object were gone sooner.
    const ActionSend plain = [send, answer](Api::Flight &flight) -> QCoro::Task<Api::Result<>> {
        const Api::Result<T> sent = co_await send(flight);
        if (sent)
            *answer = *sent;
        // Drops the value, already stored above, and keeps the error if there is one.
        co_return sent.map([](const T &) {});
    };
    const RecordsAction on{key.action, {key.record}};
    const Api::Result<> ran = co_await runAction(screen, on, plain, look);
    // A failure with nothing to tell becomes an empty optional, on which the callers stop without
    // a message or a reload.
    if (!ran && !saysSomething(ran))
        co_return std::nullopt;
    // The same error, moved into a result of type T so that callers read its words as for any
    // other failure.
    if (!ran)
        co_return Api::Result<T>(Api::fail(ran.error()));
    // The first star reaches the optional, the second its value. A success that stored nothing
    // gives a default T.
    co_return Api::Result<T>(*answer ? **answer : T{});
}

// The screen's actions: while one is out, from this screen or one closed since, the others wait for it.
const QStringList kProektActions{u"proekt.add"_s, u"proekt.link"_s, u"proekt.delete"_s};

} // namespace

ProektManageScreen::ProektManageScreen(const QString &email, QWidget *parent) : QWidget(parent), email(email)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::kBackground);
    setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ScreenTitleBar(u"Номера проектов"_s, this));

    auto *content = new QVBoxLayout;
    content->setContentsMargins(kMargin, 12, kMargin, 0);
    content->setSpacing(12);
    layout->addLayout(content, 1);

    m_tabs = new QWidget(this);
    auto *tabsLayout = new QVBoxLayout(m_tabs);
    tabsLayout->setContentsMargins(0, 0, 0, 0);
    tabsLayout->setSpacing(0);
    auto *tabRow = new QHBoxLayout;
    tabRow->setSpacing(20);
    // Both tabs are made without text; refresh() writes it, since the clients' label holds a
    // count.
    m_numbersTab = tabChip(false);
    m_clientsTab = tabChip(true);
    tabRow->addWidget(m_numbersTab);
    tabRow->addWidget(m_clientsTab);
    tabRow->addStretch(1);
    tabsLayout->addLayout(tabRow);
    tabsLayout->addWidget(dividerLine(Theme::kBorder, m_tabs));
    content->addWidget(m_tabs);

    m_clientsNote = adminNote(kClientsNote, this);
    content->addWidget(m_clientsNote);

    m_addRow = new QWidget(this);
    auto *addLayout = new QVBoxLayout(m_addRow);
    addLayout->setContentsMargins(0, 0, 0, 0);
    addLayout->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_number = adminInput(QString(), kNumberInputWidth, m_addRow);
    m_number->setObjectName(u"number"_s);
    connect(m_number, &QLineEdit::returnPressed, this, [this] { add(); });
    row->addWidget(m_number);
    m_typeChips = {typeChip(u"osnova"_s, u"Основа"_s), typeChip(u"dorabotka"_s, u"Доработка"_s),
                   typeChip(kSpec, u"Спецпроект"_s)};
    // std::as_const keeps the range-for from detaching the shared Qt container.
    for (QPushButton *chip : std::as_const(m_typeChips))
        row->addWidget(chip);
    m_add = adminAddButton(m_addRow);
    m_add->setObjectName(u"add"_s);
    connect(m_add, &QPushButton::clicked, this, [this] { add(); });
    row->addWidget(m_add);
    row->addStretch(1);
    addLayout->addLayout(row);
    m_note = adminNote(QString(), m_addRow);
    m_note->setObjectName(u"note"_s);
    addLayout->addWidget(m_note);
    content->addWidget(m_addRow);

    m_search = adminSearchInput(u"Поиск по номеру или названию…"_s, kSearchWidth, this);
    m_search->setObjectName(u"search"_s);
    // The search works on the entries already read, so each keystroke redraws the rows and sends
    // no request.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_state.search = text;
        refresh();
    });
    content->addWidget(m_search);

    m_body = new AdminListArea(u"rows"_s, this);
    m_list = m_body->list();
    // Lets the view measure one row and use its size for the rest, so the delegate must give all
    // rows the same height.
    m_list->setUniformItemSizes(true);
    m_model = new ProektRowModel(m_list);
    m_delegate = new ProektRowDelegate(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // link() and remove() take the entry by value: they wait on requests and dialogs, during which
    // a reload may replace the entries.
    connect(m_delegate, &ProektRowDelegate::linkRequested, this,
            [this](const ProektItem &entry) { link(entry); });
    connect(m_delegate, &ProektRowDelegate::deleteRequested, this,
            [this](const ProektItem &entry) { remove(entry); });
    connect(m_body, &AdminListArea::retryRequested, this, [this] { load(); });
    content->addWidget(m_body, 1);

    // Reloads silently, so a change made elsewhere doesn't put the list into its loading state.
    // The lambda awaits load() just to drop its bool.
    auto *reload = new DelayedReload(
        this, [this]() -> QCoro::Task<> { co_await load(true); }, 0);
    reload->watch(Realtime::serviceRev);
    // An action out from a screen closed since holds this one back until it is over.
    followNamed(this, kProektActions, [this] { refresh(); });
    // Every widget that refresh() touches exists by now; calling it earlier would go through unset
    // pointers.
    refresh();
    load();
}

QPushButton *ProektManageScreen::typeChip(const QString &type, const QString &label)
{
    auto *chip = new QPushButton(label, this);
    chip->setObjectName(u"type_"_s + type);
    chip->setFixedHeight(30);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setAutoDefault(false);
    // refresh() reads this back to decide which chip is marked and which is hidden.
    chip->setProperty("type", type);
    // Choosing a type changes the state and the look alone; the text already typed stays in the
    // box.
    connect(chip, &QPushButton::clicked, this, [this, type] {
        m_state.type = type;
        refresh();
    });
    return chip;
}

QPushButton *ProektManageScreen::tabChip(bool clients)
{
    auto *tab = new QPushButton(this);
    tab->setObjectName(clients ? u"clientsTab"_s : u"numbersTab"_s);
    tab->setCursor(Qt::PointingHandCursor);
    tab->setAutoDefault(false);
    tab->setFlat(true);
    connect(tab, &QPushButton::clicked, this, [this, clients] {
        m_state.clientsTab = clients;
        refresh();
    });
    return tab;
}

// Counts over all entries, not the rows found by the search, so the tab's number and the tabs'
// visibility don't change while the user types.
int ProektManageScreen::clientCount() const
{
    return int(std::count_if(m_state.entries.cbegin(), m_state.entries.cend(),
                             [](const ProektItem &entry) { return entry.isClient(); }));
}

// Reads the whole list again. True means the caller may go on: the read succeeded, or it was
// overtaken by a newer load or the screen is gone. False means it failed. A silent load doesn't
// mark the read as asked.
QCoro::Task<bool> ProektManageScreen::load(bool silent)
{
    const auto ticket = m_loads.take();
    if (!silent) {
        m_state.read.asked();
        refresh();
    }
    QPointer self(this);
    const auto entries = co_await ApiClient::proektList();
    // Checked before anything is stored, so an older answer can't overwrite a newer one. An
    // overtaken load counts as true because the newer one reports its own outcome.
    if (!self || !m_loads.isLatest(ticket))
        co_return true;
    // Three outcomes: a failed refresh gets a passing message here, a success replaces the
    // entries, and another failure matches neither branch and is left to refresh(), which passes
    // m_state.read to the body.
    if (m_state.read.noteRead(entries) == ReadStatus::Stage::FailedRefresh) {
        // A reload after a change elsewhere says its failure too, in the passing line that replaces any
        // other.
        const Api::FailureKind kind = m_state.read.failure().kind;
        if (!silent)
            QToast::err(this, failedRefreshText(kind));
        else
            showRefreshFailed(this, kind);
    } else if (entries) {
        m_state.entries = *entries;
        // Rebuilt together with the entries: visible() returns numbers that setRows() takes along
        // with m_state.entries, so an index from the old list could pick the wrong rows.
        m_index = ProektSearch(m_state.entries);
        // Without clients refresh() hides the tabs. Staying on the clients' side would leave the
        // user with no add row and no way back.
        if (clientCount() == 0)
            m_state.clientsTab = false;
    }
    refresh();
    co_return entries.has_value();
}

void ProektManageScreen::refresh()
{
    const bool superAdmin = AppSession::superAdmin;
    const int clients = clientCount();
    m_tabs->setVisible(clients > 0);
    m_numbersTab->setText(u"Номера проектов"_s);
    m_clientsTab->setText(u"Клиенты сервиса (%1)"_s.arg(clients));
    m_numbersTab->setStyleSheet(tabStyle(!m_state.clientsTab));
    m_clientsTab->setStyleSheet(tabStyle(m_state.clientsTab));
    m_clientsNote->setVisible(m_state.clientsTab);
    // Clients can't be added here, so the add row gives way to the note about them.
    m_addRow->setVisible(!m_state.clientsTab);

    const bool spec = m_state.type == kSpec;
    m_number->setFixedWidth(spec ? kSpecInputWidth : kNumberInputWidth);
    m_number->setPlaceholderText(spec ? u"Название, напр. Ремонт кровли"_s : u"Номер, напр. 458.1"_s);
    for (QPushButton *chip : std::as_const(m_typeChips)) {
        const QString type = chip->property("type").toString();
        // The special-project chip is shown to a super-admin alone; the other types are open to
        // all who see the row.
        chip->setVisible(type != kSpec || superAdmin);
        chip->setStyleSheet(chipStyle(type == m_state.type));
    }
    showUnderWay(m_add, busy());
    if (!superAdmin)
        m_note->setText(
            u"Спецпроекты заводит и удаляет только супер-админ — это право не выдаётся. Выбирать их в "
            u"задачах может любой."_s);
    else if (spec)
        m_note->setText(
            u"Спецпроект — название, не номер. Заводит и удаляет только супер-админ; выбирать его в "
            u"задачах могут все."_s);
    else
        m_note->setText(u"Спецпроекты заводит и удаляет только супер-админ."_s);

    m_delegate->setBusy(busy());
    m_delegate->setSuperAdmin(superAdmin);
    // On false the body is already settled by the read state and the rows are left alone. The
    // tabs, chips and buttons above are brought up to date in either case.
    if (!m_body->showReadState(m_state.read))
        return;
    const QList<int> rows = m_index.visible(m_state.clientsTab, m_state.search);
    m_model->setRows(m_state.entries, rows);
    if (rows.isEmpty()) {
        m_body->showMessage(u"Пока нет номеров проектов."_s);
    } else {
        m_body->showList();
    }
}

bool ProektManageScreen::busy() const
{
    return namedUnderWay(kProektActions);
}

// The common end of add, link and remove. ok means that the change was made, not merely that the
// server answered; error may be empty.
QCoro::Task<> ProektManageScreen::settle(bool ok, QString error, QString success)
{
    if (!ok) {
        // A repeated request that asks again ends without a word.
        if (!error.isEmpty())
            QToast::err(this, error);
        co_return;
    }
    QPointer self(this);
    // The list is read first, so the success message appears over rows that already show the
    // change. If that read fails, load() has reported it and no success is announced.
    const bool reloaded = co_await load();
    if (self && reloaded)
        QToast::ok(this, success);
}

QCoro::Task<bool> ProektManageScreen::ask(QString title, QString text, QString confirmLabel)
{
    QPointer self(this);
    const bool confirmed = co_await askQuestion(this, title, text, confirmLabel);
    // A screen closed during the question counts as a "no".
    co_return self &&confirmed;
}

QCoro::Task<std::optional<Api::Result<ProektAdded>>> ProektManageScreen::sendAdd(QString number, QString type,
                                                                                 ProektAddOptions options)
{
    // Built outside the coroutine's awaited calls (GCC 12).
    const Api::ActionKey key{u"proekt.add"_s, ApiClient::proektNumRecord(number)};
    // The e-mail is copied into the lambda, so the send never reaches through this, which may be
    // destroyed while the request is out.
    const ProektSend<ProektAdded> send = [number, type, actor = email, options](Api::Flight &flight) {
        return ApiClient::proektAdd(flight, number, type, actor, options);
    };
    const Api::DoneLook look = ApiClient::proektAddedLook(number);
    co_return co_await sendOnce(this, key, send, look);
}

QCoro::Task<std::optional<Api::Result<ProektLinked>>> ProektManageScreen::sendLink(qint64 id, bool createBase)
{
    // Keyed by the id alone, so the second send, with createBase set, is about the same record as
    // the first.
    const Api::ActionKey key{u"proekt.link"_s, ApiClient::proektRecord(id)};
    const ProektSend<ProektLinked> send = [id, actor = email, createBase](Api::Flight &flight) {
        return ApiClient::proektLink(flight, id, actor, createBase);
    };
    const Api::DoneLook look = ApiClient::proektLinkedLook(id);
    co_return co_await sendOnce(this, key, send, look);
}

QCoro::Task<std::optional<Api::Result<ProektDeleted>>> ProektManageScreen::sendDelete(qint64 id, bool confirm)
{
    const Api::ActionKey key{u"proekt.delete"_s, ApiClient::proektRecord(id)};
    const ProektSend<ProektDeleted> send = [id, actor = email, confirm](Api::Flight &flight) {
        return ApiClient::proektDelete(flight, id, actor, confirm);
    };
    const Api::DoneLook look = ApiClient::proektGoneLook(id);
    co_return co_await sendOnce(this, key, send, look);
}

QCoro::Task<> ProektManageScreen::add()
{
    const QString number = m_number->text().trimmed();
    // Enter in the box comes here without passing through the button, so the busy check has to be
    // made here as well.
    if (number.isEmpty() || busy())
        co_return;
    QPointer self(this);
    // Kept for both sends: the user may press another chip while the first is out, and the
    // repeated request must be about the same type.
    const QString type = m_state.type;
    std::optional<Api::Result<ProektAdded>> sent = co_await sendAdd(number, type, ProektAddOptions{});
    if (!self)
        co_return;
    if (!sent)
        co_return;
    Api::Result<ProektAdded> result = *sent;
    // An answer that asks is a success without an addition: the server has named a base and wants
    // to know what to do with it.
    if (result && result->asks()) {
        const QString base = result->base;
        const bool found = result->baseFound;
        // Named first: a temporary inside a co_await expression is a trap of this compiler.
        const QString title =
            found ? u"Привязать к основе "_s + base + u"?"_s : u"Основа "_s + base + u" не заведена"_s;
        // The words follow baseFound: a base in the directory is offered for linking, a missing
        // one for creating and linking.
        const QString text = found ? u"Доработка «"_s + number + u"» относится к основе «"_s + base +
                                         u"» — она есть в справочнике.\n\nПривязать доработку к ней?"_s
                                   : u"Доработка «"_s + number + u"» относится к основе «"_s + base +
                                         u"», но такой основы в справочнике нет.\n\nЗавести основу «"_s +
                                         base + u"» и привязать доработку к ней?"_s;
        const QString confirmLabel = found ? u"Привязать"_s : u"Завести и привязать"_s;
        const bool confirmed = co_await ask(title, text, confirmLabel);
        // On "no" nothing more is sent, and the typed number stays in the box.
        if (!self || !confirmed)
            co_return;
        // Exactly one flag is set. For 458.1 with base 458 already in the directory, confirmBase
        // is true and createBase false; if 458 is missing, it is the other way round.
        const ProektAddOptions options{.confirmBase = found, .createBase = !found};
        sent = co_await sendAdd(number, type, options);
        if (!self)
            co_return;
        if (!sent)
            co_return;
        result = *sent;
    }
    // Judged on the last answer. If even the second one asks, nothing counts as added, the box
    // keeps its text, and settle() gets no words and stays silent.
    const bool added = result && !result->asks();
    if (added)
        m_number->clear();
    const QString done = u"Добавлено"_s;
    co_await settle(added, wordsOf(result), done);
}

QCoro::Task<> ProektManageScreen::link(ProektItem entry)
{
    if (busy())
        co_return;
    QPointer self(this);
    // First without leave to create a base; the server answers baseMissing if one is needed, and
    // the user is asked before the second send.
    std::optional<Api::Result<ProektLinked>> sent = co_await sendLink(entry.id, false);
    if (!self)
        co_return;
    if (!sent)
        co_return;
    Api::Result<ProektLinked> result = *sent;
    // The error case is excluded first, since the fields of a result can be read only when it
    // holds a value.
    if (result && result->baseMissing) {
        const QString base = result->base;
        const QString title = u"Основа "_s + base + u" не заведена"_s;
        const QString text = u"Доработка «"_s + entry.num + u"» относится к основе «"_s + base +
                             u"», но такой основы в справочнике нет.\n\nЗавести её и привязать?"_s;
        const QString confirmLabel = u"Завести и привязать"_s;
        const bool confirmed = co_await ask(title, text, confirmLabel);
        if (!self || !confirmed)
            co_return;
        sent = co_await sendLink(entry.id, true);
        if (!self)
            co_return;
        if (!sent)
            co_return;
        result = *sent;
    }
    const bool linked = result && !result->baseMissing;
    // This line runs after a failure too, so base is read only when linked is true; settle()
    // doesn't show the text otherwise.
    const QString done = u"Привязано к основе "_s + (linked ? result->base : QString());
    co_await settle(linked, wordsOf(result), done);
}

QCoro::Task<> ProektManageScreen::remove(ProektItem entry)
{
    QPointer self(this);
    const ConfirmDeleteOptions options{
        .extra = u"Там, где он уже стоит в задачах, вместо него будет написано «Проект удалён»."_s,
        .permanent = false};
    const QString title = u"Удалить номер?"_s;
    const QString text = u"Номер «"_s + entry.label + u"» будет убран из справочника."_s;
    const bool confirmed = co_await confirmDelete(this, title, text, options);
    // Busy is checked after the dialog, not before it as in link(), because another action may
    // have started while the question was open.
    if (!self || !confirmed || busy())
        co_return;
    // The first request goes without consent, to learn whether the number is in use. An unused one
    // is deleted by it, with no second question.
    std::optional<Api::Result<ProektDeleted>> sent = co_await sendDelete(entry.id, false);
    if (!self)
        co_return;
    if (!sent)
        co_return;
    Api::Result<ProektDeleted> result = *sent;
    // The number is in use and still there. The question tells how many records hold it, and a
    // "yes" sends the request again with confirm set.
    if (result && result->inUse) {
        const QString question =
            u"Номер проекта используется в системе.\nВы уверены, что хотите удалить?\n\nЗаписей, где он стоит: "_s +
            QString::number(result->total) + u". В них вместо номера будет написано «Проект удалён»."_s;
        const QString inUseTitle = u"Номер используется"_s;
        const QString yes = u"Да, удалить"_s;
        const QString no = u"Нет"_s;
        const bool again = co_await askBeforeWiping(this, inUseTitle, question, yes, no);
        if (!self || !again)
            co_return;
        sent = co_await sendDelete(entry.id, true);
        if (!self)
            co_return;
        if (!sent)
            co_return;
        result = *sent;
    }
    // An answer that still says inUse is not a deletion; with no error words settle() then neither
    // reports nor reloads.
    const bool deleted = result && !result->inUse;
    const QString done = u"Удалено"_s;
    co_await settle(deleted, wordsOf(result), done);
}
