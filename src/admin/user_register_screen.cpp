/*
 * Takes a new person's name, e-mail and password, checks them on the spot, registers the user on
 * the server and then shows the login and password on a card to pass on. What shows is derived in
 * render() from m_state and from whether the registration is under way, so a change to the state
 * has to be followed by a render. send() is a coroutine that carries one attempt from the check to
 * the card. The card is filled only on success and stays until it is hidden or replaced.
 */
#include "admin/user_register_screen.h"

#include "core/net/action.h"
#include "core/records/register_api.h"
#include "core/ui/bring_into_view.h"
#include "core/ui/label_style.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "shared/admin_icons.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// With the lower-cased login this name forms the action's key. busy() and send() must build the
// key alike, or the form would not lock while its request runs.
const QString kRegister = u"admin.user.register"_s;

constexpr int kMaxWidth = 520;
// The strip at the bottom of the window where toasts float: the hand-over card is kept above it.
constexpr int kToastRoom = 96;

QString badEmailText()
{
    return u"Почта введена неверно. Нужен вид %1, без пробелов."_s.arg(
        QLatin1StringView(ApiClient::kSampleEmail));
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

QPushButton *textButton(const QIcon &icon, const QString &text, const QColor &color, QWidget *parent)
{
    auto *button = new QPushButton(icon, text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    button->setStyleSheet(u"QPushButton{background:transparent;border:none;color:%1;padding:6px 8px;"
                          u"font-weight:bold;text-align:left;}"_s.arg(Theme::css(color)));
    return button;
}

} // namespace

bool UserRegisterScreen::looksLikeEmail(const QString &text)
{
    const QString email = text.trimmed();
    if (email.isEmpty() || email.count(u'@') != 1)
        return false;
    for (const QChar c : email) {
        if (c.isSpace())
            return false;
    }
    const qsizetype at = email.indexOf(u'@');
    if (at < 1)
        return false;
    // Some point after the at sign with a character between them and two or more behind it.
    for (qsizetype dot = email.indexOf(u'.', at + 2); dot >= 0; dot = email.indexOf(u'.', dot + 1)) {
        // For one character, the at sign, one character and ".ru", the sign is at index 1, the
        // search starts at 3 and meets the point there, and 6 - 3 - 1 = 2 characters follow, which
        // is enough. With ".r" only 1 follows and the text fails. A point right after the sign is
        // passed over by the + 2.
        if (email.size() - dot - 1 >= 2)
            return true;
    }
    return false;
}

// Checks in the order of the fields and returns the first problem only; an empty string means the
// form may be sent. Names and e-mail are judged trimmed, as send() passes them on, while the
// password is measured and compared with its spaces.
QString UserRegisterScreen::problem(const RegisterForm &form)
{
    if (form.surname.trimmed().isEmpty() || form.firstName.trimmed().isEmpty())
        return u"Заполните фамилию и имя."_s;
    if (!looksLikeEmail(form.email))
        return badEmailText();
    if (form.password.size() < 3)
        return u"Пароль короче 3 знаков."_s;
    if (form.repeat != form.password)
        return u"Пароли в двух полях не совпадают."_s;
    return QString();
}

QString UserRegisterScreen::handOver(const QString &login, const QString &password)
{
    return u"КВИЛМО-2\nЛогин: "_s + login + u"\nПароль: "_s + password;
}

// The member email is the address given by the caller and goes with both server calls in send();
// m_email is the field for the new user's login.
UserRegisterScreen::UserRegisterScreen(const QString &email, QWidget *parent) : QWidget(parent), email(email)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::kBackground);
    setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(
        new ScreenTitleBar(u"Регистрация пользователя"_s, this, ScreenTitleBar::Options{false}));

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll, 1);
    m_scroll = scroll;
    auto *page = new QWidget;
    auto *outer = new QHBoxLayout(page);
    // The bottom margin gives the page enough length below its last widget for keepHandOverClear()
    // to scroll the card 96 pixels above the lower edge of the view.
    outer->setContentsMargins(28, 24, 28, kToastRoom);
    auto *holder = new QWidget(page);
    holder->setMaximumWidth(kMaxWidth);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    outer->addWidget(holder, 1, Qt::AlignTop);
    outer->addStretch(0);
    scroll->setWidget(page);

    buildForm(holder, column);
    m_done = buildHandOver(holder);
    column->addWidget(m_done);
    column->addStretch(1);
    // Only after both builders, because render() touches the widgets they make.
    render();
    // Only the action's name is compared here; whether it is this form's own registration is
    // decided by busy() with the full key.
    connect(&Api::Flights::instance(), &Api::Flights::changed, this, [this](const Api::ActionKey &key) {
        if (key.action == kRegister)
            render();
    });
}

