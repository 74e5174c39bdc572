/*
 * Shows the memo form beside a searchable list of memo cards and runs the actions on them: create
 * or correct, sign, reject, delete. load() reads the memos and then the staff, and hands the
 * results to the form and the model; refresh() and showMemos() choose which page is visible. Card
 * buttons arrive through onAction(), while the form's send goes to create(). An action passes
 * through runAction() under a key starting with kMemoActions, which is how isBusy() recognises it
 * even when another screen started it. The methods are coroutines that can outlive the screen, so
 * each checks a QPointer after waiting before it touches a member.
 */
#include "hr/hr_memo_screen.h"

#include "core/ui/confirm_delete.h"
#include "core/ui/divider_line.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "core/ui/under_way.h"
#include "hr/hr_api.h"
#include "hr/hr_card_parts.h"
#include "hr/hr_icons.h"
#include "hr/hr_screen_kit.h"
#include "hr/memo_card_delegate.h"
#include "hr/memo_form.h"
#include "hr/memo_list_model.h"
#include "hr/memo_rules.h"
#include "hr/reason_dialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFormWidth = 520;
constexpr int kFormMinWidth = 420;
constexpr int kListMinWidth = 380;
// Every action of the screen is named so: one at a time, from whichever screen.
constexpr auto kMemoActions = "hr.memo.";
} // namespace

HrMemoScreen::HrMemoScreen(const QString &email, QWidget *parent) : QWidget(parent), email(email)
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ScreenTitleBar(u"Служебные записки"_s, this));

    m_content = new QWidget(this);
    auto *row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_form = new MemoForm(m_content);
    connect(m_form, &MemoForm::sendRequested, this, [this] { create(); });
    row->addWidget(m_form);
    row->addWidget(verticalDividerLine(Theme::kBorder, m_content, 1));
    row->addWidget(buildList(), 1);
    // A first read that failed shows nothing of the page (no form told it has no right, no empty list): its
    // failure stands alone, with «Повторить».
    m_body = new LoadStatePage(m_content, {.busy = hrProgress, .retryText = u"Повторить"_s}, this);
    connect(m_body, &LoadStatePage::retryRequested, this, [this] { load(); });
    layout->addWidget(m_body, 1);

    // No right to create is assumed until a read has brought the server's answer.
    m_form->setCanCreate(false);
    refresh();
    // An action started from a screen closed since keeps this one waiting until it is over.
    followFlights(
        this, [](const Api::ActionKey &key) { return key.action.startsWith(QLatin1String(kMemoActions)); },
        [this] { showBusy(); });
    // An action may already be out when the screen opens, so the state is also read once here.
    showBusy();
    hrLoadAndFollow(this, [this] { return load(); });
}

// In a narrow window the form gives up width, down to what its rows need, so that the list keeps room for
// a card's kind and buttons.
void HrMemoScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // From a width of 900 up the form has its full 520; at 850 it gets 470, and below 800 it stays
    // at 420 and the list gives way instead.
    m_form->setFixedWidth(std::clamp(width() - kListMinWidth, kFormMinWidth, kFormWidth));
}

QWidget *HrMemoScreen::buildList()
{
    auto *column = new QWidget(m_content);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(20, 16, 20, 0);
    layout->setSpacing(12);
    m_search = new QLineEdit(column);
    m_search->setObjectName(u"search"_s);
    m_search->setPlaceholderText(u"Поиск: фамилия, участок, вид записки, за что, сумма"_s);
    m_search->addAction(hrIcon(HrIcon::Search, Theme::kTextSecondary), QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search);

    // Holds two pages, the note and the cards; showMemos() switches between them by the model's
    // row count.
    m_listPages = new QStackedWidget(column);
    m_empty = hrCentredNote(Theme::kTextSecondary, m_listPages);
    m_empty->setObjectName(u"listMessage"_s);
    m_empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_empty->setContentsMargins(0, 40, 0, 0);
    m_listPages->addWidget(m_empty);
    m_view = new QListView(m_listPages);
    m_view->setObjectName(u"memos"_s);
    m_view->setFrameShape(QFrame::NoFrame);
    // Makes the view receive mouse moves with no button pressed.
    m_view->setMouseTracking(true);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Thousands of cards: lay them out in batches so the first screenful shows at once.
    m_view->setLayoutMode(QListView::Batched);
    m_view->setBatchSize(60);
    // Card heights follow the width (the reason wraps), so a resize lays the cards out again; a top-to-bottom
    // list lays out again on a change of its width only when it wraps its items' text.
    m_view->setResizeMode(QListView::Adjust);
    m_view->setWordWrap(true);
    m_view->setStyleSheet(u"QListView { background: transparent; }"_s);
    m_view->viewport()->setAutoFillBackground(false);
    m_model = new MemoListModel(m_view);
    m_view->setModel(m_model);
    m_delegate = new MemoCardDelegate(m_model, m_view);
    m_view->setItemDelegate(m_delegate);
    connect(m_delegate, &MemoCardDelegate::actionRequested, this, &HrMemoScreen::onAction);
    m_listPages->addWidget(m_view);
    layout->addWidget(m_listPages, 1);

    // The model does the filtering; showMemos() follows because a new query can empty the list or
    // fill it again.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_model->setQuery(text);
        showMemos();
    });
    return column;
}

