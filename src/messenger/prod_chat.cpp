/*
 * Shows the discussion of one task and runs its loads, sends, attachments and deletions as
 * coroutines over one shared State. send() and attach() each prepare a request, a key and a look,
 * and deliver() carries them through: it takes the flight, sends, settles the outcome and reloads.
 * load() stores the messages, and showMessages() then picks the empty page or the list. Whether a
 * message is under way is read from the register of flights, not from a flag here. After an await
 * the code checks that the dialog still exists and is not closed before it touches the state.
 */
#include "messenger/prod_chat.h"

#include "core/platform/bounded_file_read.h"
#include "core/platform/file_dialogs.h"
#include "core/ui/divider_line.h"
#include "core/ui/elided_label.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/read_state.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "core/ui/under_way.h"
#include "core/ui/upload_figure_line.h"
#include "messenger/chat_icons.h"
#include "messenger/chat_widgets.h"
#include "messenger/msgr_api.h"
#include "messenger/prod_chat_bubble.h"
#include "shared/chat/chat_days.h"
#include "shared/chat/composer_row.h"
#include "shared/chat/day_separator.h"
#include "shared/chat/end_signal.h"
#include "shared/chat/message_list_view.h"
#include "shared/viewer_icons.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroFuture>

using namespace Qt::StringLiterals;

namespace {

constexpr double kWidthShare = 0.34;
constexpr int kMinWidth = 420;
constexpr int kMaxWidth = 640;
// Bounds the passes of jumpToEnd(), so content that keeps growing cannot hold the list at its end
// for good.
constexpr int kMaxJumps = 13;

QToolButton *headerButton(ChatIcon icon, const QString &tip, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(chatIcon(icon, Theme::kTextSecondary, 20));
    button->setIconSize({20, 20});
    return button;
}

// The paper clip, the field with its emoji button and the round send button, which turns while a send runs.
ComposerRow *composer(QWidget *parent)
{
    // Half of this, 19, is the corner radius in the style below, which makes the square button a
    // circle.
    constexpr int kSend = 38;
    return new ComposerRow(
        {.margins = {12, 10, 12, 12},
         .spacing = 8,
         .attach = {{.name = u"attach"_s,
                     .icon = chatIcon(ChatIcon::attach, Theme::kTextSecondary, 22),
                     .iconPx = 22,
                     .whileBusy = ComposerRow::WhileBusy::off}},
         .input = {.maxLines = 4, .hint = ChatInput::Hint::shownWhole},
         .inputName = u"input"_s,
         .hint = u"Написать по блоку…   (Enter — отправить, Shift+Enter — новая строка)"_s,
         .font = Theme::bodyFont(14),
         .inputStyle =
             u"QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; "
             u"border-radius: 8px; padding: 4px 30px 4px 6px; }"_s.arg(
                 Theme::css(Theme::kBackground), Theme::css(Theme::kText), Theme::css(Theme::kBorder)),
         .emojiPx = 20,
         .emojiIcon = chatIcon(ChatIcon::smiley, Theme::kTextSecondary, 20),
         .send = {.name = u"send"_s,
                  .icon = chatIcon(ChatIcon::send, Qt::white, 18),
                  .iconPx = 18,
                  .fixed = {kSend, kSend},
                  .style = u"QToolButton { background: %1; border: none; border-radius: %3px; } "
                           u"QToolButton:disabled { background: %2; }"_s
                               .arg(Theme::css(Theme::kAccent), Theme::css(Theme::kBorder))
                               .arg(kSend / 2),
                  .whileBusy = ComposerRow::WhileBusy::off,
                  .busyIcon = QIcon()},
         .spinner = ComposerRow::Spinner::overSend,
         .spinnerColor = Theme::kText},
        parent);
}

} // namespace

// The widgets here are owned by their Qt parents, so the pointers are plain. The State itself is
// destroyed with the dialog's members, before the QWidget base deletes the child widgets; nothing
// run by a child's destruction may reach into it.
struct ProdChatDialog::State
{
    qint64 taskId = 0;
    qint64 taskNum = 0;
    QString title;
    QString subtitle;
    QString actorEmail;

