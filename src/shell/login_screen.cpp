/*
 * Builds the login form and carries a login from its fields to the home screen. Each resize
 * chooses between the brand panel and the compact header; the first show focuses the form and
 * starts loading a remembered login. submit() checks the input, asks the server, stores or forgets
 * the credentials, prepares the session and replaces this screen. Both coroutines can be suspended
 * while the user types or the screen is destroyed, so they check a QPointer before using the
 * screen again, and the busy button together with d->finishing keeps a second submit out.
 */
#include "shell/login_screen.h"

#include "core/net/api_client.h"
#include "core/net/server_config.h"
#include "core/realtime/realtime.h"
#include "core/records/supplier_index.h"
#include "core/session/app_session.h"
#include "core/session/avatar_api.h"
#include "core/ui/label_style.h"
#include "core/ui/navigator.h"
#include "core/ui/screen_message.h"
#include "core/ui/theme.h"
#include "shell/brand_marks.h"
#include "shell/home_screen.h"
#include "shell/login_brand.h"
#include "shell/login_clock.h"
#include "shell/login_fields.h"
#include "shell/remembered_login.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace LoginParts;

namespace {

constexpr auto kColumnWidth = 380;
constexpr auto kEmptyFields = "Введите логин и пароль.";
constexpr auto kLoginFailed = "Ошибка входа.";

QLabel *textLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

// The narrow layout's stand-in for the brand panel, empty until a narrow window first needs it: a start in a
// wide window then neither reads its pictures nor lays out its lettering.
QWidget *compactHeader(QWidget *parent)
{
    auto *header = new QWidget(parent);
    header->setObjectName(u"compactHeader"_s);
    header->hide();
    return header;
}

// The marks side by side and the product name under them.
void fillCompactHeader(QWidget *header)
{
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(10);
    auto *marks = new QHBoxLayout;
    marks->setSpacing(12);
    marks->addStretch();
    marks->addWidget(new CompassMark(32, header), 0, Qt::AlignVCenter);
    marks->addWidget(new TarsuWordmark(24, header), 0, Qt::AlignVCenter);
    marks->addStretch();
    layout->addLayout(marks);
    layout->addWidget(new QuilmoWordmark(22, 5, header), 0, Qt::AlignHCenter);
}

QWidget *secureFooter(QWidget *parent)
{
    auto *footer = new QWidget(parent);
    auto *layout = new QHBoxLayout(footer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addStretch();
    auto *dot = new QWidget(footer);
    dot->setFixedSize(6, 6);
    // The radius is half the 6 px side, which turns the square into a round dot.
    dot->setStyleSheet(u"background: %1; border-radius: 3px;"_s.arg(Theme::css(Theme::kTextSecondary)));
    layout->addWidget(dot, 0, Qt::AlignVCenter);
    layout->addWidget(
        textLabel(u"Соединение защищено"_s, Theme::bodyFont(12), Theme::kTextSecondary, footer));
    layout->addStretch();
    return footer;
}

} // namespace

struct LoginScreen::State
{
    BrandPanel *brand = nullptr;
    QWidget *header = nullptr;
    Field *login = nullptr;
    Field *password = nullptr;
    QCheckBox *remember = nullptr;
    SubmitButton *submit = nullptr;
    // Set from a successful answer until the home panel takes over: the button looks ready again, but a
    // second press must not start the per-user services a second time.
    bool finishing = false;
    bool rememberedLoaded = false;
};

LoginScreen::LoginScreen(QWidget *parent) : QWidget(parent), d(std::make_unique<State>())
{
    setObjectName(u"loginScreen"_s);
    setAutoFillBackground(true);
    auto *root = new QHBoxLayout(this);
    // Without margins or spacing the panel's width is just its stretch share, the one
    // LoginBackdrop computes from the same constants; a gap here would make the panel shift when
    // this screen takes over.
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    d->brand = new BrandPanel(this);
    root->addWidget(d->brand, kBrandStretch);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the viewport's width, and a window too low for the form scrolls vertically
    // instead of squeezing it.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The child selectors reach the viewport and the page, which would otherwise paint their own
    // background; widgets deeper in the page are not matched.
    scroll->setStyleSheet(u"QScrollArea, QScrollArea > QWidget > QWidget { background: %1; }"_s.arg(
        Theme::css(Theme::kBackground)));
    root->addWidget(scroll, kFormStretch);

    // Needs no parent: setWidget() below hands it to the scroll area, which then owns it.
    auto *page = new QWidget;
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(24, 32, 24, 32);
    auto *column = new QWidget(page);
    column->setObjectName(u"formPanel"_s);
    // The column grows with the page up to this width; beyond it the layout keeps it centred.
    column->setMaximumWidth(kColumnWidth);
    centre->addWidget(column);
    scroll->setWidget(page);

    auto *form = new QVBoxLayout(column);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    // Together with the stretch at the end this holds the form in the vertical middle.
    form->addStretch();
    d->header = compactHeader(column);
    form->addWidget(d->header);
    form->addSpacing(16);
    form->addWidget(new LiveClock(column));
    form->addSpacing(32);
    form->addWidget(textLabel(u"Вход в систему"_s, Theme::bodyFont(26, QFont::Bold), Theme::kText, column));
    form->addSpacing(6);
    form->addWidget(
        textLabel(u"Введите почту и пароль"_s, Theme::bodyFont(14), Theme::kTextSecondary, column));
    form->addSpacing(26);

    d->login = new Field(u"Логин или e-mail"_s, Field::Icon::Mail, false, column);
    d->login->edit()->setObjectName(u"login"_s);
    form->addWidget(d->login);
    form->addSpacing(14);
    d->password = new Field(u"Пароль"_s, Field::Icon::Lock, true, column);
    d->password->edit()->setObjectName(u"password"_s);
    form->addWidget(d->password);
    form->addSpacing(14);

    d->remember = new QCheckBox(u"Запомнить меня"_s, column);
    d->remember->setObjectName(u"remember"_s);
    d->remember->setCursor(Qt::PointingHandCursor);
    d->remember->setStyleSheet(
        u"QCheckBox { color: %1; spacing: 10px; } QCheckBox::indicator { width: 16px; height: 16px;"
        " border: 1px solid %2; border-radius: 4px; background: %3; }"
        " QCheckBox::indicator:checked { background: %4; border-color: %4; }"
        " QCheckBox:disabled { color: %5; }"_s.arg(Theme::css(Theme::kText), Theme::css(Theme::kBorder),
                                                   Theme::css(Theme::kSurface), Theme::css(Theme::kAccent),
                                                   Theme::css(Theme::kTextSecondary)));
    form->addWidget(d->remember, 0, Qt::AlignLeft);
    form->addSpacing(22);

    d->submit = new SubmitButton(column);
    form->addWidget(d->submit);
    // Plain http (allowed only to this machine) is no protected connection, so the footer does not say so.
    if (QUrl(ServerConfig::baseUrl()).scheme() == u"https") {
        form->addSpacing(22);
        form->addWidget(secureFooter(column));
    }
    form->addStretch();

    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. Enter in either field bypasses the button's disabled state, so submit() has to guard
    // itself.
    connect(d->submit, &QPushButton::clicked, this, [this] { submit(); });
    connect(d->login->edit(), &QLineEdit::returnPressed, this, [this] { submit(); });
    connect(d->password->edit(), &QLineEdit::returnPressed, this, [this] { submit(); });
    // The screen starts in the wide layout, the one the program's first window size shows: the first resize,
    // which comes before the first show, turns a narrow one to the compact header.
}

// Defined here, where State is complete, because the unique_ptr needs the full type to delete it.
LoginScreen::~LoginScreen() = default;

bool LoginScreen::isBusy() const
{
    // True only while the server's answer is awaited; it is false again while submit() finishes an
    // accepted login.
    return d->submit->isBusy();
}

bool LoginScreen::isWideLayout() const
{
    // LoginBackdrop tests the same threshold; if the two differed, the brand panel would appear or
    // vanish when this screen replaces the first frame.
    return width() >= kWideLayoutWidth;
}

void LoginScreen::updateLayout()
{
    const bool wide = isWideLayout();
    // The header's layout doubles as the mark that it has been filled, so later narrow resizes
    // don't build the marks again.
    if (!wide && !d->header->layout())
        fillCompactHeader(d->header);
    d->brand->setVisible(wide);
    d->header->setVisible(!wide);
}

void LoginScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateLayout();
}

void LoginScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget can be shown more than once, for instance when a minimised window is restored;
    // without the flag each show would move the focus and load the saved login again.
    if (d->rememberedLoaded)
        return;
    d->rememberedLoaded = true;
    // The user can type at once: the cursor waits in the login field (in the password field once a
    // remembered login fills the form).
    d->login->edit()->setFocus();
    loadRememberedLogin();
}

QCoro::Task<> LoginScreen::loadRememberedLogin()
{
    // Qt clears a QPointer when its object is destroyed, so after the wait it tells whether this
    // and d may still be used.
    QPointer<LoginScreen> self(this);
    const auto saved = co_await RememberedLogin::load();
    if (!self || !saved)
        co_return;
    // A slow keychain may answer after the user began on their own: what they typed or sent stands.
    if (d->submit->isBusy() || d->finishing || !d->login->edit()->text().isEmpty() ||
        !d->password->edit()->text().isEmpty())
        co_return;
    // The box has to match the filled form: with it clear, submit() would forget the saved login
    // after the next success.
    d->remember->setChecked(true);
    d->login->edit()->setText(saved->login);
    d->password->edit()->setText(saved->password);
    // Return in this field submits, so a remembered user logs in with one key press.
    d->password->edit()->setFocus();
}

void LoginScreen::setBusy(bool busy)
{
    // The two input fields stay editable while busy; submit() works on copies of their texts taken
    // before the wait.
    d->submit->setBusy(busy);
    d->remember->setEnabled(!busy);
}

