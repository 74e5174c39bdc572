/*
 * Builds the editing blocks for one user and turns button clicks into signals; the owner of the
 * widget acts on them, as no request is made here. Each field starts from a text map that belongs
 * to the caller and writes every edit back to it, so the map must outlive this widget. While a
 * request runs the owner blocks the buttons with setBusy(), and clearPassword() wipes a password
 * no longer needed.
 */
#include "admin/user_admin_blocks.h"

#include "core/ui/busy_controls.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "shared/admin_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor kSoftRed = Theme::kError;

// The style rule names the frame by its object name because a style sheet also reaches child
// widgets: a plain QFrame rule would draw the border around the labels inside too, QLabel being a
// QFrame.
QFrame *block(QWidget *parent, const QColor &border)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(u"adminBlock"_s);
    frame->setStyleSheet(
        u"QFrame#adminBlock{border:1px solid %1;border-radius:8px;}"_s.arg(Theme::css(border)));
    return frame;
}

QPushButton *filledButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    // Inside a dialog a push button is auto-default unless told otherwise, and Enter in a field
    // could press it.
    button->setAutoDefault(false);
    // The fixed colours replace the style's own greying, so the disabled look needs a rule of its
    // own.
    button->setStyleSheet(
        u"QPushButton{background:%1;color:white;border:none;border-radius:6px;padding:6px 12px;"
        u"font-weight:bold;} QPushButton:disabled{background:%2;color:%3;}"_s.arg(
            Theme::css(Theme::kAccent), Theme::css(Theme::kBorder), Theme::css(Theme::kTextSecondary)));
    return button;
}

QLabel *explanation(const QString &text, QWidget *parent)
{
    QLabel *label = styledLabel(text, Theme::kTextSecondary, 11, false, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

UserAdminBlocks::UserAdminBlocks(const QString &email, const QString &firstName, const QString &lastName,
                                 bool withDelete, QHash<QString, QString> &texts, QWidget *parent)
    : QWidget(parent), m_email(email), m_texts(texts)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    QFrame *name = block(this, Theme::kBorder);
    auto *nameColumn = new QVBoxLayout(name);
    nameColumn->addWidget(styledLabel(u"Имя и фамилия"_s, Theme::kText, 13, true, name));
    nameColumn->addWidget(explanation(
        u"Обычно человек вписывает их сам в «Моём аккаунте». Здесь можно дозаполнить за него."_s, name));
    auto *nameRow = new QHBoxLayout;
    QLineEdit *first = field(u"f:"_s, firstName, u"Имя"_s);
    first->setObjectName(u"firstName"_s);
    QLineEdit *last = field(u"l:"_s, lastName, u"Фамилия"_s);
    last->setObjectName(u"lastName"_s);
    QPushButton *save = filledButton(u"Сохранить"_s, name);
    save->setObjectName(u"saveName"_s);
    nameRow->addWidget(first, 1);
    nameRow->addWidget(last, 1);
    nameRow->addWidget(save);
    // The row has no parent until now; adding it moves the two fields, which field() made as
    // children of this widget, into the name frame.
    nameColumn->addLayout(nameRow);
    connect(save, &QPushButton::clicked, this,
            [this, first, last] { emit saveNameRequested(first->text().trimmed(), last->text().trimmed()); });
    column->addWidget(name);

    QFrame *password = block(this, Theme::kBorder);
    auto *passwordColumn = new QVBoxLayout(password);
    passwordColumn->addWidget(styledLabel(u"Пароль"_s, Theme::kText, 13, true, password));
    passwordColumn->addWidget(
        explanation(u"Если сотрудник забыл пароль — задайте новый и сообщите ему. Потом он "
                    u"сможет сменить его сам в «Моём аккаунте»."_s,
                    password));
    m_password = field(u"p:"_s, QString(), u"Новый пароль (не короче 3 знаков)"_s);
    m_password->setObjectName(u"newPassword"_s);
    m_password->setEchoMode(QLineEdit::Password);
    QPushButton *set = filledButton(u"Установить"_s, password);
    set->setObjectName(u"setPassword"_s);
    // Beside the button the panel leaves the field too narrow for its hint: the field takes the block's
    // width and the button stands under its right end.
    passwordColumn->addWidget(m_password);
    passwordColumn->addWidget(set, 0, Qt::AlignRight);
    // Sent exactly as typed, unlike the names, since spaces at the ends may belong to the
    // password.
    connect(set, &QPushButton::clicked, this, [this] { emit setPasswordRequested(m_password->text()); });
    column->addWidget(password);
    m_buttons << save << set;

    if (withDelete) {
        QColor border = kSoftRed;
        border.setAlphaF(0.5);
        QFrame *remove = block(this, border);
        auto *removeRow = new QHBoxLayout(remove);
        removeRow->addWidget(
            explanation(
                u"Удалить из Квилмо. Войти он больше не сможет, все права снимутся. В задачах, где он "
                u"автор или исполнитель, его имя останется с пометкой «удалён»."_s,
                remove),
            1);
        auto *button =
            new QPushButton(adminIcon(AdminIcon::Bin, kSoftRed), u"Удалить пользователя"_s, remove);
        button->setObjectName(u"deleteUser"_s);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
        button->setStyleSheet(u"QPushButton{background:transparent;border:none;color:%1;padding:4px;}"
                              u" QPushButton:disabled{color:%2;}"_s.arg(Theme::css(kSoftRed),
                                                                        Theme::css(Theme::kTextSecondary)));
        // The click goes straight out as the signal; nothing is asked here, so a confirmation is
        // up to the receiver.
        connect(button, &QPushButton::clicked, this, &UserAdminBlocks::deleteRequested);
        removeRow->addWidget(button);
        column->addWidget(remove);
        m_buttons << button;
    }
}

// Makes a line edit bound to one entry of the shared texts. The initial text is stored only when
// the key is absent, so a kept text wins over it even when the person has emptied the field: with
// "f:" kept as an empty string, the given first name does not come back.
QLineEdit *UserAdminBlocks::field(const QString &prefix, const QString &initial, const QString &hint)
{
    const QString key = prefix + m_email;
    if (!m_texts.contains(key))
        m_texts.insert(key, initial);
    auto *input = new QLineEdit(m_texts.value(key), this);
    input->setPlaceholderText(hint);
    input->setStyleSheet(
        u"QLineEdit{background:%1;border:1px solid %2;border-radius:6px;padding:4px 8px;color:%3;}"
        u" QLineEdit:focus{border-color:%4;}"_s.arg(Theme::css(Theme::kSurface), Theme::css(Theme::kBorder),
                                                    Theme::css(Theme::kText),
                                                    Theme::css(Theme::kTextSecondary.lighter(130))));
    // Connected after the text is set, so filling the field is not taken for an edit. The key is
    // captured by value because the local one is gone when the signal comes.
    connect(input, &QLineEdit::textChanged, this,
            [this, key](const QString &text) { m_texts.insert(key, text); });
    return input;
}

// Only the buttons are blocked: the fields stay editable during a request and edits still reach
// the kept texts.
void UserAdminBlocks::setBusy(bool busy)
{
    // The blocks keep the focus of a pressed button themselves, so the panel stays where the person is.
    setButtonsEnabled(m_buttons, !busy, this);
}

void UserAdminBlocks::clearPassword()
{
    // If there was text, clear() emits textChanged, and the handler made in field() stores the
    // empty string under the password's key.
    m_password->clear();
}