    ReadStatus read; // of the discussion, which `messages` holds: a failed reload keeps it shown
    QList<ProdChatMsg> messages;
    // Set by the close button as well as the destructor, so coroutines still waiting stop even
    // while the widget itself lives on.
    bool closed = false;
    // Loads are not serialised; an answer to an older request than the one last applied is stale.
    quint64 loadsStarted = 0;
    quint64 lastApplied = 0;

    QStackedWidget *area = nullptr;
    QWidget *spinnerPage = nullptr;
    QWidget *emptyPage = nullptr;
    QLabel *emptyTitle = nullptr;
    QLabel *emptyHint = nullptr;
    // In step with the keys given to the list: buildRow() looks up a row here by the same index.
    QList<DayRow> rows;
    MessageListView *list = nullptr;
    UploadFigureLine *figure = nullptr;
    ComposerRow *input = nullptr;
};

ProdChatDialog::ProdChatDialog(qint64 taskId, qint64 taskNum, const QString &title, const QString &subtitle,
                               const QString &actorEmail, QWidget *parent)
    : QWidget(parent), d(std::make_unique<State>())
{
    // Filled in first, because buildHeader(), showSending() and load() read these further down.
    d->taskId = taskId;
    d->taskNum = taskNum;
    d->title = title;
    d->subtitle = subtitle;
    d->actorEmail = actorEmail;
    setObjectName(u"prodChat"_s);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#prodChat { background: %1; border-left: 1px solid %2; }"_s.arg(
        Theme::css(Theme::kSurface), Theme::css(Theme::kBorder)));

    auto *layout = new QVBoxLayout(this);
    // The one pixel on the left leaves the border of the style sheet uncovered.
    layout->setContentsMargins(1, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader();
    layout->addWidget(dividerLine(Theme::kBorder, this));

    d->area = new QStackedWidget(this);
    d->spinnerPage = new QWidget(d->area);
    auto *spinning = new QVBoxLayout(d->spinnerPage);
    spinning->addWidget(new Spinner(28, d->spinnerPage), 0, Qt::AlignCenter);
    // The first page added to a QStackedWidget becomes the current one, so the spinner shows until
    // showMessages() switches away from it.
    d->area->addWidget(d->spinnerPage);

    d->emptyPage = new QWidget(d->area);
    d->emptyPage->setObjectName(u"empty"_s);
    auto *empty = new QVBoxLayout(d->emptyPage);
    empty->setContentsMargins(32, 0, 32, 0);
    empty->addStretch();
    auto *emptyIcon = new QLabel(d->emptyPage);
    emptyIcon->setPixmap(chatPixmap(ChatIcon::chatBubble, Theme::kTextSecondary, 44));
    empty->addWidget(emptyIcon, 0, Qt::AlignCenter);
    // Created without words: showMessages() fills in both labels, depending on whether the
    // discussion is empty or could not be read.
    d->emptyTitle = plainLabel(QString(), d->emptyPage);
    d->emptyTitle->setObjectName(u"emptyTitle"_s);
    d->emptyTitle->setFont(Theme::bodyFont(15, QFont::Bold));
    empty->addWidget(d->emptyTitle, 0, Qt::AlignCenter);
    d->emptyHint = plainLabel(QString(), d->emptyPage);
    d->emptyHint->setObjectName(u"emptyHint"_s);
    d->emptyHint->setWordWrap(true);
    d->emptyHint->setAlignment(Qt::AlignCenter);
    setTextColor(d->emptyHint, Theme::kTextSecondary);
    empty->addWidget(d->emptyHint);
    empty->addStretch();
    d->area->addWidget(d->emptyPage);

    d->list =
        new MessageListView([this](int row) { return buildRow(row); }, {.spacing = 2, .edge = 8}, d->area);
    d->list->setObjectName(u"messages"_s);
    d->area->addWidget(d->list);
    layout->addWidget(d->area, 1);

    layout->addWidget(dividerLine(Theme::kBorder, this));
    d->figure = new UploadFigureLine(this);
    // In this discussion the upload's figure has always read in the text colour, not the line's own grey.
    setTextColor(d->figure, Theme::kText);
    layout->addWidget(d->figure);
    d->input = composer(this);
    layout->addWidget(d->input);
    connect(d->input, &ComposerRow::sendRequested, this, [this] { send(); });
    connect(d->input, &ComposerRow::attachRequested, this, [this] { attach(); });
    // A message of this discussion sent from a dialog opened before shows here under way.
    followFlights(
        this, [](const Api::ActionKey &key) { return key.action.startsWith(u"prod.chat"); },
        [this] { showSending(); });
    // Starts the composer busy when a message of this task is already out. The prefix above also
    // matches deletions and the chats of other tasks; sending() sorts those out.
    showSending();

    // Not awaited: it runs up to its first wait, and the rest follows from the event loop after
    // the constructor has returned.
    load();
}

