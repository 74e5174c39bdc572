/*
 * Builds the messenger screen: a title bar, a left column with search, chat list and found
 * messages, and a right side that holds one chat pane or a hint. Loading starts at the first show;
 * load() fills the model, and showList() turns the state of that read into a page. Clicks on
 * groups, contacts and hits end in openChat(), which sets m_selected before showRight() swaps the
 * pane. Coroutines that go on using the screen after an await check a QPointer first, since the
 * screen may be deleted meanwhile. Requests that change something on the server hold a flight for
 * their action key.
 */
#include "messenger/messenger_screen.h"
#include "core/ui/cell_text.h"
#include "core/ui/divider_line.h"
#include "core/ui/label_style.h"

#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
#include "core/records/dict_api.h"
#include "core/ui/app_bell.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/keys/first_stop.h"
#include "core/ui/load_state_page.h"
#include "core/ui/navigator.h"
#include "core/ui/plain_text.h"
#include "core/ui/read_or_ask_again.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "messenger/chat_icons.h"
#include "messenger/chat_list_view.h"
#include "messenger/chat_pane.h"
#include "messenger/chat_widgets.h"
#include "messenger/new_group_dialog.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollArea>
#include <QSet>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBarHeight = 56;
constexpr int kColumnWidth = 330;
constexpr int kSearchPanelMax = 240;

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    auto *label = plainLabel(text, parent);
    QFont font = Theme::bodyFont(11, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    label->setFont(font);
    setTextColor(label, Theme::kTextSecondary);
    return label;
}

// One found message: the chat's title and time over the author and text; a click reports the hit.
class SearchHitRow : public QFrame
{
public:
    SearchHitRow(const ChatSearchHit &hit, std::function<void()> onClick, QWidget *parent)
        : QFrame(parent), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(14, 6, 14, 6);
        layout->setSpacing(2);
        auto *top = new QHBoxLayout;
        auto *title = plainLabel(hit.chatTitle, this);
        title->setObjectName(u"hitTitle"_s);
        title->setFont(Theme::bodyFont(12, QFont::Bold));
        setTextColor(title, Theme::kAccent);
        // Lets the title shrink below its text's width, so a long chat title cannot force the row
        // wider than the panel.
        title->setMinimumWidth(1);
        auto *time = plainLabel(chat::shortTime(hit.createdAt), this);
        time->setFont(Theme::bodyFont(11));
        setTextColor(time, Theme::kTextSecondary);
        top->addWidget(title, 1);
        top->addWidget(time);
        layout->addLayout(top);
        m_text = hit.authorName + u": "_s + hit.text;
        m_body = plainLabel(QString(), this);
        m_body->setFont(Theme::bodyFont(12));
        m_body->setWordWrap(true);
        m_body->setMinimumWidth(1);
        m_body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout->addWidget(m_body);
        // Room for the title and two lines of text, so the panel knows its height before the rows are laid
        // out.
        const int bodyHeight = QFontMetrics(m_body->font()).lineSpacing() * 2;
        m_body->setFixedHeight(bodyHeight);
        // Margins 6 + 6 and the spacing of 2 make 14, plus one line of the title's font and two of
        // the body's. The spacing counts once, between the top line and the body.
        setFixedHeight(layout->contentsMargins().top() + layout->contentsMargins().bottom() +
                       layout->spacing() + QFontMetrics(title->font()).lineSpacing() + bodyHeight);
    }

