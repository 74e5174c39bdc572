/*
 * Builds the screen that shows one group and lets it be changed. The first show starts load(),
 * whose answer goes into m_info; showInfo() then picks the spinner, the failure line or a body
 * built anew from m_info. The buttons of that body start coroutines that take a flight through
 * takeChange(), send the request through change() and, on success, read the group again or leave
 * through finish(). The screen can be destroyed during any wait, so a coroutine goes on with it
 * only after a QPointer check or a true answer from change().
 */
#include "messenger/group_info_screen.h"

#include "core/platform/bounded_file_read.h"
#include "core/platform/file_dialogs.h"
#include "core/realtime/observable_int.h"
#include "core/records/dict_api.h"
#include "core/ui/card_dialog.h"
#include "core/ui/confirm_delete.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/divider_line.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/label_style.h"
#include "core/ui/navigator.h"
#include "core/ui/plain_text.h"
#include "core/ui/q_avatar.h"
#include "core/ui/read_failed_line.h"
#include "core/ui/read_or_ask_again.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "messenger/add_members_dialog.h"
#include "messenger/chat_icons.h"
#include "messenger/chat_widgets.h"
#include "messenger/member_count.h"

#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The side of the picture in pixels. The widget's fixed size and the painting both follow from it,
// so they stay in step.
constexpr int kPicture = 84;

// The group's picture in a circle; the placeholder icon while it loads, when it fails or without a link.
class GroupPicture : public QToolButton
{
public:
    GroupPicture(const QString &url, ChatIcon placeholder, QWidget *parent)
        : QToolButton(parent), m_url(url), m_placeholder(placeholder)
    {
        setFixedSize(kPicture, kPicture);
        connect(&QAvatar::picturesArrived(), &ObservableInt::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    // Replaces the painting of QToolButton altogether: no frame and no pressed look, the base
    // class serves for the click alone. While QAvatar has no picture to give, the placeholder is
    // drawn, and the next picturesArrived() brings a repaint that asks again.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side: the circle runs from 0.5 to 83.5, so a border of width 1,
        // centred on that edge, reaches from 0 to 84 and is not cut off by the widget.
        const QRectF circle(0.5, 0.5, kPicture - 1, kPicture - 1);
        const QPixmap picture = m_url.isEmpty() ? QPixmap() : QAvatar::picture(m_url);
        if (!picture.isNull()) {
            QPainterPath clip;
            clip.addEllipse(circle);
            p.setClipPath(clip);
            // Covers the circle instead of fitting into it: a 200 × 100 picture becomes 166 × 83,
            // sits centred, and the clip drops 41.5 on the left and on the right.
            const QSizeF scaled =
                QSizeF(picture.size()).scaled(circle.size(), Qt::KeepAspectRatioByExpanding);
            p.drawPixmap(QRectF(circle.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled),
                         picture, QRectF(picture.rect()));
            return;
        }
        p.setPen(QPen(Theme::kBorder, 1));
        p.setBrush(Theme::kBackground);
        p.drawEllipse(circle);
        // An icon of 32 starts at 42 - 16 = 26 and ends at 58, with its middle on the middle of
        // the widget.
        p.drawPixmap(kPicture / 2 - 16, kPicture / 2 - 16,
                     chatPixmap(m_placeholder, Theme::kTextSecondary, 32));
    }

private:
    QString m_url;
    ChatIcon m_placeholder;
};

} // namespace

// The rename and description question: one field, prefilled. "Сохранить" is left to the caller, which
// closes the dialog once the text is saved and keeps it open, with the text, when the save is refused.
GroupInfoScreen::TextQuestion GroupInfoScreen::askText(QWidget *screen, bool title, const QString &current)
{
    // The dialog belongs to the window and not to the screen, and WA_DeleteOnClose frees it after
    // it closes. The field and the button handed back live no longer than the dialog does.
    auto *dialog = new CardDialog(screen->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title ? u"Название группы"_s : u"Описание группы"_s);
    dialog->setMinimumWidth(420);
    auto *layout = new QVBoxLayout(dialog);
    auto *heading = new QLabel(dialog->windowTitle(), dialog);
    heading->setFont(Theme::bodyFont(17, QFont::Bold));
    layout->addWidget(heading);
    auto *field = new QPlainTextEdit(current, dialog);
    field->setObjectName(u"field"_s);
    field->setPlaceholderText(title ? u"Название"_s : u"О чём эта группа"_s);
    const int lines = title ? 2 : 8;
    // Two lines for a title, eight for a description, plus 16 for the frame and margins: at a line
    // spacing of 17 that is 50 or 152 pixels.
    field->setFixedHeight(QFontMetrics(field->font()).lineSpacing() * lines + 16);
    layout->addWidget(field);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(u"Отмена"_s, dialog);
    cancel->setFlat(true);
    auto *save = new QPushButton(u"Сохранить"_s, dialog);
    save->setDefault(true);
    save->setStyleSheet(u"QPushButton{background:%1;color:white;border-radius:6px;padding:8px 16px;}"_s.arg(
        Theme::css(Theme::kAccent)));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    layout->addLayout(buttons);
    // open() returns at once, so the answer comes through the click on the save button and not as
    // a return value.
    dialog->open();
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    return {dialog, field, save};
}

