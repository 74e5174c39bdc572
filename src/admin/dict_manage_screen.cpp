/*
 * Runs an editor for one server dictionary, with its reads and changes written as coroutines.
 * load() fetches the entries into m_state and rebuilds the search index from them; refresh() draws
 * that state, and a keystroke in the search needs no request. A successful add or delete and an
 * accepted edit are followed by load(), so the rows come from the server rather than from a local
 * change. The widget may be destroyed while a coroutine waits, so each holds a QPointer to it and
 * tests that before touching the screen again.
 */
#include "admin/dict_manage_screen.h"

#include "admin/admin_list_area.h"
#include "admin/dict_edit_dialog.h"
#include "admin/dict_entry_list.h"
#include "admin/dict_search.h"
#include "core/net/action.h"
#include "core/records/dict_api.h"
#include "core/records/dict_edit_api.h"
#include "core/records/digits_of.h"
#include "core/records/supplier_index.h"
#include "core/ui/ask_question.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/label_style.h"
#include "core/ui/retry_unknown.h"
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

using namespace Qt::StringLiterals;

namespace {

constexpr int kMargin = 24;
constexpr int kFullNameWidth = 300;
constexpr int kInnWidth = 190;
const auto kBadInn = u"ИНН должен состоять из 10 цифр (организация) или 12 (предприниматель)."_s;

} // namespace

DictManageScreen::DictManageScreen(const QString &email, const QString &kind, const QString &noun,
                                   const QString &title, QWidget *parent)
    : QWidget(parent), email(email), kind(kind), noun(noun), title(title)
{
    // A plain child widget leaves its background to the parent; with this set it fills itself with
    // the Window colour chosen below.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::kBackground);
    setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ScreenTitleBar(title, this));

    auto *content = new QVBoxLayout;
    content->setContentsMargins(kMargin, 20, kMargin, 0);
    content->setSpacing(12);
    layout->addLayout(content, 1);

    auto *addRow = new QHBoxLayout;
    addRow->setSpacing(10);
    m_name = adminInput(u"Добавить "_s + noun + u"…"_s, 0, this);
    m_name->setObjectName(u"name"_s);
    addRow->addWidget(m_name, 1);
    // m_fullName and m_inn stay null for kinds that have no such field; add() tests these pointers
    // rather than the kind.
    if (kind == u"payer") {
        m_fullName = adminInput(u"Полное наименование…"_s, kFullNameWidth, this);
        m_fullName->setObjectName(u"fullName"_s);
        addRow->addWidget(m_fullName);
    }
    if (kind == u"supplier") {
        m_inn = adminInput(u"ИНН…"_s, kInnWidth, this);
        m_inn->setObjectName(u"inn"_s);
        addRow->addWidget(m_inn);
    }
    m_add = adminAddButton(this);
    m_add->setObjectName(u"add"_s);
    addRow->addWidget(m_add);
    content->addLayout(addRow);
    // Enter in a field present submits the form just as the button does. A payer has m_name and
    // m_fullName here, and the null m_inn is skipped.
    for (QLineEdit *input : {m_name, m_inn, m_fullName}) {
        if (input)
            connect(input, &QLineEdit::returnPressed, this, [this] { add(); });
    }
    connect(m_add, &QPushButton::clicked, this, [this] { add(); });

    m_search = adminSearchInput(u"Поиск в списке…"_s, 0, this);
    m_search->setObjectName(u"search"_s);
    content->addWidget(m_search);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_state.search = text;
        refresh();
    });

    m_count = new QLabel(this);
    m_count->setObjectName(u"count"_s);
    m_count->setFont(Theme::bodyFont(12));
    setTextColor(m_count, Theme::kTextSecondary);
    content->addWidget(m_count);

    m_body = new AdminListArea(u"entries"_s, this);
    m_list = m_body->list();
    // With uniform sizes the view measures one row and reuses its size for the rest; payer rows
    // are measured one by one.
    m_list->setUniformItemSizes(kind != u"payer");
    m_model = new DictEntryModel(m_list);
    m_delegate = new DictEntryDelegate(kind, m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    connect(m_delegate, &DictEntryDelegate::editRequested, this,
            [this](const DictItem &entry) { edit(entry); });
    connect(m_delegate, &DictEntryDelegate::deleteRequested, this,
            [this](const DictItem &entry) { remove(entry); });
    connect(m_body, &AdminListArea::retryRequested, this, [this] { load(); });
    content->addWidget(m_body, 1);

    // An entry added or deleted from a screen of this dictionary closed since holds this one until it is
    // over.
    followFlights(
        this, [this](const Api::ActionKey &key) { return ofThisDictionary(key); }, [this] { refresh(); });
    refresh();
    load();
}