void LoginScreen::showError(const QString &message)
{
    showMessage(this, message, {.icon = MessageBar::Icon::Error});
}

QCoro::Task<> LoginScreen::submit()
{
    if (d->submit->isBusy() || d->finishing)
        co_return;
    // Spaces around the login are dropped, so a login of spaces alone counts as empty; the
    // password is taken exactly as typed, since spaces may belong to it.
    const QString login = d->login->edit()->text().trimmed();
    const QString password = d->password->edit()->text();
    if (login.isEmpty() || password.isEmpty()) {
        showError(QString::fromUtf8(kEmptyFields));
        co_return;
    }
    setBusy(true);
    QPointer<LoginScreen> self(this);
    const Api::Result<LoginGrant> result = co_await ApiClient::login(login, password);
    if (!self)
        co_return;
    // Comes before both outcomes: after a failure the user can try again, and after a success
    // finishing takes over as the guard. Nothing is awaited between the two, so no press slips in.
    setBusy(false);
    if (!result) {
        // The error's own words are shown when it has them, the general text only when they are
        // empty.
        const QString &message = result.error().words;
        showError(message.isEmpty() ? QString::fromUtf8(kLoginFailed) : message);
        co_return;
    }
    d->finishing = true;

    // Only credentials the server has accepted get this far, so a mistyped password does not
    // overwrite the remembered one. A clear box removes what was saved before.
    if (d->remember->isChecked())
        co_await RememberedLogin::remember(login, password);
    else
        co_await RememberedLogin::forget();
    co_await ApiClient::fetchAvatars();
    // No check is needed between the awaits above, which use only the local copies. If the screen
    // is gone by now, the login ends here, before Realtime is started and the session filled.
    if (!self)
        co_return;
    Realtime::start(login);
    AppSession::fillForLogin(login, *result);
    co_await AppSession::loadDisplayName();
    co_await ApiClient::reloadSupplierInn();
    if (!self)
        co_return;
    // The last step, because replacing may end this screen's life: nothing after it uses d. The
    // grant lived in the coroutine through all the waits and now goes to the home screen as well.
    if (auto *navigator = Navigator::of(this))
        navigator->replace(new HomeScreen(login, *result));
}