// Worked out afresh from the e-mail field, never stored. The field is disabled while its key is
// under way, so the text keeps matching the key send() took.
bool UserRegisterScreen::busy() const
{
    return Api::Flights::instance().underWay({kRegister, m_email->text().trimmed().toLower()});
}

// The note on who may register, the fields, "Показывать пароль", the error line and the send button.
void UserRegisterScreen::buildForm(QWidget *holder, QVBoxLayout *column)
{
    QLabel *intro = styledLabel(u"Заводить пользователей может только супер-админ. Новому человеку вход "
                                u"разрешается сразу, но прав у него "
                                u"нет ни одного — выдайте их в «Настройке доступов». Пароль задаёте вы, "
                                u"потом сотрудник сменит его сам: "
                                u"Настройки → Мой аккаунт."_s,
                                Theme::kTextSecondary, 13, false, holder, u"intro"_s);
    intro->setWordWrap(true);
    column->addWidget(intro);
    m_surname = field(u"Фамилия"_s, u"surname"_s, column);
    m_firstName = field(u"Имя"_s, u"firstName"_s, column);
    m_email = field(u"Электронная почта (это и есть логин)"_s, u"email"_s, column);
    m_password = field(u"Пароль"_s, u"password"_s, column);
    m_repeat = field(u"Пароль ещё раз"_s, u"repeat"_s, column);

    m_show = new QCheckBox(u"Показывать пароль"_s, holder);
    m_show->setObjectName(u"showPassword"_s);
    m_show->setStyleSheet(
        u"QCheckBox{color:%1;} QCheckBox::indicator:checked{background:%2;border:1px solid %2;"
        u"border-radius:3px;}"_s.arg(Theme::css(Theme::kText), Theme::css(Theme::kAccent)));
    connect(m_show, &QCheckBox::toggled, this, [this](bool on) {
        m_state.showPassword = on;
        render();
    });
    column->addWidget(m_show);

    m_error = styledLabel(QString(), Theme::kError, 13, false, holder, u"error"_s);
    m_error->setWordWrap(true);
    column->addWidget(m_error);

    m_send = textButton(QIcon(), QString(), Theme::kAccent, holder);
    m_send->setObjectName(u"send"_s);
    // The returned task is dropped: a QCoro task starts at once and runs on without an owner,
    // which is why send() has to watch the screen's lifetime itself.
    connect(m_send, &QPushButton::clicked, this, [this] { send(); });
    column->addWidget(m_send, 0, Qt::AlignLeft);
}