bool DictManageScreen::ofThisDictionary(const Api::ActionKey &key) const
{
    // Records read "<kind> <rest>": the name for an addition, the id for a deletion. The space
    // after the kind keeps a kind that merely begins with the same letters from matching.
    return (key.action == u"dict.add" || key.action == u"dict.delete") && key.record.startsWith(kind + u' ');
}

bool DictManageScreen::busy() const
{
    return Api::Flights::instance().anyUnderWay(
        [this](const Api::ActionKey &key) { return ofThisDictionary(key); });
}

// Returns false only when the latest read failed. An answer that came too late, or after the
// screen was gone, counts as true, so a caller must still test its own pointer.
QCoro::Task<bool> DictManageScreen::load()
{
    // If a second load starts before the first is answered, the first answer is dropped whichever
    // arrives first, so older entries can't overwrite newer ones.
    const auto ticket = m_loads.take();
    m_state.read.asked();
    refresh();
    QPointer self(this);
    const auto entries = co_await ApiClient::dictList(kind);
    if (!self || !m_loads.isLatest(ticket))
        co_return true;
    // A failed reload over rows already shown gets a toast, as the list itself doesn't change. Any
    // other failure enters neither branch and is left to showReadState() in refresh().
    if (m_state.read.noteRead(entries) == ReadStatus::Stage::FailedRefresh) {
        snack(failedRefreshText(m_state.read.failure().kind), false);
    } else if (entries) {
        m_state.entries = *entries;
        // The index answers with positions in the list it was built from, so it has to be replaced
        // together with the entries.
        m_index = DictSearch(m_state.entries);
    }
    refresh();
    co_return entries.has_value();
}

void DictManageScreen::refresh()
{
    showUnderWay(m_add, busy());
    m_delegate->setBusy(busy());
    // False means that the rows are not to be shown, so the count must not state a total: it says
    // that loading is under way or stays blank.
    if (!m_body->showReadState(m_state.read)) {
        if (m_state.read.underWay())
            m_count->setText(u"Загрузка…"_s);
        else
            m_count->clear();
        return;
    }
    const QList<int> rows = m_index.visible(m_state.search);
    QString count = u"Всего: %1"_s.arg(m_state.entries.size());
    // Tests the raw text, so a search of two spaces over 40 entries shows them all and still reads
    // "Всего: 40  ·  найдено: 40".
    if (!m_state.search.isEmpty())
        count += u"  ·  найдено: %1"_s.arg(rows.size());
    m_count->setText(count);
    m_model->setRows(m_state.entries, rows);
    if (rows.isEmpty()) {
        m_body->showMessage(m_state.entries.isEmpty() ? u"Пока пусто. Добавьте первую запись."_s
                                                      : u"Ничего не найдено."_s);
    } else {
        m_body->showList();
    }
}

void DictManageScreen::snack(const QString &text, bool success)
{
    if (success)
        QToast::ok(this, text);
    else
        QToast::err(this, text);
}