// Builds the title bar and the two fixed pages only; no request is sent before the screen is first
// shown.
GroupInfoScreen::GroupInfoScreen(qint64 chatId, const QString &email, QWidget *parent)
    : QWidget(parent), chatId(chatId), email(email)
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new ScreenTitleBar(u"О группе"_s, this);
    // The back arrow hands the screen's outcome over instead of only going back.
    auto *back = bar->findChild<QToolButton *>(u"back"_s);
    // Removes every connection of the arrow's click. Otherwise one click would run the bar's own
    // handler as well as finish(), which already pops the screen with its result.
    disconnect(back, &QToolButton::clicked, nullptr, nullptr);
    connect(back, &QToolButton::clicked, this,
            [this] { finish(m_changed ? QVariant(u"changed"_s) : QVariant()); });
    layout->addWidget(bar);

    m_stack = new QStackedWidget(this);
    QWidget *busy = busyIndicator(m_stack);
    // The failure's words with «Повторить», in the middle of the body they stand for.
    auto *failed = new QWidget(m_stack);
    auto *failedColumn = new QVBoxLayout(failed);
    failedColumn->addStretch();
    m_failed = new ReadFailedLine(failed);
    failedColumn->addWidget(m_failed, 0, Qt::AlignHCenter);
    failedColumn->addStretch();
    connect(m_failed, &ReadFailedLine::retryRequested, this, [this] { load(); });
    // showInfo() picks these two pages by index, 0 for the spinner and 1 for the failure, so they
    // have to be added first and in this order. The body comes after them and leaves their indexes
    // alone.
    m_stack->addWidget(busy);
    m_stack->addWidget(failed);
    layout->addWidget(m_stack, 1);
    connect(&Api::Flights::instance(), &Api::Flights::changed, this, [this](const Api::ActionKey &key) {
        // The signal tells of flights for other records too, so the key is compared first.
        // "this->" is needed because a plain chatId would name the constructor's parameter, which
        // the lambda does not capture.
        if (key.record == ApiClient::groupRecord(this->chatId))
            showBusy();
    });
}

// A widget can be shown many times; m_started lets only the first show start the read. Later reads
// come from the retry button or follow a change.
void GroupInfoScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    load();
}

// The result is what the screen's opener learns: "changed" when m_changed is set, "deleted" when
// the group was deleted or left, an empty QVariant otherwise. Outside a navigator nothing happens.
void GroupInfoScreen::finish(const QVariant &result)
{
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop(result);
}

bool GroupInfoScreen::busy() const
{
    return Api::Flights::instance().recordUnderWay(ApiClient::groupRecord(chatId));
}

// Locks or unlocks the whole body at once, so the separate buttons need no state of their own.
// There is no body until a read has succeeded.
void GroupInfoScreen::showBusy()
{
    if (m_body)
        m_body->setEnabled(!busy());
}

// Each change asks here for its flight before it sends anything; an empty answer makes the caller
// stop. The action is taken by value because the coroutine can still be suspended when the
// caller's string is gone.
QCoro::Task<std::optional<Api::Flight>> GroupInfoScreen::takeChange(QString action)
{
    // Built outside the coroutine's awaited call: GCC 12 destroys braced temporaries there twice.
    const Api::ActionKey key{action, ApiClient::groupRecord(chatId)};
    co_return co_await takeRecordFlight(this, key);
}