// What to hand over to the person registered: the login and the password, to copy once and hide.
QFrame *UserRegisterScreen::buildHandOver(QWidget *holder)
{
    auto *done = new QFrame(holder);
    done->setObjectName(u"done"_s);
    done->setStyleSheet(u"QFrame#done{background:%1;border:1px solid %2;border-radius:10px;}"_s.arg(
        Theme::css(withAlpha(Theme::kSuccess, 0.10)), Theme::css(withAlpha(Theme::kSuccess, 0.45))));
    auto *doneColumn = new QVBoxLayout(done);
    doneColumn->setSpacing(6);
    auto *head = new QHBoxLayout;
    auto *check = new QLabel(done);
    check->setPixmap(adminIcon(AdminIcon::Check, Theme::kSuccess, 20).pixmap(20));
    head->addWidget(check);
    head->addWidget(styledLabel(u"Заведён: "_s, Theme::kText, 14, false, done));
    m_doneName = styledLabel(QString(), Theme::kText, 14, true, done, u"doneName"_s);
    head->addWidget(m_doneName, 1);
    doneColumn->addLayout(head);
    m_doneEmail = styledLabel(QString(), Theme::kText, 13, false, done, u"doneEmail"_s);
    m_doneEmail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_donePassword = styledLabel(QString(), Theme::kText, 13, false, done, u"donePassword"_s);
    m_donePassword->setTextInteractionFlags(Qt::TextSelectableByMouse);
    doneColumn->addWidget(m_doneEmail);
    doneColumn->addWidget(m_donePassword);
    QLabel *doneNote =
        styledLabel(u"Передайте это сотруднику. Позже пароль не посмотреть — на сервере хранится не он, "
                    u"а его отпечаток. Забудет — задайте новый в «Настройке доступов»."_s,
                    Theme::kTextSecondary, 12, false, done);
    doneNote->setWordWrap(true);
    doneColumn->addWidget(doneNote);
    auto *actions = new QHBoxLayout;
    QPushButton *copy =
        textButton(adminIcon(AdminIcon::Copy, Theme::kAccent), u"Скопировать"_s, Theme::kAccent, done);
    copy->setObjectName(u"copy"_s);
    QPushButton *hide = textButton(QIcon(), u"Скрыть"_s, Theme::kTextSecondary, done);
    hide->setObjectName(u"hide"_s);
    actions->addWidget(copy);
    actions->addWidget(hide);
    actions->addStretch(1);
    doneColumn->addLayout(actions);
    connect(copy, &QPushButton::clicked, this, [this] {
        // Taken from the state, not from the labels, whose texts carry their captions.
        QApplication::clipboard()->setText(handOver(m_state.doneEmail, m_state.donePassword));
        QToast::ok(this, u"Скопировано"_s);
        keepHandOverClear();
    });
    // An empty doneEmail makes render() hide the card, and rewriting the labels from the emptied
    // state removes the password from them as well.
    connect(hide, &QPushButton::clicked, this, [this] {
        m_state.doneName.clear();
        m_state.doneEmail.clear();
        m_state.donePassword.clear();
        render();
    });
    return done;
}

QLineEdit *UserRegisterScreen::field(const QString &label, const QString &name, QVBoxLayout *column)
{
    QWidget *holder = column->parentWidget();
    column->addWidget(styledLabel(label, Theme::kTextSecondary, 12, false, holder));
    auto *input = new QLineEdit(holder);
    input->setObjectName(name);
    input->setAccessibleName(label);
    input->setStyleSheet(
        u"QLineEdit{background:%1;border:1px solid %2;border-radius:6px;padding:6px 10px;color:%3;"
        u"lineedit-password-character:8226;}"
        u" QLineEdit:focus{border-color:%4;} QLineEdit:disabled{color:%5;}"_s.arg(
            Theme::css(Theme::kSurface), Theme::css(Theme::kBorder), Theme::css(Theme::kText),
            Theme::css(Theme::kAccent), Theme::css(Theme::kTextSecondary)));
    // Any edit takes away the old error; without the check each keystroke would render the whole
    // screen.
    connect(input, &QLineEdit::textChanged, this, [this] {
        if (!m_state.error.isEmpty())
            setError(QString());
    });
    column->addWidget(input);
    return input;
}

RegisterForm UserRegisterScreen::form() const
{
    return RegisterForm{m_surname->text(), m_firstName->text(), m_email->text(), m_password->text(),
                        m_repeat->text()};
}

// For a message the render has to come first: it fills the label and makes it visible, and only
// then is there a place to bring into view.
void UserRegisterScreen::setError(const QString &text)
{
    m_state.error = text;
    render();
    bringIntoView(m_error);
}

void UserRegisterScreen::render()
{
    const QLineEdit::EchoMode echo = m_state.showPassword ? QLineEdit::Normal : QLineEdit::Password;
    m_password->setEchoMode(echo);
    m_repeat->setEchoMode(echo);
    for (QLineEdit *input : {m_surname, m_firstName, m_email, m_password, m_repeat})
        input->setEnabled(!busy());
    m_show->setEnabled(!busy());
    m_error->setText(m_state.error);
    m_error->setVisible(!m_state.error.isEmpty());
    m_send->setEnabled(!busy());
    if (busy()) {
        m_send->setIcon(adminIcon(AdminIcon::Hourglass, Theme::kTextSecondary));
        m_send->setText(u"Завожу…"_s);
    } else {
        m_send->setIcon(adminIcon(AdminIcon::PersonPlus, Theme::kAccent));
        m_send->setText(u"Завести пользователя"_s);
    }
    m_send->setStyleSheet(
        u"QPushButton{background:transparent;border:none;color:%1;padding:6px 8px;"
        u"font-weight:bold;}"_s.arg(Theme::css(busy() ? Theme::kTextSecondary : Theme::kAccent)));
    // The card depends on the kept login alone, so the former user's card stays during the next
    // attempt and after a failed one.
    m_done->setVisible(!m_state.doneEmail.isEmpty());
    m_doneName->setText(m_state.doneName);
    m_doneEmail->setText(u"Логин: "_s + m_state.doneEmail);
    m_donePassword->setText(u"Пароль: "_s + m_state.donePassword);
}