QCoro::Task<> DictManageScreen::add()
{
    const QString name = m_name->text().trimmed();
    // Enter reaches this method without the button, so the busy state is tested here as well. An
    // empty name ends it silently.
    if (name.isEmpty() || busy())
        co_return;
    // The INN is checked and sent as digitsOf() returns it, not as typed. Null inputs leave inn
    // and fullName empty and skip their checks.
    const QString inn = m_inn ? digitsOf(m_inn->text()) : QString();
    if (m_inn && inn.isEmpty()) {
        snack(u"Укажите ИНН поставщика."_s, false);
        co_return;
    }
    if (m_inn && !isInnLength(inn)) {
        snack(kBadInn, false);
        co_return;
    }
    const QString fullName = m_fullName ? m_fullName->text().trimmed() : QString();
    if (m_fullName && fullName.isEmpty()) {
        snack(u"Укажите полное наименование плательщика."_s, false);
        co_return;
    }
    QPointer self(this);
    // Built outside the coroutine's awaited call: GCC 12 destroys braced temporaries there twice.
    const Api::ActionKey key{u"dict.add"_s, kind + u' ' + name};
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self)
        co_return;
    // Without a flight nothing is sent. The message appears only if this same key is already under
    // way; otherwise the method ends quietly.
    if (!flight) {
        if (Api::Flights::instance().underWay(key))
            snack(QString::fromUtf8(Api::kActionUnderWay), false);
        co_return;
    }
    refresh();
    const Api::Result<> result = co_await ApiClient::dictAdd(*flight, kind, name, email, fullName, inn);
    if (!self)
        co_return;
    // Offered again before the list shows it missing, the entry would be added twice.
    const ActionTold told = [this](const QString &words) { snack(words, false); };
    // The new entry's id isn't known here, hence 0; the look is given the name, INN and full name
    // that were sent.
    const DictItem sent{0, name, inn, fullName};
    const Api::DoneLook look = dictHoldsLook(kind, sent);
    const Api::Result<> ran = co_await settleAction(this, *flight, result, look, told);
    if (!self || (!ran && !saysSomething(ran)))
        co_return;
    refresh();
    if (!ran) {
        snack(ran.error().words, false);
        co_return;
    }
    // Cleared only after success, so a refused addition leaves the typed values in place to be
    // corrected.
    for (QLineEdit *input : {m_name, m_inn, m_fullName}) {
        if (input)
            input->clear();
    }
    // The toast waits for the reload, so it appears over the updated list; if the reload fails, it
    // is left out.
    const bool reloaded = co_await load();
    if (self && reloaded)
        snack(u"Добавлено: "_s + name, true);
}

// The entry is taken by value: the coroutine outlives the signal whose reference it came from.
QCoro::Task<> DictManageScreen::edit(DictItem entry)
{
    // The dialog belongs to the window, not to this screen, and deletes itself on closing, so
    // either can vanish before the other.
    QPointer<DictEditDialog> dialog = new DictEditDialog(email, kind, noun, entry, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    QPointer self(this);
    const int result = co_await DialogClosed(dialog);
    // Read straight after closing, while the dialog may still exist; if it is already gone, the
    // details are empty.
    const QString details = dialog ? dialog->details() : QString();
    if (!self || result != QDialog::Accepted)
        co_return;
    const bool reloaded = co_await load();
    // Awaited after an edit of any kind, not only of a supplier. It touches no member, so the
    // pointer test can wait until after it.
    co_await ApiClient::reloadSupplierInn();
    if (self && reloaded)
        snack(details.isEmpty() ? u"Изменений не было"_s : u"Сохранено: "_s + details, true);
}

QCoro::Task<> DictManageScreen::remove(DictItem entry)
{
    QPointer self(this);
    const QString title = u"Удалить?"_s;
    const QString text =
        u"Удалить «"_s + entry.name + u"» из справочника?\n\nЗаписи в уже созданных задачах не изменятся."_s;
    const QString confirmLabel = u"Удалить"_s;
    const bool confirmed = co_await askBeforeWiping(this, title, text, confirmLabel);
    // Another addition or deletion may have started while the question was open, so busy() is
    // asked after the answer, not before.
    if (!self || !confirmed || busy())
        co_return;
    // Built outside the coroutine's awaited calls (GCC 12); the entry's record is the one its edit holds.
    const qint64 id = entry.id;
    const ActionSend send = [this, id](Api::Flight &flight) {
        refresh(); // the deletion is out from here on
        return ApiClient::dictDelete(flight, kind, id, email);
    };
    const Api::DoneLook look = ApiClient::dictGoneLook(kind, id);
    const QString action = u"dict.delete"_s;
    // Kind "supplier" and id 17 give "supplier 17", which begins with the "supplier " that
    // ofThisDictionary() looks for, so this deletion makes the screen busy.
    const QStringList records{u"%1 %2"_s.arg(kind).arg(id)};
    const RecordsAction on{action, records};
    const Api::Result<> end = co_await runAction(this, on, send, look);
    if (!self)
        co_return;
    refresh();
    // A failure without words of its own ends quietly; in either case the list is not reloaded.
    if (!end) {
        if (saysSomething(end))
            snack(end.error().words, false);
        co_return;
    }
    const bool reloaded = co_await load();
    if (self && reloaded)
        snack(u"Удалено: "_s + entry.name, true);
}