QCoro::Task<> GroupInfoScreen::load()
{
    QPointer self(this);
    m_info.asked();
    // With a value at hand the present body stays in view during the read. Without one, as on the
    // first read or a retry after it failed, showInfo() chooses between the fixed pages.
    if (!m_info.hasValue())
        showInfo();
    Api::Result<GroupInfo> read = co_await ApiClient::fetchGroupInfo(chatId, email);
    // The screen may have been destroyed while the answer was on its way, so this check has to
    // come before m_info or any other member is touched.
    if (!self)
        co_return;
    // A failed first read has nothing to show, so its words go on the failure page. A failed
    // refresh is only reported, and showInfo() below goes on with whatever value m_info holds.
    switch (m_info.take(std::move(read))) {
    case ReadStatus::Stage::FailedFirst:
        m_failed->say(u"Не удалось загрузить данные группы: "_s + failedListNote(m_info.failure().kind) +
                      u'.');
        break;
    case ReadStatus::Stage::FailedRefresh:
        showRefreshFailed(this, m_info.failure().kind);
        break;
    default:
        break;
    }
    showInfo();
    // Emitted after a failed read as well: it says that the read has ended, not that there is a
    // group to show.
    Q_EMIT loaded();
}

void GroupInfoScreen::showInfo()
{
    if (m_body) {
        // removeWidget() takes the page out of the stack without deleting it. deleteLater() waits
        // for the event loop, so a button of the old body is not destroyed while its own click is
        // still being handled. The pointer is cleared at once because showBusy() goes by it.
        m_stack->removeWidget(m_body);
        m_body->deleteLater();
        m_body = nullptr;
    }
    if (!m_info.hasValue()) {
        m_stack->setCurrentIndex(m_info.failed() ? 1 : 0);
        return;
    }
    m_body = body();
    // A body can be built while an action on the group is still under way, so it takes the present
    // state here; from then on showBusy() keeps it current.
    m_body->setEnabled(!busy());
    m_stack->addWidget(m_body);
    m_stack->setCurrentWidget(m_body);
}

// Needs a value in m_info, which showInfo() has checked. The scroll area is made without a parent
// and gets one when it is added to the stack. The reference to the info serves only while the
// widgets are built; the handlers read m_info again when they run.
QWidget *GroupInfoScreen::body()
{
    const GroupInfo &info = m_info.value();
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);

    column->addLayout(headRow(content));
    addDescription(content, column);
    column->addWidget(dividerLine(Theme::kBorder, content));
    auto *membersRow = new QHBoxLayout;
    auto *membersTitle = new QLabel(u"Участники"_s, content);
    membersTitle->setFont(Theme::bodyFont(14, QFont::Bold));
    auto *add = accentTextButton(u"Добавить"_s, content);
    add->setObjectName(u"addMembers"_s);
    add->setIcon(chatIcon(ChatIcon::personAdd, Theme::kAccent, 18));
    connect(add, &QPushButton::clicked, this, [this] { addMembers(); });
    membersRow->addWidget(membersTitle);
    membersRow->addStretch();
    membersRow->addWidget(add);
    column->addLayout(membersRow);

    for (const ChatMember &member : info.members)
        column->addLayout(memberRow(member, content));
    addDeletePart(content, column);
    column->addStretch();
    scroll->setWidget(content);
    return scroll;
}

// The picture, the title and the member count, with the ways to change them for whoever may edit.
QHBoxLayout *GroupInfoScreen::headRow(QWidget *content)
{
    const GroupInfo &info = m_info.value();
    const QString url = ApiClient::groupAvatarUrl(chatId, info.avatarVer);
    auto *head = new QHBoxLayout;
    // The icon that invites to add a photo appears only when there is no link and the user may
    // edit. In the other cases the placeholder is the plain group icon, also while an existing
    // picture loads.
    auto *picture =
        new GroupPicture(url, url.isEmpty() && info.canEdit ? ChatIcon::addPhoto : ChatIcon::group, content);
    picture->setObjectName(u"picture"_s);
    if (info.canEdit) {
        picture->setCursor(Qt::PointingHandCursor);
        connect(picture, &QToolButton::clicked, this, [this] { pickAvatar(); });
    }
    head->addWidget(picture);
    auto *titles = new QVBoxLayout;
    auto *titleRow = new QHBoxLayout;
    auto *title = plainLabel(info.title, content);
    title->setObjectName(u"title"_s);
    title->setFont(Theme::bodyFont(20, QFont::Bold));
    title->setWordWrap(true);
    titleRow->addWidget(title, 1);
    if (info.canEdit) {
        auto *rename = new QToolButton(content);
        rename->setAutoRaise(true);
        rename->setObjectName(u"rename"_s);
        rename->setIcon(chatIcon(ChatIcon::edit, Theme::kTextSecondary, 18));
        rename->setToolTip(u"Переименовать"_s);
        connect(rename, &QToolButton::clicked, this, [this] { editText(true); });
        titleRow->addWidget(rename);
    }
    titles->addLayout(titleRow);
    const qint64 count = info.members.size();
    auto *members = plainLabel(u"%1 %2"_s.arg(count).arg(memberWord(count)), content);
    members->setObjectName(u"memberCount"_s);
    setTextColor(members, Theme::kTextSecondary);
    titles->addWidget(members);
    // Offered only when there is a picture to take away, that is when the link is not empty.
    if (info.canEdit && !url.isEmpty()) {
        auto *removePicture = accentTextButton(u"Убрать картинку"_s, content);
        removePicture->setObjectName(u"removePicture"_s);
        connect(removePicture, &QPushButton::clicked, this, [this] { removeAvatar(); });
        titles->addWidget(removePicture, 0, Qt::AlignLeft);
    }
    head->addLayout(titles, 1);
    return head;
}