QCoro::Task<> UserRegisterScreen::send()
{
    const RegisterForm typed = form();
    if (const QString message = problem(typed); !message.isEmpty()) {
        setError(message);
        co_return;
    }
    const QString login = typed.email.trimmed();
    // The screen may be destroyed during a wait, so after each co_await this pointer is tested
    // before any member is used.
    QPointer self(this);
    // Built outside the coroutine's awaited call: GCC 12 destroys braced temporaries there twice.
    const Api::ActionKey key{kRegister, login.toLower()};
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self)
        co_return;
    // Without a flight nothing is sent. The person is told only when this very key is under way;
    // otherwise the attempt ends silently.
    if (!flight) {
        if (Api::Flights::instance().underWay(key))
            setError(QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    // Sent again without an edit, the form would otherwise still show the former failure, as
    // nothing was typed to clear it.
    m_state.error.clear();
    render();
    // First name before surname here, the reverse of the form; both are strings, so a swap would
    // compile unnoticed.
    const Api::Result<QString> result = co_await ApiClient::registerUser(
        *flight, email, login, typed.firstName.trimmed(), typed.surname.trimmed(), typed.password);
    if (!self)
        co_return;
    if (!result) {
        // Offered again while the server holds the user, the second would be refused as existing: the list of
        // users tells first.
        const ActionTold told = [this](const QString &words) { setError(words); };
        const Api::DoneLook look = ApiClient::userListed(email, login);
        const Api::Result<> sent = Api::fail(result.error());
        const Api::Result<> ran = co_await settleAction(this, *flight, sent, look, told);
        // If the screen is gone or the failure has no words, nothing is shown. A failure with
        // words goes to the error line. When the action is settled as done, the success part below
        // runs, with no name from the server.
        if (!self || (!ran && !saysSomething(ran)))
            co_return;
        if (!ran) {
            setError(ran.error().words);
            co_return;
        }
        // Clears what told may have shown meanwhile. It has to precede the emptying of the fields:
        // with an error set, clear() would run setError() through textChanged.
        m_state.error.clear();
    }
    // Settled by reading the list back, no name came: it is formed from the fields.
    const QString formed = result ? *result : QString();
    m_state.doneName = formed.isEmpty() ? typed.surname.trimmed() + u' ' + typed.firstName.trimmed() : formed;
    m_state.doneEmail = typed.email.trimmed();
    m_state.donePassword = typed.password;
    // The values live on in typed and m_state. Emptying the e-mail also changes the key busy()
    // asks about, so the next render unlocks the form although the flight is still held.
    for (QLineEdit *input : {m_surname, m_firstName, m_email, m_password, m_repeat})
        input->clear();
    render();
    QToast::ok(this, u"Пользователь заведён"_s);
    keepHandOverClear();
}

void UserRegisterScreen::keepHandOverClear()
{
    // Scroll the card clear of the toast's strip: the login and the password are what the toast would
    // otherwise hide. The page grows for the card over a few layout passes; they are run first, so the card
    // has its final place.
    QTimer::singleShot(0, this, [this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The card may have been hidden between the request to scroll and this timer, and then
        // there is nothing to keep clear.
        if (!m_done->isVisible())
            return;
        // Scrolled by hand: the scroll area's own "ensure visible" ignores its margin for a card already in
        // view, however close to the bottom edge.
        const int bottom = m_done->mapTo(m_scroll->widget(), QPoint(0, m_done->height())).y() + kToastRoom;
        QScrollBar *bar = m_scroll->verticalScrollBar();
        // Moves down only, never back up. With the card's end at 900, bottom is 996; a viewport
        // 600 high needs the bar at 396, so a bar at 200 goes to 396 while one at 450 stays.
        bar->setValue(std::max(bar->value(), bottom - m_scroll->viewport()->height()));
    });
}
