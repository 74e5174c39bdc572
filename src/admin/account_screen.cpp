/*
 * Shows the user's own account page, where the picture, the name and the password can be changed.
 * The constructor builds the blocks once, and the refresh methods then bring them in line with
 * m_state and with the actions under way in the shared Api::Flights. Each change is a coroutine
 * that takes a flight for its action and e-mail, sends the request and, if it has to, settles the
 * outcome before telling the user. The screen can be destroyed during any wait, so a QPointer is
 * checked after each one before members are touched.
 */
#include "admin/account_screen.h"

#include "core/platform/bounded_file_read.h"
#include "core/platform/file_dialogs.h"
#include "core/session/account_api.h"
#include "core/session/app_session.h"
#include "core/session/avatar_api.h"
#include "core/session/name_api.h"
#include "core/ui/ask_question.h"
#include "core/ui/divider_line.h"
#include "core/ui/first_show.h"
#include "core/ui/label_style.h"
#include "core/ui/navigator.h"
#include "core/ui/plain_text.h"
#include "core/ui/q_avatar.h"
#include "core/ui/read_failed_line.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_message.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "core/ui/vertical_scroll.h"
#include "shared/admin_icons.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The account's actions, each about the user's own e-mail.
const QString kName = u"account.name"_s;
// Uploading and deleting have separate keys, but avatarBusy treats them as one, so either blocks
// the buttons of both.
const QString kAvatar = u"account.avatar"_s;
const QString kAvatarDelete = u"account.avatar-delete"_s;
const QString kPassword = u"account.password"_s;

QLabel *greyLine(const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(text, parent);
    label->setWordWrap(true);
    setTextColor(label, Theme::kTextSecondary);
    return label;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(text, parent);
    label->setFont(Theme::bodyFont(16, QFont::Bold));
    return label;
}

QPushButton *redButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setStyleSheet(
        u"QPushButton { background: %1; color: white; padding: 8px 16px; border-radius: 6px; }"
        "QPushButton:disabled { background: %2; color: %3; }"_s.arg(
            Theme::css(Theme::kAccent), Theme::css(Theme::kSurfaceHover), Theme::css(Theme::kTextSecondary)));
    return button;
}

// The icon shows the present state, not what a click will do: crossed out while the text is
// masked.
QIcon eyeIcon(bool masked)
{
    return adminIcon(masked ? AdminIcon::EyeCrossed : AdminIcon::Eye, Theme::kTextSecondary);
}

} // namespace

AccountScreen::AccountScreen(const QString &email, QWidget *parent) : QWidget(parent), m_email(email)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ScreenTitleBar(u"Мой аккаунт"_s, this));
    QScrollArea *scroll = verticalScroll(this);
    outer->addWidget(scroll, 1);

    auto *page = new QWidget(scroll);
    auto *centre = new QHBoxLayout(page);
    auto *column = new QWidget(page);
    column->setMaximumWidth(460);
    centre->addStretch();
    // The column takes the width first, up to its limit of 460, and the two stretches share what
    // is left, which keeps it centred.
    centre->addWidget(column, 100);
    centre->addStretch();
    auto *layout = new QVBoxLayout(column);
    layout->setSpacing(14);

    auto *who = new QHBoxLayout;
    auto *person = new QLabel(column);
    person->setPixmap(adminIcon(AdminIcon::NameBadge, Theme::kTextSecondary).pixmap(18));
    who->addWidget(person);
    who->addWidget(greyLine(m_email, column), 1);
    layout->addLayout(who);

    // An empty layout that keeps the picture's place in the column, so refreshAvatar can swap the
    // block without disturbing its neighbours.
    m_avatarHolder = new QVBoxLayout;
    layout->addLayout(m_avatarHolder);
    layout->addWidget(dividerLine(Theme::kBorder, column));
    layout->addWidget(_nameBlock());
    layout->addWidget(dividerLine(Theme::kBorder, column));
    layout->addWidget(_passwordBlock());
    layout->addStretch();
    scroll->setWidget(page);

    // These calls come after the blocks are built, since they use the fields and buttons created
    // there, and they give the two red buttons their first captions.
    refreshAvatar();
    refreshName();
    refreshPassword();
    // Busy states are not stored here. A change in the shared flights prompts the part concerned
    // to ask again, and keys for another e-mail are ignored. With this as the context object, the
    // connection ends together with the screen.
    connect(&Api::Flights::instance(), &Api::Flights::changed, this, [this](const Api::ActionKey &key) {
        if (key.record != m_email)
            return;
        if (key.action == kName)
            refreshName();
        else if (key.action == kPassword)
            refreshPassword();
        else if (key.action == kAvatar || key.action == kAvatarDelete)
            refreshAvatar();
    });
    // The name is requested when the screen is first shown, so building the screen alone sends
    // nothing.
    onFirstShow(this, [this] { _loadName(); });
}