ProdChatDialog::~ProdChatDialog()
{
    d->closed = true;
}

int ProdChatDialog::panelWidth(int windowWidth)
{
    // A window of 1600 gives 544. One of 1000 gives 340, raised to 420; one of 2200 gives 748,
    // lowered to 640. The outer minimum comes last, so a window of 400 gets 400 and not a panel
    // wider than itself.
    const int share = int(std::lround(windowWidth * kWidthShare));
    return std::min(std::clamp(share, kMinWidth, kMaxWidth), windowWidth);
}

void ProdChatDialog::buildHeader()
{
    auto *header = new QHBoxLayout;
    header->setContentsMargins(14, 12, 8, 12);
    header->setSpacing(10);
    auto *icon = new QLabel(this);
    icon->setPixmap(chatPixmap(ChatIcon::chatBubble, Theme::kAccent, 26));
    header->addWidget(icon, 0, Qt::AlignTop);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto *captionRow = new QHBoxLayout;
    captionRow->setSpacing(8);
    auto *caption = plainLabel(u"ОБСУЖДЕНИЕ БЛОКА"_s, this);
    QFont captionFont = Theme::captionFont(11);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    caption->setFont(captionFont);
    setTextColor(caption, Theme::kAccent);
    captionRow->addWidget(caption);
    // A task number of zero or less gets no badge.
    if (d->taskNum > 0) {
        auto *badge = plainLabel(u"№ "_s + QString::number(d->taskNum), this);
        badge->setObjectName(u"taskNum"_s);
        badge->setFont(Theme::bodyFont(11, QFont::Bold));
        badge->setStyleSheet(u"color: %1; border: 1px solid %1; border-radius: 4px; padding: 0 5px;"_s.arg(
            Theme::css(Theme::kAccent)));
        captionRow->addWidget(badge);
    }
    captionRow->addStretch();
    lines->addLayout(captionRow);
    auto *title = new ElidedLabel(d->title, this);
    title->setObjectName(u"title"_s);
    title->setFont(Theme::bodyFont(15, QFont::Bold));
    lines->addWidget(title);
    if (!d->subtitle.isEmpty()) {
        auto *subtitle = new ElidedLabel(d->subtitle, this);
        subtitle->setObjectName(u"subtitle"_s);
        subtitle->setFont(Theme::bodyFont(12));
        setTextColor(subtitle, Theme::kTextSecondary);
        lines->addWidget(subtitle);
    }
    header->addLayout(lines, 1);

    auto *reload = headerButton(ChatIcon::reload, u"Обновить"_s, u"reload"_s, this);
    connect(reload, &QToolButton::clicked, this, [this] { load(); });
    header->addWidget(reload, 0, Qt::AlignTop);
    auto *close = new QToolButton(this);
    close->setObjectName(u"close"_s);
    close->setToolTip(u"Закрыть"_s);
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setIcon(viewerIcon(ViewerIcon::close, Theme::kTextSecondary));
    close->setIconSize({20, 20});
    connect(close, &QToolButton::clicked, this, [this] {
        // Set before the signal, so whatever resumes while the owner reacts already finds the
        // dialog closed.
        d->closed = true;
        Q_EMIT closeRequested();
    });
    header->addWidget(close, 0, Qt::AlignTop);
    // Appends to the layout the constructor has installed, which must therefore exist already and
    // be a QVBoxLayout. The header lands on top because it is built before the other parts are
    // added.
    static_cast<QVBoxLayout *>(layout())->addLayout(header);
}