void GroupInfoScreen::addDescription(QWidget *content, QVBoxLayout *column)
{
    const GroupInfo &info = m_info.value();
    column->addWidget(dividerLine(Theme::kBorder, content));
    auto *descrRow = new QHBoxLayout;
    auto *descrTitle = new QLabel(u"Описание"_s, content);
    descrTitle->setFont(Theme::bodyFont(14, QFont::Bold));
    descrRow->addWidget(descrTitle);
    descrRow->addStretch();
    if (info.canEdit) {
        auto *editDescr = accentTextButton(info.descr.isEmpty() ? u"Добавить"_s : u"Изменить"_s, content);
        editDescr->setObjectName(u"editDescr"_s);
        connect(editDescr, &QPushButton::clicked, this, [this] { editText(false); });
        descrRow->addWidget(editDescr);
    }
    column->addLayout(descrRow);
    auto *descr = plainLabel(info.descr.isEmpty() ? u"Описание не заполнено"_s : info.descr, content);
    descr->setWordWrap(true);
    if (info.descr.isEmpty())
        setTextColor(descr, Theme::kTextSecondary);
    column->addWidget(descr);
}

// A member: the avatar, the name with the "(вы)" and "создатель" marks, the mail, and the button that takes
// the member out of the group (or lets oneself leave).
QHBoxLayout *GroupInfoScreen::memberRow(const ChatMember &member, QWidget *content)
{
    const GroupInfo &info = m_info.value();
    // Mails are compared without regard to case, here and in removeMember(), so the "(вы)" mark,
    // the leave icon and the question asked after the click agree on who is oneself.
    const bool self = member.email.compare(email, Qt::CaseInsensitive) == 0;
    const bool creator = member.email.compare(info.creatorEmail, Qt::CaseInsensitive) == 0;
    auto *row = new QHBoxLayout;
    row->addWidget(new QAvatar(member.email, member.name, 34, true, content));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    nameRow->addWidget(plainLabel(member.name.isEmpty() ? member.email : member.name, content));
    if (self)
        nameRow->addWidget(plainLabel(u"(вы)"_s, content));
    if (creator) {
        auto *mark = plainLabel(u"создатель"_s, content);
        mark->setFont(Theme::bodyFont(11));
        setTextColor(mark, Theme::kAccent);
        nameRow->addWidget(mark);
    }
    nameRow->addStretch();
    texts->addLayout(nameRow);
    auto *mail = plainLabel(member.email, content);
    mail->setFont(Theme::bodyFont(11));
    setTextColor(mail, Theme::kTextSecondary);
    texts->addWidget(mail);
    row->addLayout(texts, 1);
    auto *remove = new QToolButton(content);
    remove->setAutoRaise(true);
    // The mail in the object name tells the buttons of the rows apart, so a single one can be
    // found by name.
    remove->setObjectName(u"remove:"_s + member.email);
    remove->setIcon(chatIcon(self ? ChatIcon::leave : ChatIcon::clear, Theme::kTextSecondary, 18));
    remove->setToolTip(self ? u"Выйти из группы"_s : u"Убрать из группы"_s);
    // The member is copied into the lambda. The parameter refers into the list held by m_info,
    // which a later read can replace while this button still exists.
    connect(remove, &QToolButton::clicked, this, [this, member] { removeMember(member); });
    row->addWidget(remove);
    return row;
}