bool AccountScreen::nameSaving() const
{
    return Api::Flights::instance().underWay({kName, m_email});
}

bool AccountScreen::avatarBusy() const
{
    const Api::Flights &flights = Api::Flights::instance();
    return flights.underWay({kAvatar, m_email}) || flights.underWay({kAvatarDelete, m_email});
}

bool AccountScreen::changing() const
{
    return Api::Flights::instance().underWay({kPassword, m_email});
}

QLineEdit *AccountScreen::_dec(const QString &hint, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(hint);
    field->setStyleSheet(
        u"QLineEdit { background: %1; border: 1px solid %2; border-radius: 6px; padding: 8px; }"_s.arg(
            Theme::css(Theme::kSurface), Theme::css(Theme::kBorder)));
    return field;
}

// Builds the whole block from the current state and returns it without a parent; the layout that
// receives it in refreshAvatar gives it one.
QWidget *AccountScreen::_avatarBlock()
{
    const bool has = ApiClient::hasAvatar(m_email);
    auto *block = new QWidget;
    // The version in the name rebuilds the picture as soon as a new one is stored.
    const qint64 version = ApiClient::avatarVersions.value(ApiClient::emailKey(m_email), 0);
    block->setObjectName(u"me_"_s + QString::number(version));
    auto *row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QAvatar(m_email, QString(), 72, false, block));
    auto *text = new QVBoxLayout;
    text->addWidget(heading(has ? u"Ваше фото"_s : u"Фото не загружено"_s, block));
    text->addWidget(greyLine(u"Видно в чате, обсуждениях и на карточках задач"_s, block));
    auto *buttons = new QHBoxLayout;
    auto *pick = new QPushButton(adminIcon(has ? AdminIcon::Refresh : AdminIcon::Plus, Theme::kText),
                                 has ? u"Заменить"_s : u"Загрузить"_s, block);
    pick->setObjectName(u"pickAvatar"_s);
    // The enabled state is set once, when the button is made, so the block has to be rebuilt
    // whenever avatarBusy changes.
    pick->setEnabled(!avatarBusy());
    connect(pick, &QPushButton::clicked, this, [this] { _pickAvatar(); });
    buttons->addWidget(pick);
    if (has) {
        auto *remove = new QPushButton(u"Удалить"_s, block);
        remove->setObjectName(u"removeAvatar"_s);
        remove->setFlat(true);
        remove->setEnabled(!avatarBusy());
        connect(remove, &QPushButton::clicked, this, [this] { _removeAvatar(); });
        buttons->addWidget(remove);
    }
    if (avatarBusy())
        buttons->addWidget(greyLine(u"…"_s, block));
    buttons->addStretch();
    text->addLayout(buttons);
    row->addLayout(text, 1);
    return block;
}

// Replaces the block instead of updating it. Deleting the old widget also takes it out of the
// layout, along with its buttons, so pointers to them must not be kept across this call.
void AccountScreen::refreshAvatar()
{
    delete m_avatarBlock;
    m_avatarBlock = _avatarBlock();
    m_avatarHolder->addWidget(m_avatarBlock);
}

// Creates the fields and the button without deciding their state; refreshName has to run before
// the block is usable, as the button has no caption yet.
QWidget *AccountScreen::_nameBlock()
{
    auto *block = new QWidget;
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading(u"Имя и фамилия"_s, block));
    layout->addWidget(greyLine(
        u"Так вас будут видеть в задачах, чатах и под табелем. Пока не заполнено — показывается почта."_s,
        block));
    auto *fields = new QHBoxLayout;
    m_first = _dec(u"Имя"_s, block);
    m_last = _dec(u"Фамилия"_s, block);
    fields->addWidget(m_first);
    fields->addWidget(m_last);
    layout->addLayout(fields);
    // Said once the read has failed, not while it runs; «Повторить» reads the name again.
    m_nameWarning = new ReadFailedLine(block, u"nameFailed"_s, u"nameRetry"_s);
    connect(m_nameWarning, &ReadFailedLine::retryRequested, this, [this] {
        // Marked as asked first, so that refreshName hides the warning and shows "Загружаю…" while
        // the new read runs. _loadName does not mark it itself.
        m_state.name.asked();
        refreshName();
        _loadName();
    });
    layout->addWidget(m_nameWarning);
    m_saveName = redButton(QString(), block);
    m_saveName->setObjectName(u"saveName"_s);
    connect(m_saveName, &QPushButton::clicked, this, [this] { _saveName(); });
    layout->addWidget(m_saveName, 0, Qt::AlignRight);
    return block;
}

