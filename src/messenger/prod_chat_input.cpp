/*
 * Builds the row for writing a message and reports what the user asks for, without sending
 * anything itself. The send button and the field's own send key both lead to sendRequested, the
 * paper clip to attachRequested. Whoever listens reads the text, clears it and switches the busy
 * look with setSending.
 */
#include "messenger/prod_chat_input.h"

#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "messenger/chat_attachments.h"
#include "messenger/chat_icons.h"
#include "shared/chat/chat_input.h"

#include <QHBoxLayout>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSendSize = 38;

} // namespace

ProdChatInput::ProdChatInput(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 12);
    row->setSpacing(8);

    m_attach = new QToolButton(this);
    m_attach->setObjectName(u"attach"_s);
    m_attach->setAutoRaise(true);
    m_attach->setIcon(chatIcon(ChatIcon::attach, Theme::kTextSecondary, 22));
    m_attach->setIconSize({22, 22});
    m_attach->setCursor(Qt::PointingHandCursor);
    connect(m_attach, &QToolButton::clicked, this, &ProdChatInput::attachRequested);
    // Bottom alignment keeps the button beside the last line when the field grows taller.
    row->addWidget(m_attach, 0, Qt::AlignBottom);

    // The emoji button sits at the field's right end, inside its frame.
    auto *fieldBox = new QWidget(this);
    auto *stack = new QGridLayout(fieldBox);
    stack->setContentsMargins(0, 0, 0, 0);
    // One to four lines; the keypad's Enter makes a new line.
    m_field = new ChatInput({.maxLines = 4}, fieldBox);
    m_field->setObjectName(u"input"_s);
    m_field->setFont(Theme::bodyFont(14));
    m_field->setPlaceholderText(u"Написать по блоку…   (Enter — отправить, Shift+Enter — новая строка)"_s);
    // The wide right padding, 30 px against 6 on the left, keeps typed text from running under the
    // emoji button.
    m_field->setStyleSheet(
        u"QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; "
        u"border-radius: 8px; padding: 4px 30px 4px 6px; }"_s.arg(
            Theme::css(Theme::kBackground), Theme::css(Theme::kText), Theme::css(Theme::kBorder)));
    stack->addWidget(m_field, 0, 0);
    auto *emoji =
        new EmojiButton([this](const QString &picked) { insertEmoji(m_field, picked); }, 20, fieldBox);
    // Shares the grid cell with the field and, being created after it, lies on top.
    stack->addWidget(emoji, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    stack->setAlignment(emoji, Qt::AlignRight | Qt::AlignBottom);
    row->addWidget(fieldBox, 1);
    connect(m_field, &ChatInput::sendPressed, this, &ProdChatInput::sendRequested);

    // A fixed box without a layout, so the spinner can lie over the button and the row keeps its
    // width when the two swap.
    auto *sendBox = new QWidget(this);
    sendBox->setFixedSize(kSendSize, kSendSize);
    m_send = new QToolButton(sendBox);
    m_send->setObjectName(u"send"_s);
    m_send->setFixedSize(kSendSize, kSendSize);
    m_send->setIcon(chatIcon(ChatIcon::send, Qt::white, 18));
    m_send->setIconSize({18, 18});
    m_send->setCursor(Qt::PointingHandCursor);
    // The radius is half the side, 38 / 2 = 19, which makes the button a circle.
    m_send->setStyleSheet(u"QToolButton { background: %1; border: none; border-radius: %3px; } "
                          u"QToolButton:disabled { background: %2; }"_s
                              .arg(Theme::css(Theme::kAccent), Theme::css(Theme::kBorder))
                              .arg(kSendSize / 2));
    connect(m_send, &QToolButton::clicked, this, &ProdChatInput::sendRequested);
    m_spinner = new Spinner(16, Theme::kText, sendBox);
    // Centred by hand: (38 - 16) / 2 = 11 px from the left and the top.
    m_spinner->move((kSendSize - 16) / 2, (kSendSize - 16) / 2);
    m_spinner->hide();
    row->addWidget(sendBox, 0, Qt::AlignBottom);
}

QString ProdChatInput::text() const
{
    // Returned as typed, with outer spaces and line breaks; trimming is up to the caller.
    return m_field->toPlainText();
}

void ProdChatInput::clear()
{
    m_field->clear();
}

// The field stays enabled, so the user can type on meanwhile, and its send key still emits
// sendRequested.
void ProdChatInput::setSending(bool sending)
{
    m_attach->setEnabled(!sending);
    m_send->setEnabled(!sending);
    // The icon is taken away so that it does not show behind the spinner, and is drawn anew
    // afterwards with the constructor's size and colour.
    m_send->setIcon(sending ? QIcon() : chatIcon(ChatIcon::send, Qt::white, 18));
    m_spinner->setVisible(sending);
    m_spinner->raise();
}