protected:
    // The text is cut here and not in the constructor because the label's width is known only once
    // the row is laid out, and a new width moves the cut.
    void resizeEvent(QResizeEvent *event) override
    {
        QFrame::resizeEvent(event);
        // Two lines at most, the second cut with an ellipsis.
        const QFontMetrics metrics(m_body->font());
        const int width = std::max(1, m_body->width());
        // A newline in the message would start a line of its own and push text past the two lines
        // the fixed height has room for. The copy leaves m_text whole for the next resize.
        const QString flat = QString(m_text).replace(u'\n', u' ');
        // The probe lays out a single line to learn how many characters fit before the first wrap;
        // whatever follows becomes the second line.
        QTextLayout probe(flat, m_body->font());
        probe.beginLayout();
        QTextLine first = probe.createLine();
        first.setLineWidth(width);
        probe.endLayout();
        // Without a valid line the whole text counts as the first one, which leaves no rest to
        // shorten.
        const int cut = first.isValid() ? first.textLength() : int(flat.size());
        const QString rest = flat.mid(cut);
        // The explicit newline puts the break where the probe measured it, and only the second
        // part goes through cellText with the width of one line.
        m_body->setText(rest.isEmpty() ? isolated(flat)
                                       : isolated(flat.left(cut)) + u'\n' +
                                             isolated(cellText(QFontMetricsF(metrics), rest, width)));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The pressed row still gets the release when the pointer has left it, so the position is
        // tested: dragging off the row before letting go is no click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
    QString m_text;
    QLabel *m_body;
};

} // namespace

MessengerScreen::MessengerScreen(const QString &email, const MessengerOptions &options, QWidget *parent)
    : QWidget(parent), email(email), canDeleteMessages(options.rights.canDeleteMessages),
      canManageGroups(options.rights.canManageGroups), openChatId(options.openChatId),
      standalone(options.standalone)
{
    setAutoFillBackground(true);
    // Single shot, and restarted by each edit: a search goes out only after kSearchDelayMs without
    // typing.
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(kSearchDelayMs);
    // The trimmed text is passed on because runSearch() later compares it with the trimmed content
    // of the field to recognise an outdated answer.
    connect(&m_searchTimer, &QTimer::timeout, this, [this] { runSearch(m_searchText.trimmed()); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleBar());
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(leftColumn());
    body->addWidget(verticalDividerLine(Theme::kBorder, this));
    auto *right = new QWidget(this);
    m_rightLayout = new QVBoxLayout(right);
    m_rightLayout->setContentsMargins(0, 0, 0, 0);
    body->addWidget(right, 1);
    layout->addLayout(body, 1);
    // These two come last: they use m_rightLayout, and the model and list page that leftColumn()
    // has made.
    showRight();
    showList();
}

MessengerScreen::~MessengerScreen() = default;

// A standalone screen gets neither the back button nor the one that opens a separate window; the
// button for a new group depends on canManageGroups alone.
QWidget *MessengerScreen::titleBar()
{
    auto *bar = new QWidget(this);
    bar->setFixedHeight(kBarHeight);
    bar->setAutoFillBackground(true);
    markChrome(bar);
    bar->setStyleSheet(u"background:%1;"_s.arg(Theme::css(Theme::kSurface)));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 0, 12, 0);
    if (!standalone) {
        auto *back = new QToolButton(bar);
        back->setAutoRaise(true);
        back->setIcon(chatIcon(ChatIcon::back, Theme::kText));
        back->setToolTip(u"Назад"_s);
        connect(back, &QToolButton::clicked, this, [this] {
            if (Navigator *navigator = Navigator::of(this))
                navigator->pop();
        });
        row->addWidget(back);
    }
    auto *title = new QLabel(u"МЕССЕНДЖЕР"_s, bar);
    QFont font = Theme::captionFont(20);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    title->setFont(font);
    row->addWidget(title, 1);
    if (!standalone) {
        auto *window = new QToolButton(bar);
        window->setAutoRaise(true);
        window->setIcon(chatIcon(ChatIcon::openWindow, Theme::kText));
        window->setToolTip(u"Отдельным окном"_s);
        window->setObjectName(u"openWindow"_s);
        connect(window, &QToolButton::clicked, this, [this] {
            // With openWindow unset the click does nothing. Otherwise the opener receives this
            // screen's rights and email, so the new window need not ask for them.
            if (openWindow)
                openWindow(this, {.canDeleteMessages = canDeleteMessages, .canManageGroups = canManageGroups},
                           email);
        });
        row->addWidget(window);
    }
    row->addWidget(appBell(bar));
    if (canManageGroups) {
        auto *create = new QToolButton(bar);
        create->setIcon(chatIcon(ChatIcon::groupAdd, Qt::white));
        create->setToolTip(u"Создать группу"_s);
        create->setObjectName(u"newGroup"_s);
        create->setStyleSheet(
            u"QToolButton{background:%1;border-radius:6px;padding:6px;}"_s.arg(Theme::css(Theme::kAccent)));
        connect(create, &QToolButton::clicked, this, [this] { newGroup(); });
        row->addWidget(create);
    }
    return bar;
}