// Draws three cases: name read, read under way, and read failed. The fields open only in the
// first, since saving blank fields that were never filled would overwrite the name on the server.
void AccountScreen::refreshName()
{
    const bool read = m_state.name.hasValue();
    m_first->setEnabled(read);
    m_last->setEnabled(read);
    if (read || m_state.name.underWay())
        m_nameWarning->hide();
    else
        m_nameWarning->say(
            u"Не удалось прочитать имя с сервера. Поля заблокированы, чтобы случайно не стереть "
            u"вписанное."_s);
    // Saving outranks loading in the caption. The button itself needs both a name that was read
    // and no save in progress.
    m_saveName->setText(nameSaving()              ? u"Сохраняю…"_s
                        : m_state.name.underWay() ? u"Загружаю…"_s
                                                  : u"Сохранить имя"_s);
    m_saveName->setEnabled(read && !nameSaving());
}

QWidget *AccountScreen::_passwordBlock()
{
    auto *block = new QWidget;
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading(u"Смена пароля"_s, block));
    // Adds a label and a field, and creates an eye button when given a place to store its pointer;
    // nullptr leaves the field without one.
    const auto addField = [&](const QString &label, QPushButton **eye) {
        layout->addWidget(plainLabel(label, block));
        QLineEdit *field = _dec(label, block);
        if (eye) {
            *eye = new QPushButton(field);
            (*eye)->setFlat(true);
            (*eye)->setCursor(Qt::PointingHandCursor);
            // The eye lies inside the field, held at the right edge by a layout. The text margin
            // of 28 below keeps long input from running underneath it.
            auto *inside = new QHBoxLayout(field);
            inside->setContentsMargins(0, 0, 4, 0);
            inside->addStretch();
            inside->addWidget(*eye);
            field->setTextMargins(0, 0, 28, 0);
        }
        layout->addWidget(field);
        return field;
    };
    m_current = addField(u"Текущий пароль"_s, &m_eyeCurrent);
    m_new = addField(u"Новый пароль"_s, &m_eyeNew);
    // Has no eye of its own because it follows the one of the new password, so both are masked or
    // readable together.
    m_repeat = addField(u"Повторите новый пароль"_s, nullptr);
    m_current->setObjectName(u"current"_s);
    m_new->setObjectName(u"new"_s);
    m_repeat->setObjectName(u"repeat"_s);
    connect(m_eyeCurrent, &QPushButton::clicked, this, [this] {
        m_state.hideCurrent = !m_state.hideCurrent;
        refreshPassword();
    });
    connect(m_eyeNew, &QPushButton::clicked, this, [this] {
        m_state.hideNew = !m_state.hideNew;
        refreshPassword();
    });
    // Enter submits from the last field only, where all three values can be expected to be filled
    // in.
    connect(m_repeat, &QLineEdit::returnPressed, this, [this] { _submit(); });
    m_change = redButton(QString(), block);
    m_change->setObjectName(u"changePassword"_s);
    connect(m_change, &QPushButton::clicked, this, [this] { _submit(); });
    layout->addWidget(m_change);
    return block;
}

// Applies the masks and the busy state together, so it serves both a click on an eye and a change
// in the flights. The typed text is not touched.
void AccountScreen::refreshPassword()
{
    m_current->setEchoMode(m_state.hideCurrent ? QLineEdit::Password : QLineEdit::Normal);
    const auto echoNew = m_state.hideNew ? QLineEdit::Password : QLineEdit::Normal;
    m_new->setEchoMode(echoNew);
    m_repeat->setEchoMode(echoNew);
    m_eyeCurrent->setIcon(eyeIcon(m_state.hideCurrent));
    m_eyeNew->setIcon(eyeIcon(m_state.hideNew));
    m_change->setText(changing() ? u"…"_s : u"Сменить пароль"_s);
    m_change->setEnabled(!changing());
}