// Can be started again while an earlier run is still waiting. Each run takes a ticket, and only
// the holder of the latest one may apply its answers: if a second load starts during the first
// one's list read, the first stops at its next check and changes nothing.
QCoro::Task<> HrMemoScreen::load()
{
    QPointer self(this);
    const auto ticket = m_loads.take();
    m_read.asked();
    refresh();
    const Api::Result<HrMemoList> list = co_await MemoApi::list(email);
    // `self` is tested first because m_loads is a member and is gone together with the screen.
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    const Api::Result<HrStaff> staff = co_await HrApi::employees(email);
    // A later load has started meanwhile: its answers are the newer ones.
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    // Taken before noteRead() takes in the new answer, so it tells whether an earlier load had
    // succeeded.
    const bool shownBefore = m_read.hasValue();
    switch (m_read.noteRead(list)) {
    case ReadStatus::Stage::Shown:
        m_list = *list;
        // The staff read before stays over one that failed, which is said.
        if (staff)
            m_employees = staff->items;
        else if (shownBefore)
            showRefreshFailed(this, staff.error().kind);
        m_form->setMessage({});
        break;
    case ReadStatus::Stage::FailedRefresh:
        // An outage after a good load keeps what is shown and says so where the form speaks.
        m_form->setMessage(m_read.failure().words);
        break;
    // The remaining stages need nothing here; refresh() below shows them through the page.
    default:
        break;
    }
    // From here on the steps run for a failed read too. m_list and m_employees then still hold
    // their earlier contents, so the form and the cards are given the same data again.
    m_form->setEmployees(m_employees);
    m_form->setCanCreate(m_list.canCreate);
    // A scroll bar clamps the value it is given to its range, so the order matters: remember the
    // position, replace the memos, lay out the cards to renew the range, then put the position
    // back.
    const int scroll = m_view->verticalScrollBar()->value();
    m_model->setMemos(m_list.items, MemoRights{email, m_list.canSign, m_list.canDelete});
    m_view->doItemsLayout();
    m_view->verticalScrollBar()->setValue(scroll);
    refresh();
}

// Sets both levels: the outer page from the state of the read, the inner one from the number of
// cards.
void HrMemoScreen::refresh()
{
    m_body->showRead(m_read);
    showMemos();
}

void HrMemoScreen::showMemos()
{
    // The count is taken after filtering, so zero can mean no memos or no matches; hasQuery()
    // picks the wording.
    if (m_model->rowCount() == 0) {
        m_empty->setText(m_model->hasQuery() ? u"По этому запросу ничего не нашлось."_s
                                             : u"Служебных записок пока нет."_s);
        setTextColor(m_empty, Theme::kTextSecondary);
        m_listPages->setCurrentWidget(m_empty);
    } else {
        m_listPages->setCurrentWidget(m_view);
    }
}

// The flights are shared by the whole application and matched by prefix, so an action on one memo
// blocks the actions on the others as well.
bool HrMemoScreen::isBusy() const
{
    return Api::Flights::instance().anyUnderWay(
        [](const Api::ActionKey &key) { return key.action.startsWith(QLatin1String(kMemoActions)); });
}