QWidget *MessengerScreen::leftColumn()
{
    auto *column = new QWidget(this);
    column->setFixedWidth(kColumnWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->setSpacing(6);

    m_search = new QLineEdit(column);
    m_search->setPlaceholderText(u"Поиск по переписке"_s);
    m_search->addAction(chatIcon(ChatIcon::search, Theme::kTextSecondary, 16), QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, &MessengerScreen::onSearchChanged);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 0, 12, 0);
    searchRow->addWidget(m_search);
    layout->addLayout(searchRow);

    // Built in this order because the view takes the model and the page below takes the view.
    m_model = new ChatListModel(this);
    m_list = new ChatListView(m_model, column);
    connect(m_list, &ChatListView::groupClicked, this, &MessengerScreen::openChat);
    connect(m_list, &ChatListView::contactClicked, this,
            [this](const MsgrContact &contact) { openContact(contact); });
    LoadStatePage::Look look{.busy = busyIndicator,
                             .line = LoadStatePage::Line{Theme::kTextSecondary, 14, true},
                             .failedName = u"listFailed"_s,
                             .retryText = u"Повторить"_s,
                             .emptyPage = [](QWidget *parent) -> QWidget * {
                                 auto *nobody = plainLabel(u"Никого не найдено"_s, parent);
                                 nobody->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
                                 nobody->setContentsMargins(0, 24, 0, 0);
                                 setTextColor(nobody, Theme::kTextSecondary);
                                 return nobody;
                             }};
    m_listPage = new LoadStatePage(m_list, std::move(look), column);
    // load() redraws the page only once its answer is in, so the retry marks the read as asked and
    // redraws first; otherwise the click would show no effect until then.
    connect(m_listPage, &LoadStatePage::retryRequested, this, [this] {
        m_read.asked();
        showList();
        load();
    });
    layout->addWidget(m_listPage, 1);

    m_searchPanel = new QFrame(column);
    m_searchPanel->setObjectName(u"searchPanel"_s);
    // The selector by object name keeps the border on the panel itself; a rule without it would
    // pass to the child widgets too.
    m_searchPanel->setStyleSheet(u"#searchPanel{border-top:1px solid %1;}"_s.arg(Theme::css(Theme::kBorder)));
    auto *panel = new QVBoxLayout(m_searchPanel);
    panel->setContentsMargins(0, 8, 0, 4);
    auto *heading = sectionTitle(u"НАЙДЕНО В СООБЩЕНИЯХ"_s, m_searchPanel);
    heading->setContentsMargins(14, 0, 14, 0);
    // The heading must stay the first item of this layout: fitSearchPanel() takes its height from
    // item 0.
    panel->addWidget(heading);
    auto *scroll = new QScrollArea(m_searchPanel);
    // The hits take the viewport's width, and that resize is what makes each row cut its text to
    // fit.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *hits = new QWidget(scroll);
    m_hitsLayout = new QVBoxLayout(hits);
    m_hitsLayout->setContentsMargins(0, 0, 0, 0);
    m_hitsLayout->setSpacing(0);
    scroll->setWidget(hits);
    panel->addWidget(scroll);
    m_searchPanel->hide();
    layout->addWidget(m_searchPanel);
    return column;
}

QWidget *MessengerScreen::emptyRight()
{
    // Has no parent yet; it gets one when showRight() adds it to m_rightLayout, so a caller that
    // does not place it must delete it.
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->addStretch();
    auto *icon = new QLabel(box);
    icon->setPixmap(chatPixmap(ChatIcon::chatBubble, Theme::kTextSecondary, 56));
    icon->setAlignment(Qt::AlignCenter);
    auto *first = new QLabel(u"Выберите переписку"_s, box);
    first->setFont(Theme::bodyFont(16, QFont::Medium));
    first->setAlignment(Qt::AlignCenter);
    auto *second = new QLabel(u"или начните новую — кнопки в правом верхнем углу"_s, box);
    second->setFont(Theme::bodyFont(12));
    second->setAlignment(Qt::AlignCenter);
    setTextColor(second, Theme::kTextSecondary);
    layout->addWidget(icon);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addStretch();
    return box;
}