// Reads the name and hands the result to m_state.name, which decides the stage that refreshName
// then draws.
QCoro::Task<> AccountScreen::_loadName()
{
    QPointer self(this);
    const Api::Result<MyName> name = co_await NameApi::mine(m_email);
    if (!self)
        co_return;
    // The fields are overwritten only when a name was read; after a failure they keep their text.
    if (m_state.name.noteRead(name) == ReadStatus::Stage::Shown) {
        m_first->setText(name->first);
        m_last->setText(name->last);
    }
    // Needed after success and failure alike: it either unlocks the fields or brings up the
    // warning with its retry button.
    refreshName();
}

// Saves the name in three waits: for the flight, for the server's answer and for settling the
// result. It refuses to start until a name has been read, whatever state the button is in.
QCoro::Task<> AccountScreen::_saveName()
{
    if (!m_state.name.hasValue())
        co_return;
    QPointer self(this);
    // Built outside the coroutine's awaited call: GCC 12 destroys braced temporaries there twice.
    const Api::ActionKey key{kName, m_email};
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    // No flight means the action may not start, so nothing is sent and nothing is said here.
    if (!self || !flight)
        co_return;
    // Read after the flight is granted, so edits made during that wait are included. Outer spaces
    // are cut off.
    const QString first = m_first->text().trimmed();
    const QString last = m_last->text().trimmed();
    const Api::Result<MyName> saved = co_await NameApi::setMine(*flight, m_email, first, last);
    if (!self)
        co_return;
    // Without an answer the name read back fills it.
    const auto read = std::make_shared<MyName>(saved ? *saved : MyName{});
    const MessageLook look{.placement = MessageBar::Placement::Floating,
                           .arrival = MessageLook::Arrival::ReplaceAll};
    const ActionTold told = [this, look](const QString &words) { showMessage(this, words, look); };
    const Api::DoneLook shows = NameApi::mineShows(m_email, first, last, read);
    // settleAction takes a result without a value, so the name is dropped here and only success or
    // the error is passed on; the name itself stays in read.
    const Api::Result<> sent = saved.map([](const MyName &) {});
    const Api::Result<> ran = co_await settleAction(this, *flight, sent, shows, told);
    // A failure that has nothing to tell ends quietly, without an empty message.
    if (!self || (!ran && !saysSomething(ran)))
        co_return;
    // Taken from read and not from the typed fields, so the session shows the name as the server
    // returned it.
    if (ran)
        AppSession::displayName = read->displayName;
    showMessage(this,
                ran ? u"Имя сохранено. У других оно появится после того, как они зайдут заново."_s
                    : ran.error().words,
                look);
}

// Picks a file, checks it, then uploads it. Everything that can fail locally comes before the
// flight is taken, so a cancelled dialog or an unreadable file does not mark the picture as busy.
QCoro::Task<> AccountScreen::_pickAvatar()
{
    if (avatarBusy())
        co_return;
    const QString path =
        FileDialogs::current().openFile(this, u"Фото"_s, u"Картинки (*.jpg *.jpeg *.png *.webp *.gif)"_s);
    // The dialog was cancelled, which is not an error and needs no message.
    if (path.isEmpty())
        co_return;
    // The size is measured before reading, so a huge file picked by mistake is never loaded.
    const BoundedFile file = readFileWithin(path, kAvatarLimit);
    if (file.status == BoundedFile::Status::tooLarge) {
        QToast::err(this, u"Файл больше 8 МБ. Возьмите фото полегче."_s);
        co_return;
    }
    if (file.status != BoundedFile::Status::ok) {
        QToast::err(this, u"Не удалось прочитать файл."_s);
        co_return;
    }
    QPointer self(this);
    // Built outside the coroutine's awaited call: GCC 12 destroys braced temporaries there twice.
    const Api::ActionKey key{kAvatar, m_email};
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self || !flight)
        co_return;
    // Noted before sending because avatarShows needs the earlier version to compare with; read
    // after the upload, it could already be the new one. A picture with no known version counts as
    // 0.
    const qint64 before = ApiClient::avatarVersions.value(ApiClient::emailKey(m_email), 0);
    // The file's name is sent without its folder, so the local path stays on this machine.
    const Api::Result<> result =
        co_await ApiClient::uploadAvatar(*flight, m_email, QFileInfo(path).fileName(), file.bytes);
    if (!self)
        co_return;
    const Api::DoneLook look = ApiClient::avatarShows(m_email, true, before);
    const Api::Result<> ran = co_await settleAction(this, *flight, result, look);
    if (!self || (!ran && !saysSomething(ran)))
        co_return;
    // Rebuilt after a failure as well, so the block matches the stored state whichever message
    // follows.
    refreshAvatar();
    if (ran)
        QToast::ok(this, u"Фото обновлено"_s);
    else
        QToast::err(this, ran.error().words);
}