void HrMemoScreen::showBusy()
{
    const bool busy = isBusy();
    m_form->setBusy(busy);
    m_delegate->setBusy(busy);
    // The delegate is not a widget and cannot repaint itself, so the cards are redrawn to show the
    // new state.
    m_view->viewport()->update();
}

// Entry point for the card buttons. The busy check covers Edit too, although that only fills the
// form and sends nothing.
void HrMemoScreen::onAction(MemoAction action, const HrMemo &memo)
{
    if (isBusy()) {
        // Out from this screen or from one closed since: said, and nothing started.
        QToast::err(this, QString::fromUtf8(Api::kActionUnderWay));
        return;
    }
    switch (action) {
    case MemoAction::Sign:
        sign(memo.id);
        break;
    case MemoAction::Reject:
        reject(memo.id);
        break;
    case MemoAction::Edit:
        m_form->startEdit(memo);
        break;
    case MemoAction::Delete:
        remove(memo);
        break;
    }
}

// The common path of sign, reject and remove: whatever runAction() has to tell meanwhile appears
// as a toast. The final answer goes back to the caller, which words the result and reloads.
QCoro::Task<Api::Result<>> HrMemoScreen::act(Api::ActionKey key, ActionSend send, Api::DoneLook look)
{
    QPointer self(this);
    const ActionTold told = [self](const QString &words) {
        if (self)
            QToast::ok(self, words);
    };
    // The screen waits from the moment the action is out.
    const ActionSend sending = [this, send](Api::Flight &flight) {
        // Called from inside the send, when the flight exists and isBusy() can find it; before
        // runAction() there would be nothing to find.
        showBusy();
        return send(flight);
    };
    co_return co_await runAction(this, key, sending, look, told);
}

// Sends the form's draft, as a correction when the form is editing a memo and as a new memo
// otherwise. It does not go through act(), because its messages belong in the form and not in a
// toast.
QCoro::Task<> HrMemoScreen::create()
{
    if (isBusy())
        co_return;
    const HrMemoDraft draft = m_form->draft();
    const QString problem = memoFormCheck(draft);
    if (!problem.isEmpty()) {
        m_form->setMessage(problem);
        co_return;
    }
    QPointer self(this);
    // Kept in a local because it is needed after the wait, when clearAfterSend() has already reset
    // the form.
    const qint64 editing = m_form->editingId();
    m_form->setMessage({});
    const QString actor = email;
    const QString reason = draft.reason.trimmed();
    Api::ActionKey key;
    ActionSend send;
    Api::DoneLook look;
    if (editing > 0) {
        key = {u"hr.memo.update"_s, QString::number(editing)};
        // Captures copies, so the request keeps the draft as it was at the press whatever is typed
        // meanwhile.
        send = [actor, editing, draft](Api::Flight &flight) {
            return MemoApi::update(flight, actor, editing, draft);
        };
        look = MemoApi::updatedLook(actor, editing, draft);
    } else {
        // A new memo is told apart by its person, kind and text; one stored without an answer is such a memo
        // that the list shown before did not hold.
        key = {u"hr.memo.create"_s, u"%1|%2|%3"_s.arg(draft.empId).arg(draft.kind, reason)};
        // The server answers with the new memo's id, but an ActionSend reports only success or
        // failure, so the id is dropped.
        send = [actor, draft](Api::Flight &flight) -> QCoro::Task<Api::Result<>> {
            const Api::Result<qint64> created = co_await MemoApi::create(flight, actor, draft);
            co_return created.map([](qint64) {});
        };
        // The ids are collected before sending, as a load finishing during the wait would replace
        // m_list.
        QSet<qint64> known;
        for (const HrMemo &memo : std::as_const(m_list.items))
            known.insert(memo.id);
        look = MemoApi::createdLook(actor, known, draft);
    }
    const ActionTold told = [self](const QString &words) {
        if (self)
            self->m_form->setMessage(words);
    };
    const ActionSend sending = [this, send](Api::Flight &flight) {
        showBusy();
        return send(flight);
    };
    const Api::Result<> answer = co_await runAction(this, key, sending, look, told);
    if (!self)
        co_return;
    // Reads the flights again now that the answer is in, which frees the form and the cards unless
    // another memo action is out.
    showBusy();
    // On failure the form is not cleared, so the text and the memo being edited remain for another
    // try.
    if (!answer) {
        m_form->setMessage(answer.error().words);
        co_return;
    }
    m_form->setMessage({});
    m_form->clearAfterSend();
    QToast::ok(this, editing > 0 ? u"Записка исправлена и отправлена на согласование заново"_s
                                 : u"Служебная записка отправлена на согласование"_s);
    load();
}