QCoro::Task<> ProdChatDialog::load(bool toEnd)
{
    QPointer self(this);
    // With loads 1 and 2 out, suppose 2 answers first: lastApplied becomes 2, and answer 1 is
    // dropped because 1 < 2. Answered in the order they were asked, both are applied.
    const quint64 ticket = ++d->loadsStarted;
    const Api::Result<QList<ProdChatMsg>> messages = co_await ApiClient::prodTaskChat(d->taskId);
    // The order of the two tests matters: once the dialog is gone, d must not be read.
    if (!self || d->closed)
        co_return;
    // A slower answer to an earlier request would put back a list without what a later one showed.
    if (ticket < d->lastApplied) {
        Q_EMIT loadSettled(false);
        co_return;
    }
    // Noted for a failed answer too, so an older answer arriving after it is dropped even if that
    // one succeeded.
    d->lastApplied = ticket;
    // A failed reload keeps the discussion shown rather than emptying it.
    if (d->read.noteRead(messages) == ReadStatus::Stage::Shown)
        d->messages = *messages;
    // Also needed after a failed read, since the words on the empty page depend on it.
    showMessages();
    if (toEnd)
        toBottom();
    // True says that this answer was the one applied, not that the read succeeded.
    Q_EMIT loadSettled(true);
}

void ProdChatDialog::showMessages()
{
    // A failed reload with messages already held does not come in here: the list stays, and the
    // failure is not told on this page.
    if (d->messages.isEmpty()) {
        // A discussion that did not read is said so, never shown as one without messages.
        const bool failed = d->read.failed();
        d->emptyTitle->setText(failed ? u"Не удалось загрузить обсуждение"_s : u"Сообщений пока нет"_s);
        d->emptyHint->setText(failed ? d->read.failure().words
                                     : u"Здесь обсуждают блок целиком: сроки, замены металла, брак. Файлы "
                                       u"прикрепляются скрепкой — чертежи, фото, таблицы."_s);
        d->area->setCurrentWidget(d->emptyPage);
        // The rows read the messages they show: they go together.
        d->rows.clear();
        d->list->setRows({});
        return;
    }
    // Rows whose key stays keep their widget, and the list keeps its place across a reload.
    DayRows rows = dayRows(d->messages, &ProdChatMsg::createdAt, [this](int i) {
        // The key holds the id together with the fields of the message, so an edited text or a
        // changed author name gives a new key and a fresh bubble, while an unchanged message keeps
        // its key. The fixed seed makes equal fields hash alike from one load to the next.
        const ProdChatMsg &m = d->messages.at(i);
        return u"%1|%2|%3|%4|%5"_s.arg(m.id)
            .arg(m.createdAt)
            .arg(m.fileId)
            .arg(m.fileSize)
            .arg(qHashMulti(0, m.authorEmail, m.authorName, m.text, m.fileName, m.fileExt));
    });
    // Stored before setRows(), because the list makes its widgets through buildRow(), which reads
    // d->rows.
    d->rows = std::move(rows.rows);
    d->area->setCurrentWidget(d->list);
    d->list->setRows(rows.keys);
}

QWidget *ProdChatDialog::buildRow(int row)
{
    return dayRowWidget<ProdChatMsg>(
        d->rows.at(row), d->messages, &ProdChatMsg::createdAt, [this](const ProdChatMsg &message) {
            auto *bubble =
                new ProdChatBubble(message, d->taskId, prodchat::isOwn(message.authorEmail, d->actorEmail));
            // The bubble just asks: the deletion runs here, where the confirmation, the request
            // and the reload belong together.
            connect(bubble, &ProdChatBubble::deleteRequested, this, [this](qint64 id) { remove(id); });
            return bubble;
        });
}

void ProdChatDialog::toBottom()
{
    // The end position is compared with the one before; -1 lies below a list that does not scroll
    // at all, so a second look follows even there.
    jumpToEnd(0, -1);
}