// The pane follows the selected chat: a new one for another chat, the hint for none.
void MessengerScreen::showRight()
{
    // Choosing the open chat again keeps its pane, along with what is typed there.
    if (m_selected && m_pane && m_pane->chatId == *m_selected)
        return;
    // A right side without a pane is the hint, which is already what no selection calls for.
    if (!m_selected && m_right && !m_pane)
        return;
    // m_pane guards the same widget when a chat is shown, so this delete clears it too, and the
    // test for the hint above relies on that.
    delete m_right;
    if (m_selected) {
        // Stays 0 for a chat that is not among the loaded groups: a direct one, or openChatId
        // opened before the first list has come.
        qint64 avatarVer = 0;
        for (const ChatSummary &group : m_model->groups())
            if (group.id == *m_selected)
                avatarVer = group.avatarVer;
        // The pane keeps this callback, so it holds a guarded pointer and does nothing once the
        // screen is gone.
        QPointer self(this);
        m_pane = new ChatPane(
            *m_selected, email,
            [self] {
                if (self)
                    self->load();
            },
            canDeleteMessages, avatarVer);
        // A copy, so that the signal marks the chat this pane was made for, whatever is selected
        // by then.
        const qint64 chatId = *m_selected;
        connect(m_pane, &ChatPane::messagesShown, this, [this, chatId] { markSeen(chatId); });
        m_right = m_pane.data();
    } else {
        m_right = emptyRight();
    }
    m_rightLayout->addWidget(m_right);
}

// Reads the model's rows at the moment of the call, so it has to follow each change of the lists
// or the filter. Only a first read that failed is written on the page; a failed refresh leaves the
// choice to showRead().
void MessengerScreen::showList()
{
    if (m_read.stage() == ReadStatus::Stage::FailedFirst)
        m_listPage->showFailed(failedListText(m_read.failure().kind));
    else
        m_listPage->showRead(m_read, m_model->rows().isEmpty());
}

void MessengerScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first load and the connections are made once; hiding and showing the screen again does
    // not repeat them.
    if (m_started)
        return;
    m_started = true;
    // 0 or less means that no chat was asked for.
    if (openChatId > 0)
        m_selected = openChatId;
    load();
    auto *reload = new DelayedReload(
        this, [this] { return load(); }, 0);
    // The reload object is the connection's context, so the lambda cannot run after it is deleted.
    // A change that comes while the screen is hidden requests nothing.
    connect(&Realtime::chatsRev, &ObservableInt::changed, reload, [this, reload] {
        if (isVisible())
            reload->request();
    });
    // A new avatar revision only repaints the visible rows; the chat list is not read again.
    connect(&Realtime::avatarRev, &ObservableInt::changed, this, [this] {
        if (isVisible())
            m_list->viewport()->update();
    });
    // Does not wait for the list: load() above has run only to its first suspension, and the pane
    // can already read its messages.
    if (openChatId > 0)
        openChat(openChatId);
}