QCoro::Task<> HrMemoScreen::sign(qint64 id)
{
    QPointer self(this);
    m_form->setMessage({});
    const QString actor = email;
    // The pointer leads into m_list, which a load may replace during the wait, so the memo is
    // copied before anything is awaited. An id not in the list gives an empty memo.
    const HrMemo *shown = MemoApi::memoOf(m_list.items, id);
    const HrMemo before = shown ? *shown : HrMemo{};
    const Api::ActionKey key{u"hr.memo.sign"_s, QString::number(id)};
    const ActionSend send = [actor, id](Api::Flight &flight) { return MemoApi::sign(flight, actor, id); };
    const Api::DoneLook look = MemoApi::signedLook(actor, id, before);
    const Api::Result<> answer = co_await act(key, send, look);
    if (!self)
        co_return;
    showBusy();
    if (answer)
        QToast::ok(this, u"Подписано"_s);
    else if (!answer.error().words.isEmpty())
        QToast::err(this, answer.error().words);
    // Reloads after a failure too, so the cards show what the server now holds and not what was
    // expected.
    load();
}

// Asks for the reason before anything is sent; closing the dialog without one ends the action
// there.
QCoro::Task<> HrMemoScreen::reject(qint64 id)
{
    QPointer self(this);
    ReasonDialog::Options options{
        .title = u"Отклонить служебную записку"_s,
        .text =
            u"Записка вернётся автору на доработку. Он сможет её исправить и отправить заново — или удалить."_s,
        .hint = u"Причина: что именно не так"_s,
        .lines = 4,
        .confirmLabel = u"Отклонить"_s,
        .shortMessage = u"Напишите причину — автору по ней исправлять."_s,
        .shortColor = Theme::kAmber};
    const auto reason = co_await ReasonDialog::ask(this, std::move(options));
    // No flight is out while the dialog is open, so another screen may have started an action
    // since onAction() checked; hence the second test.
    if (!self || !reason || isBusy())
        co_return;
    const QString actor = email;
    const QString why = *reason;
    const Api::ActionKey key{u"hr.memo.reject"_s, QString::number(id)};
    const ActionSend send = [actor, id, why](Api::Flight &flight) {
        return MemoApi::reject(flight, actor, id, why);
    };
    const Api::DoneLook look = MemoApi::returnedLook(actor, id);
    const Api::Result<> answer = co_await act(key, send, look);
    if (!self)
        co_return;
    showBusy();
    if (answer)
        QToast::ok(this, u"Записка возвращена автору"_s);
    else if (!answer.error().words.isEmpty())
        QToast::err(this, answer.error().words);
    load();
}

// Takes the memo by value: onAction() has only a reference, which need not outlast the wait for
// the confirmation.
QCoro::Task<> HrMemoScreen::remove(HrMemo memo)
{
    QPointer self(this);
    const ConfirmDeleteOptions options{.extra = memoDeleteExtra(memo)};
    const QString title = u"Удалить служебную записку?"_s;
    const QString text = memoDeleteText(memo);
    const bool yes = co_await confirmDelete(this, title, text, options);
    // The same second check as in reject(), since the confirmation can stay open for any length of
    // time.
    if (!self || !yes || isBusy())
        co_return;
    const QString actor = email;
    const qint64 id = memo.id;
    const Api::ActionKey key{u"hr.memo.delete"_s, QString::number(id)};
    const ActionSend send = [actor, id](Api::Flight &flight) { return MemoApi::remove(flight, actor, id); };
    const Api::DoneLook look = MemoApi::goneLook(actor, id);
    const Api::Result<> answer = co_await act(key, send, look);
    if (!self)
        co_return;
    showBusy();
    if (answer)
        QToast::ok(this, u"Записка удалена"_s);
    else if (!answer.error().words.isEmpty())
        QToast::err(this, answer.error().words);
    load();
}