void ProdChatDialog::jumpToEnd(int jumps, int lastMaximum)
{
    // Pictures and thumbnails learn their height only as they are laid out: follow the end while it grows.
    QTimer::singleShot(0, this, [this, jumps, lastMaximum] {
        d->list->jumpToEnd();
        // If the end stands at 800, then 1200, then 1200 again, the third pass sees no growth and
        // stops. The count allows 13 passes at most. The timer is bound to the dialog, so a
        // pending pass is dropped when the dialog is destroyed.
        const int maximum = d->list->endPosition();
        if (maximum > lastMaximum && jumps + 1 < kMaxJumps)
            jumpToEnd(jumps + 1, maximum);
    });
}

void ProdChatDialog::showSending()
{
    // Asked anew each time instead of switched on and off, so overlapping calls cannot leave the
    // composer in the wrong state.
    d->input->setBusy(sending());
}

QCoro::Task<> ProdChatDialog::send()
{
    // Lives in the coroutine's frame, through the early return as well as the whole of deliver().
    const EndSignal ends(this, &ProdChatDialog::settled);
    // Both forms are needed: the trimmed text is sent, while the text exactly as typed goes back
    // into the field if the send is refused.
    const QString typed = d->input->text();
    const QString text = typed.trimmed();
    if (text.isEmpty() || sending())
        co_return;
    // Captures values and not the dialog, so the request does not depend on the panel staying
    // open.
    const Request request = [taskId = d->taskId, actor = d->actorEmail, text](Api::Flight &flight) {
        return ApiClient::prodTaskChatSend(flight, taskId, actor, text);
    };
    // The same text in the same chat gives the same key. The record in front of the bar is what
    // sending() looks for.
    const Api::ActionKey key{u"prod.chat"_s, ApiClient::prodChatRecord(d->taskId) + u'|' + text};
    // Built before the request goes out, so the time in it is not later than the sending.
    const Api::DoneLook look = ApiClient::prodChatHolds(d->taskId, d->actorEmail, text, QString(),
                                                        QDateTime::currentMSecsSinceEpoch());
    co_await deliver(key, request, look, typed);
}

// The common path of a text and a file. The parameters are taken by value because the coroutine
// outlives the expressions that made them and must own them across its waits.
QCoro::Task<> ProdChatDialog::deliver(Api::ActionKey key, Request request, Api::DoneLook look, QString typed)
{
    QPointer self(this);
    std::optional<Api::Flight> flight = co_await takeRecordFlight(this, key);
    // Without a flight nothing is sent, and since the field has not been cleared yet, the typed
    // text is still there.
    if (!self || d->closed || !flight)
        co_return;
    // The flight is in the register by now, so this turns the composer busy.
    showSending();
    d->input->clear();
    // The request receives the flight by reference; the flight stays in this frame until it is
    // reset below, after the outcome is settled.
    QCoro::Task<Api::Result<>> pending = request(*flight);
    const Api::Result<> result = co_await std::move(pending);
    if (!self || d->closed)
        co_return;
    // A send that got no answer is not yet a failure: the look lets the chat itself tell whether
    // the message was stored.
    const Api::Result<> ran = co_await settleAction(this, *flight, result, look);
    // Released before showSending(), which would otherwise still find this flight in the register
    // and keep the composer busy.
    flight.reset();
    if (!self || d->closed || (!ran && !saysSomething(ran)))
        co_return;
    showSending();
    if (!ran) {
        // Only what the server does not hold comes back to be sent again.
        if (ran.error().refused() || ran.error().code == QLatin1String(kActionNotDoneCode))
            d->input->field()->putBack(typed);
        // Shown for other errors as well, but then without the text put back: the server may hold
        // the message, and offering it again could post it twice.
        QToast::err(this, ran.error().words);
        co_return;
    }
    // The sent message is not added by hand; it appears with the reload, which also scrolls to it.
    load(true);
}