QCoro::Task<> AccountScreen::_removeAvatar()
{
    if (avatarBusy())
        co_return;
    QPointer self(this);
    const bool yes = co_await askBeforeWiping(
        this, u"Удалить фото?"_s, u"Вместо фото снова будут показываться ваши инициалы."_s, u"Удалить"_s);
    // Checked a second time because another picture action can begin while the question is open.
    if (!self || !yes || avatarBusy())
        co_return;
    // Built outside the coroutine's awaited call: GCC 12 destroys braced temporaries there twice.
    const Api::ActionKey key{kAvatarDelete, m_email};
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self || !flight)
        co_return;
    const Api::Result<> removed = co_await ApiClient::deleteAvatar(*flight, m_email);
    if (!self)
        co_return;
    const Api::DoneLook look = ApiClient::avatarShows(m_email, false, 0);
    const Api::Result<> ran = co_await settleAction(this, *flight, removed, look);
    if (!self || (!ran && !saysSomething(ran)))
        co_return;
    // Settled by a read, the picture's version is not known here any more.
    if (ran && !removed)
        ApiClient::avatarVersions.remove(ApiClient::emailKey(m_email));
    // Comes after the version is dropped, since _avatarBlock reads it while building.
    refreshAvatar();
    if (ran)
        QToast::ok(this, u"Фото удалено"_s);
    else
        QToast::err(this, ran.error().words);
}

// Checks the three fields locally, sends the change and leaves the screen on success. It is
// reached from both the button and Enter, so the busy check stands here and not just in the
// button's state.
QCoro::Task<> AccountScreen::_submit()
{
    if (changing())
        co_return;
    // Copied before the first wait, so the values sent are the ones that passed the checks even if
    // the fields are edited meanwhile. Unlike names, passwords are not trimmed, as a space may
    // belong to them.
    const QString current = m_current->text();
    const QString fresh = m_new->text();
    // The first broken rule is the one told. With "abc" as the current password, a new "ab" is too
    // short, "abcd" repeated as "abce" does not match, and "abc" repeated correctly is the same as
    // the old one.
    QString refusal;
    if (current.isEmpty())
        refusal = u"Введите текущий пароль."_s;
    else if (fresh.size() < 3)
        refusal = u"Новый пароль слишком короткий (минимум 3 символа)."_s;
    else if (fresh != m_repeat->text())
        refusal = u"Новые пароли не совпадают."_s;
    else if (fresh == current)
        refusal = u"Новый пароль совпадает со старым."_s;
    if (!refusal.isEmpty()) {
        QToast::err(this, refusal);
        co_return;
    }
    QPointer self(this);
    // A change whose answer never came may have been stored, and no read can tell: a new one asks first.
    // Built outside the coroutine's awaited call: GCC 12 destroys braced temporaries there twice.
    const Api::ActionKey key{kPassword, m_email};
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self || !flight)
        co_return;
    const Api::Result<> result = co_await ApiClient::changePassword(*flight, m_email, current, fresh);
    if (!self)
        co_return;
    // The fields keep their text on this path, so the user can correct one of them and try again.
    if (!result) {
        // Refused in the server's words; without an answer, told plainly that it may have been changed.
        const Api::DoneLook none;
        const Api::Result<> ran = co_await settleAction(this, *flight, result, none);
        if (self && saysSomething(ran))
            QToast::err(this, ran.error().words);
        co_return;
    }
    // Cleared only after the server confirmed the change, so the passwords do not linger in the
    // widgets if the screen stays open.
    m_current->clear();
    m_new->clear();
    m_repeat->clear();
    QToast::ok(this, u"Пароль изменён."_s);
    // Leaving is the last step, because the screen may not outlive the pop. Without a navigator it
    // stays open with empty fields.
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop();
}