QCoro::Task<> MessengerScreen::load()
{
    QPointer self(this);
    // Loads may overlap, as a retry, a realtime change and the pane can each start one. Only the
    // newest ticket may write: if load 1 answers after load 2 was started, its answer is dropped
    // below.
    const auto ticket = m_loads.take();
    m_read.asked();
    const Api::Result<ChatList> answer = co_await ApiClient::fetchChats(email);
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    // A failed reload keeps the list, the open chat and what is typed there; a list that never came says so
    // until a load brings it.
    if (m_read.noteRead(answer) != ReadStatus::Stage::Shown) {
        // Only a failed refresh needs a toast, since the old list stays in view; a failed first
        // read is told by the page that showList() puts up.
        if (m_read.stage() == ReadStatus::Stage::FailedRefresh)
            showRefreshFailed(this, answer.error().kind);
        showList();
        co_return;
    }
    m_model->setLists(answer->groups, answer->contacts);
    if (m_selected) {
        const qint64 id = *m_selected;
        // The selected id may be a group's own or the direct chat of a contact, so both lists are
        // searched before the chat counts as gone.
        const bool listed = std::any_of(answer->groups.cbegin(), answer->groups.cend(),
                                        [id](const ChatSummary &g) { return g.id == id; }) ||
                            std::any_of(answer->contacts.cbegin(), answer->contacts.cend(),
                                        [id](const MsgrContact &c) { return c.chatId == id; });
        if (!listed) {
            // The selection is cleared before showRight() is called, because that is what makes it
            // replace the pane with the hint.
            m_selected.reset();
            m_model->setSelected(m_selected);
            showRight();
        }
    }
    showList();
}

// m_selected must be set before showRight(), which chooses the pane by it. Opening the chat
// already shown only moves the focus back to its pane.
void MessengerScreen::openChat(qint64 chatId)
{
    m_selected = chatId;
    m_model->setSelected(m_selected);
    showList();
    showRight();
    // What one types next goes to the chat just opened.
    if (m_pane)
        m_pane->setFocus(Qt::OtherFocusReason);
}

// A chat is seen once its messages stand on screen: a chat whose read failed keeps its unread ones.
void MessengerScreen::markSeen(qint64 chatId)
{
    // The unread mark goes from the list at once; sendSeen() is started without being awaited, so
    // the list does not wait for the server.
    m_model->clearUnread(chatId);
    sendSeen(chatId);
    Realtime::refreshCountsNow();
}

QCoro::Task<> MessengerScreen::sendSeen(qint64 chatId)
{
    // The key holds the chat's id, so marking one chat does not hold up another. Without a flight
    // nothing is sent and nothing is said. No member is used after the await, hence no guard.
    std::optional<Api::Flight> flight =
        Api::Flight::takeBackground({u"chat.seen"_s, QString::number(chatId)});
    if (flight)
        co_await ApiClient::markChatSeen(*flight, chatId, email);
}