void GroupInfoScreen::addDeletePart(QWidget *content, QVBoxLayout *column)
{
    const GroupInfo &info = m_info.value();
    if (info.canEdit) {
        column->addWidget(dividerLine(Theme::kBorder, content));
        auto *remove = new QPushButton(u"Удалить группу"_s, content);
        remove->setObjectName(u"deleteGroup"_s);
        remove->setIcon(chatIcon(ChatIcon::remove, Theme::kAccent, 18));
        // A single arg() fills both places marked %1, so the text and the border get the same
        // colour.
        remove->setStyleSheet(
            u"QPushButton{color:%1;border:1px solid %1;border-radius:6px;padding:8px 14px;}"_s.arg(
                Theme::css(Theme::kAccent)));
        connect(remove, &QPushButton::clicked, this, [this] { deleteGroup(); });
        column->addWidget(remove, 0, Qt::AlignLeft);
        auto *note = plainLabel(u"Переписка и файлы будут удалены у всех участников"_s, content);
        note->setFont(Theme::bodyFont(11));
        setTextColor(note, Theme::kTextSecondary);
        column->addWidget(note);
    }
}

void GroupInfoScreen::editText(bool title)
{
    if (!m_info.hasValue() || busy())
        return;
    const TextQuestion question = askText(this, title, title ? m_info->title : m_info->descr);
    // Every click starts a new saveText() with its own copy of the question, which is how a
    // refused text can be sent again from the same dialog. With the screen as context the
    // connection ends when the screen is destroyed, even if the dialog is still open.
    connect(question.save, &QPushButton::clicked, this,
            [this, question, title] { saveText(question, title); });
}

QCoro::Task<> GroupInfoScreen::saveText(TextQuestion question, bool title)
{
    if (!question.dialog)
        co_return;
    const QString text = question.field->toPlainText();
    // Only the check trims: a title of blanks is refused, any other goes out exactly as typed. A
    // description may be empty.
    if (title && text.trimmed().isEmpty()) {
        QToast::err(this, u"Название не может быть пустым."_s);
        co_return;
    }
    // Exactly one of the two is set, and the other stays nullopt instead of an empty string. Both
    // have the same type, so the compiler would not notice them exchanged: groupRenamed() is given
    // the title first, updateGroup() the description first.
    const std::optional<QString> newTitle = title ? std::optional(text) : std::nullopt;
    const std::optional<QString> newDescr = title ? std::nullopt : std::optional(text);
    QPointer self(this);
    auto taking = takeChange(u"chat.update"_s);
    std::optional<Api::Flight> flight = co_await std::move(taking);
    if (!self || !flight)
        co_return;
    question.save->setEnabled(false);
    // Named before the co_await: GCC 12 mishandles temporaries inside the awaited expression.
    const Api::DoneLook look = ApiClient::groupRenamed(chatId, email, newTitle, newDescr);
    auto update = change(*flight, ApiClient::updateGroup(*flight, chatId, email, newDescr, newTitle), look);
    const bool saved = co_await std::move(update);
    if (!self)
        co_return;
    if (!saved) {
        // Refused: the typed text stays, to be corrected or saved again.
        if (question.dialog) {
            question.save->setEnabled(true);
            question.field->setFocus();
        }
        co_return;
    }
    // The dialog may have been cancelled while the request ran. The text is saved all the same, so
    // the group is read again in either case.
    if (question.dialog)
        question.dialog->accept();
    co_await load();
}

// Runs one request to its end for all the changes of this screen. The value of the answer is
// dropped; only success or the error goes to settleAction(), together with the look that can tell
// whether the change took effect. True means that the change is done and the screen still exists,
// so a caller may go on using it; false covers a refusal and a destroyed screen alike. The flight
// is held by reference and has to outlive the wait, which it does as a local of the calling
// coroutine.
template <typename Value>
QCoro::Task<bool> GroupInfoScreen::change(Api::Flight &flight, QCoro::Task<Api::Result<Value>> action,
                                          Api::DoneLook look)
{
    QPointer self(this);
    const Api::Result<Value> result = co_await std::move(action);
    if (!self)
        co_return false;
    Api::Result<> sent;
    if (!result)
        sent = Api::fail(result.error());
    const Api::Result<> ran = co_await settleAction(this, flight, sent, look);
    if (!self)
        co_return false;
    if (!ran) {
        // Some failures carry nothing to tell the user; those end in false without a toast.
        if (saysSomething(ran))
            QToast::err(this, ran.error().words);
        co_return false;
    }
    // The request itself reported an error, yet the action settled as done. The user is told so,
    // and the change counts like any other success.
    if (!result)
        QToast::ok(this, QString::fromUtf8(Api::kActionDone));
    m_changed = true;
    co_return true;
}