QCoro::Task<> ProdChatDialog::attach()
{
    const EndSignal ends(this, &ProdChatDialog::settled);
    QPointer self(this);
    if (sending())
        co_return;
    // Other events run while the file dialog is open, so the panel may be closed or destroyed by
    // the time a path comes back.
    const QString path = FileDialogs::current().openFile(this, QString(), QString());
    if (!self || d->closed || path.isEmpty())
        co_return;
    const BoundedFile file = co_await readFileWithinInBackground(path, kMsgrFileLimit);
    if (!self || d->closed)
        co_return;
    // Tested before emptiness, so a file over the limit gets its own words whatever bytes came
    // back with it.
    if (file.status == BoundedFile::Status::tooLarge) {
        QToast::err(this, u"Файл слишком большой (максимум 25 МБ)."_s);
        co_return;
    }
    // An empty file and one that could not be read look the same here, and the words cover both.
    if (file.bytes.isEmpty()) {
        QToast::err(this, u"Файл пустой или не читается."_s);
        co_return;
    }
    const QByteArray &bytes = file.bytes;
    // A send may have started while the dialog was open.
    if (sending())
        co_return;
    // Whatever stands in the field goes along as the text of the file. Unlike in send(), it may be
    // blank. It is read this late so that edits made while the file was chosen and read are
    // included.
    const QString typed = d->input->text();
    const QString text = typed.trimmed();
    const QString name = QFileInfo(path).fileName();
    // The copy of the bytes shares its data with the file read above, so even a large file is not
    // duplicated in memory.
    const Request request = [taskId = d->taskId, actor = d->actorEmail, name, bytes, text,
                             progress = d->figure->track(name, bytes.size())](Api::Flight &flight) {
        return ApiClient::prodTaskChatFile(flight, taskId, actor, name, bytes, text, progress);
    };
    // Keyed by file name and not by text, under an action of its own; sending() counts both
    // actions.
    const Api::ActionKey key{u"prod.chat-file"_s, ApiClient::prodChatRecord(d->taskId) + u'|' + name};
    const Api::DoneLook look =
        ApiClient::prodChatHolds(d->taskId, d->actorEmail, text, name, QDateTime::currentMSecsSinceEpoch());
    co_await deliver(key, request, look, typed);
    // Ends the progress line whether the upload succeeded or not. The figure belongs to the
    // dialog, hence the check first.
    if (self && !d->closed)
        d->figure->finish();
}

QCoro::Task<> ProdChatDialog::remove(qint64 messageId)
{
    QPointer self(this);
    const bool confirmed = co_await confirmMessageDeletion(this);
    if (!self || d->closed || !confirmed)
        co_return;
    // Built outside the coroutine's awaited calls (GCC 12).
    const qint64 taskId = d->taskId;
    const ActionSend send = [taskId, messageId, actor = d->actorEmail](Api::Flight &flight) {
        return ApiClient::prodTaskChatDelete(flight, taskId, messageId, actor);
    };
    const Api::DoneLook look = ApiClient::prodChatMessageGone(taskId, messageId);
    // sending() does not count this action, so the composer stays usable while a deletion runs.
    const QString action = u"prod.chat-delete"_s;
    // Names the whole chat and not the single message, so deletions within one discussion share a
    // record.
    const QStringList records{ApiClient::prodChatRecord(taskId)};
    const RecordsAction on{action, records};
    const Api::Result<> end = co_await runAction(this, on, send, look);
    if (!self || d->closed)
        co_return;
    // The bubble stays until the server has confirmed; it then goes with the reload, not by being
    // taken out of the list here.
    if (end)
        load();
    else if (saysSomething(end))
        QToast::err(this, end.error().words);
}

const QList<ProdChatMsg> &ProdChatDialog::messages() const
{
    // A reference to the live list: a later load() replaces its contents under whoever holds it.
    return d->messages;
}

bool ProdChatDialog::reading() const
{
    return d->read.stage() == ReadStatus::Stage::Reading;
}

bool ProdChatDialog::sending() const
{
    // Held by the register: a dialog opened again while a message is out shows it under way.
    const QString chat = ApiClient::prodChatRecord(d->taskId) + u'|';
    // The bar closes the record, so a record that merely begins with this one does not match.
    // Texts and files count, deletions do not.
    return Api::Flights::instance().anyUnderWay([&chat](const Api::ActionKey &key) {
        return (key.action == u"prod.chat" || key.action == u"prod.chat-file") && key.record.startsWith(chat);
    });
}

ComposerRow *ProdChatDialog::input() const
{
    return d->input;
}

MessageListView *ProdChatDialog::list() const
{
    return d->list;
}