// The contact is taken by value because the coroutine outlives the signal that passed a reference
// to it.
QCoro::Task<> MessengerScreen::openContact(MsgrContact contact)
{
    // A contact with a chat id already has a direct chat, so it opens without a request.
    if (contact.chatId >= 1) {
        openChat(contact.chatId);
        co_return;
    }
    // One opening for the person at a time, whichever screen asks. Built outside the coroutine's awaited
    // call: GCC 12 destroys braced temporaries there twice.
    const Api::ActionKey key{u"chat.open-direct"_s, contact.email.toLower()};
    QPointer self(this);
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self)
        co_return;
    // The toast appears only while the same opening is still under way; without a flight for
    // another reason the coroutine ends silently.
    if (!flight) {
        if (Api::Flights::instance().underWay(key))
            QToast::err(this, QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    const Api::Result<qint64> opened = co_await ApiClient::openDirectChat(*flight, email, contact.email);
    if (!self)
        co_return;
    qint64 chatId = opened ? *opened : 0;
    if (!opened) {
        // The chat list tells whether the opening reached the server: the person then has a direct chat.
        const auto found = std::make_shared<qint64>(0);
        // The lost answer would have carried the chat's id, so the look is given the shared slot
        // and the id is read back from it once settleAction() reports success.
        const Api::DoneLook look = ApiClient::directChatOpened(email, contact.email, found);
        const Api::Result<> sent = Api::fail(opened.error());
        const Api::Result<> ran = co_await settleAction(this, *flight, sent, look);
        if (!self)
            co_return;
        // Not opened: the opening's own sentence, as for any other failure of it.
        if (!ran) {
            if (saysSomething(ran))
                QToast::err(this, opened.error().words);
            co_return;
        }
        chatId = *found;
    }
    // The opening is settled here, so its key is released before the list is read and is not held
    // for the length of that request.
    flight.reset();
    // The list is read first so that the model can know the new chat when it is selected. The chat
    // opens even if this read fails.
    co_await load();
    if (self)
        openChat(chatId);
}

// One text serves two searches: the model filters the chat list at once, while messages are
// searched on the server after the timer's delay.
void MessengerScreen::onSearchChanged(const QString &text)
{
    m_searchText = text;
    m_model->setFilter(text);
    showList();
    m_searchTimer.stop();
    // Hits of the previous text are dropped right away. Marking the search as asked before the
    // timer fires shows the busy indicator during the delay as well; a text of blanks starts no
    // search, and its panel is hidden.
    m_hits.forget();
    if (!text.trimmed().isEmpty()) {
        m_hits.asked();
        m_searchTimer.start();
    }
    searchResults();
}

QCoro::Task<> MessengerScreen::runSearch(QString text)
{
    QPointer self(this);
    Api::Result<QList<ChatSearchHit>> hits = co_await ApiClient::searchChats(email, text);
    // Only the answer for what the field holds now: a slow answer for an earlier text must not replace it.
    if (!self || m_searchText.trimmed() != text)
        co_return;
    // A failed search is told, not shown as a search that found nothing.
    m_hits.take(std::move(hits));
    if (m_hits.failed())
        QToast::err(this, m_hits.failure().words);
    // The same text typed again meanwhile is searched again once its wait is over.
    if (m_searchTimer.isActive())
        m_hits.asked();
    // Typing "ab", "abc" and "ab" again while the first search is out lets its answer pass the
    // check above, but with the timer running the indicator stays until the second search is in.
    searchResults();
}

void MessengerScreen::searchResults()
{
    // takeAt() only detaches the item, so the widget and the item are deleted separately. The
    // closing stretch has no widget, and deleting a null pointer does nothing.
    while (QLayoutItem *item = m_hitsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool searching = m_hits.underWay();
    // A search that failed or found nothing hides the panel and leaves its room to the chat list.
    const bool shown =
        !m_searchText.trimmed().isEmpty() && (searching || (m_hits.hasValue() && !m_hits->isEmpty()));
    m_searchPanel->setVisible(shown);
    if (!shown)
        return;
    if (searching) {
        m_hitsLayout->addWidget(busyIndicator(m_searchPanel));
        fitSearchPanel();
        return;
    }
    for (const ChatSearchHit &hit : m_hits.value()) {
        // Copied out of the hit, because the deferred click runs when the row and the hits may
        // already be gone.
        const qint64 chatId = hit.chatId;
        m_hitsLayout->addWidget(new SearchHitRow(
            hit,
            [this, chatId] {
                // Deferred: the row goes with the hits it belongs to.
                QTimer::singleShot(0, this, [this, chatId] {
                    m_search->clear();
                    onSearchChanged(QString());
                    openChat(chatId);
                });
            },
            m_searchPanel));
    }
    // Keeps the rows at the top when the scroll area is taller than they are; fitSearchPanel()
    // skips it, as it has no widget.
    m_hitsLayout->addStretch();
    fitSearchPanel();
}

// As tall as the hits need, at most kSearchPanelMax; the list keeps the rest.
void MessengerScreen::fitSearchPanel()
{
    // Size hints are summed because the new rows have no geometry yet. The hits' layout has no
    // spacing or margins, so the rows' heights alone give its height.
    auto *panel = static_cast<QVBoxLayout *>(m_searchPanel->layout());
    int rows = 0;
    for (int i = 0; i < m_hitsLayout->count(); ++i)
        if (const QWidget *row = m_hitsLayout->itemAt(i)->widget())
            rows += row->sizeHint().height();
    const int wanted = panel->contentsMargins().top() + panel->contentsMargins().bottom() + panel->spacing() +
                       panel->itemAt(0)->sizeHint().height() + rows;
    // With a heading of 16 and a spacing of 6, three rows of 62 want 12 + 6 + 16 + 186 = 220 and
    // fit; a fourth would make 282, so the panel stops at 240 and scrolls.
    m_searchPanel->setFixedHeight(std::min(kSearchPanelMax, wanted));
}

QCoro::Task<> MessengerScreen::newGroup()
{
    QPointer self(this);
    // No group is offered from a staff list that did not read: said, with a way to read it again.
    const std::optional<QList<Employee>> employees = co_await readOrAskAgain<QList<Employee>>(
        this, u"Список сотрудников не загрузился"_s, ApiClient::fetchEmployees);
    if (!self || !employees)
        co_return;
    QList<Employee> offered;
    // The author is not offered as a member; the comparison ignores case, so another spelling of
    // the same address is left out too.
    for (const Employee &employee : *employees)
        if (employee.email.toLower() != email.toLower())
            offered.append(employee);
    // The dialog deletes itself on closing and can also go with its parent window, so it is held
    // by a guarded pointer and tested again after the await.
    QPointer<NewGroupDialog> dialog = new NewGroupDialog(offered, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    const int answer = co_await DialogClosed(dialog);
    if (!self || answer != QDialog::Accepted || !dialog || !dialog->result())
        co_return;
    // A copy, since the dialog may be deleted during the awaits below while the title, members and
    // picture are still needed.
    const NewGroup group = *dialog->result();
    // A new group is told apart by its title and its author. Built outside the coroutine's awaited call: GCC
    // 12 destroys braced temporaries there twice.
    const Api::ActionKey key{u"chat.create"_s, group.title + u'|' + email};
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self)
        co_return;
    if (!flight) {
        QToast::err(this, QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    // The groups of that title the person already has: a read after a lost answer tells the new one by its
    // id.
    QSet<qint64> before;
    // Titles may repeat, so ids are collected: if group 7 already has this title and a later read
    // lists 7 and 12, the new one is 12.
    for (const ChatSummary &shown : m_model->groups())
        if (shown.title == group.title)
            before.insert(shown.id);
    const Api::Result<qint64> created =
        co_await ApiClient::createChat(*flight, email, group.descr, group.emails, group.title);
    if (!self)
        co_return;
    qint64 chatId = created ? *created : 0;
    if (!created) {
        // Offered again while the server holds it, the group would be made twice: the chat list tells.
        {
            const auto found = std::make_shared<qint64>(0);
            const Api::DoneLook look = ApiClient::groupCreated(email, group.title, before, found);
            const Api::Result<> sent = Api::fail(created.error());
            const Api::Result<> ran = co_await settleAction(this, *flight, sent, look);
            if (!self)
                co_return;
            if (!ran) {
                if (saysSomething(ran))
                    QToast::err(this, ran.error().words);
                co_return;
            }
            chatId = *found;
        }
    }
    // The creation is settled, so its key is released; the picture below is a separate change
    // under a key of its own.
    flight.reset();
    // The upload needs the new group's id, so it can only follow the creation. Whatever becomes of
    // the picture, the group stays and is opened at the end.
    if (group.imgBytes && chatId > 0) {
        // Built outside the coroutine's awaited call: GCC 12 destroys braced temporaries there twice.
        const Api::ActionKey pictureKey{u"chat.avatar"_s, ApiClient::groupRecord(chatId)};
        std::optional<Api::Flight> picture = co_await takeFlight(this, pictureKey);
        if (!self)
            co_return;
        if (picture) {
            const Api::Result<qint64> uploaded = co_await ApiClient::uploadGroupAvatar(
                *picture, chatId, email, group.imgName, *group.imgBytes);
            if (!self)
                co_return;
            const Api::DoneLook look = ApiClient::groupPictureNew(chatId, email, 0);
            // settleAction() takes a result without a value, so the number from the upload is
            // dropped and only success or the error is kept.
            const Api::Result<> sent = uploaded.map([](qint64) {});
            const Api::Result<> ran = co_await settleAction(this, *picture, sent, look);
            if (!self)
                co_return;
            // A failed picture is told but does not return, unlike a failed creation: the list is
            // still read and the group opened.
            if (saysSomething(ran))
                QToast::err(this, ran.error().words);
        }
    }
    co_await load();
    if (self)
        openChat(chatId);
}