QCoro::Task<> GroupInfoScreen::pickAvatar()
{
    // Asked before the file dialog opens, so that nobody picks a picture while another change is
    // running. It reserves nothing; the flight is taken further down, once the file has been read.
    if (busy())
        co_return;
    const QString path =
        FileDialogs::current().openFile(this, u"Картинка группы"_s, QString::fromUtf8(kGroupPictureFilter));
    if (path.isEmpty())
        co_return;
    // Measured before it is read: a picture the server would refuse never costs its size in memory.
    const BoundedFile file = readFileWithin(path, ApiClient::kGroupPictureLimit);
    if (file.status == BoundedFile::Status::tooLarge) {
        QToast::err(this, u"Картинка больше 8 МБ."_s);
        co_return;
    }
    if (file.status != BoundedFile::Status::ok) {
        QToast::err(this, u"Не удалось прочитать файл."_s);
        co_return;
    }
    QPointer self(this);
    auto taking = takeChange(u"chat.avatar"_s);
    std::optional<Api::Flight> flight = co_await std::move(taking);
    if (!self || !flight)
        co_return;
    // The version known before the upload lets the look tell a new picture from the old one. It
    // has to be read here, because load() replaces m_info afterwards.
    const qint64 before = m_info.hasValue() ? m_info->avatarVer : 0;
    const Api::DoneLook look = ApiClient::groupPictureNew(chatId, email, before);
    // Only the name of the file is passed on with its bytes, not the local path.
    auto upload = change(
        *flight, ApiClient::uploadGroupAvatar(*flight, chatId, email, QFileInfo(path).fileName(), file.bytes),
        look);
    // No QPointer check is needed after this line: change() answers false when the screen is gone.
    if (!co_await std::move(upload))
        co_return;
    QToast::ok(this, u"Картинка обновлена"_s);
    co_await load();
}

// Asks no question first, unlike removing a member or deleting the group. The link in the head
// disappears with the reload, once the group is read without a picture.
QCoro::Task<> GroupInfoScreen::removeAvatar()
{
    QPointer self(this);
    auto taking = takeChange(u"chat.avatar-delete"_s);
    std::optional<Api::Flight> flight = co_await std::move(taking);
    if (!self || !flight)
        co_return;
    const Api::DoneLook look = ApiClient::groupPictureGone(chatId, email);
    auto removal = change(*flight, ApiClient::deleteGroupAvatar(*flight, chatId, email), look);
    if (co_await std::move(removal))
        co_await load();
}

// The member is taken by value: the coroutine waits for an answer and a request, and the button
// whose lambda held the original may be deleted in the meantime.
QCoro::Task<> GroupInfoScreen::removeMember(ChatMember member)
{
    if (busy())
        co_return;
    const bool leaving = member.email.compare(email, Qt::CaseInsensitive) == 0;
    QPointer self(this);
    const QString who = member.name.isEmpty() ? member.email : member.name;
    const ConfirmDeleteOptions options{{}, false, leaving ? u"Выйти"_s : u"Убрать"_s};
    const QString question = leaving ? u"Выйти из группы?"_s : u"Убрать участника?"_s;
    const QString text = leaving ? u"Вы перестанете получать сообщения этой группы."_s
                                 : who + u" потеряет доступ к переписке."_s;
    auto asking = confirmDelete(this, question, text, options);
    const bool sure = co_await std::move(asking);
    if (!self || !sure)
        co_return;
    auto taking = takeChange(u"chat.members"_s);
    std::optional<Api::Flight> flight = co_await std::move(taking);
    if (!self || !flight)
        co_return;
    // One who left no longer reads the group: the chat list tells, without it.
    const Api::DoneLook look = leaving ? ApiClient::groupUnlisted(email, chatId)
                                       : ApiClient::groupHolds(chatId, email, member.email, false);
    auto removal = change(
        *flight, ApiClient::changeGroupMember(*flight, chatId, email, member.email, u"remove"_s), look);
    if (!co_await std::move(removal))
        co_return;
    // Whoever left has no group to read again, so the screen closes with the same "deleted" result
    // as after deleting the group. Removing somebody else keeps it open and refreshes the list.
    if (leaving)
        finish(u"deleted"_s);
    else
        co_await load();
}

QCoro::Task<> GroupInfoScreen::addMembers()
{
    if (!m_info.hasValue() || busy())
        co_return;
    QPointer self(this);
    // A staff list that did not read is no group that holds everyone: said, with a way to read it again.
    const std::optional<QList<Employee>> employees = co_await readOrAskAgain<QList<Employee>>(
        this, u"Список сотрудников не загрузился"_s, ApiClient::fetchEmployees);
    // Checked again after the wait, because the members below are read from m_info and the screen
    // may be gone by now.
    if (!self || !m_info.hasValue() || !employees)
        co_return;
    // Both sides are put in lower case, so an employee whose mail differs from the member's only
    // in capitals is not offered a second time. The set spares a walk through all members for each
    // employee.
    QSet<QString> members;
    for (const ChatMember &member : std::as_const(m_info->members))
        members.insert(member.email.toLower());
    QList<Employee> candidates;
    for (const Employee &employee : *employees)
        if (!members.contains(employee.email.toLower()))
            candidates.append(employee);
    if (candidates.isEmpty()) {
        QToast::ok(this, u"Все сотрудники уже в группе."_s);
        co_return;
    }
    QPointer<AddMembersDialog> dialog = new AddMembersDialog(candidates, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    const int answer = co_await DialogClosed(dialog);
    // Closing also sets off the dialog's deletion, so the pointer is checked and the choice copied
    // right here, before the next wait lets the event loop run.
    if (!self || answer != QDialog::Accepted || !dialog)
        co_return;
    const QStringList chosen = dialog->chosen();
    if (chosen.isEmpty())
        co_return;
    int failures = 0;
    // One request per person, one after another, each with its own flight and look. A refusal is
    // counted and the loop goes on: with three chosen and one refused, two are added and failures
    // is 1.
    for (const QString &member : chosen) {
        auto taking = takeChange(u"chat.members"_s);
        std::optional<Api::Flight> flight = co_await std::move(taking);
        if (!self || !flight)
            co_return;
        const Api::DoneLook look = ApiClient::groupHolds(chatId, email, member, true);
        auto adding =
            change(*flight, ApiClient::changeGroupMember(*flight, chatId, email, member, u"add"_s), look);
        const bool added = co_await std::move(adding);
        if (!self)
            co_return;
        failures += added ? 0 : 1;
    }
    m_changed = true;
    // Read once after the loop and not after each person, so the body is rebuilt a single time.
    co_await load();
    // load() also returns normally when the screen was destroyed during its read, so its return
    // proves nothing and the check is needed before the toast.
    if (!self)
        co_return;
    if (failures > 0)
        QToast::err(this, u"Не удалось добавить: %1"_s.arg(failures));
    else
        QToast::ok(this, chosen.size() == 1 ? u"Участник добавлен"_s : u"Участники добавлены"_s);
}

QCoro::Task<> GroupInfoScreen::deleteGroup()
{
    if (!m_info.hasValue() || busy())
        co_return;
    QPointer self(this);
    const ConfirmDeleteOptions options{{}, false, u"Удалить группу"_s};
    const QString text =
        u"Группа «"_s + m_info->title +
        u"» исчезнет у всех участников вместе со всей перепиской и файлами. Отменить это будет нельзя."_s;
    auto asking = confirmDelete(this, u"Удалить группу?"_s, text, options);
    const bool sure = co_await std::move(asking);
    if (!self || !sure)
        co_return;
    auto taking = takeChange(u"chat.delete"_s);
    std::optional<Api::Flight> flight = co_await std::move(taking);
    if (!self || !flight)
        co_return;
    // After a deletion there is no group left to look at, so the proof is the same as for leaving:
    // the group is no longer listed for this user.
    const Api::DoneLook look = ApiClient::groupUnlisted(email, chatId);
    auto removal = change(*flight, ApiClient::deleteGroup(*flight, chatId, email), look);
    if (!co_await std::move(removal))
        co_return;
    // Shown before finish(), while the screen the toast is raised from is still in place.
    QToast::ok(this, u"Группа удалена"_s);
    finish(u"deleted"_s);
}
