/*
 * Builds a chat's input row once, in the constructor, from a Look that it keeps, and afterwards
 * only re-applies state to the widgets made there. Clicks and keys leave as signals; the row
 * itself neither sends nor empties the field. setBusy and setAttachAllowed each store a flag and
 * call refresh, which works out the buttons' visibility, enabled state and icons from both flags,
 * so the two can be called in either order. The pointers of parts the Look leaves out stay null.
 */
#include "shared/chat/composer_row.h"

#include "core/ui/spinner.h"
#include "shared/chat/emoji_picker.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

using namespace Qt::StringLiterals;

// look is moved from in the initialiser list, so the body reads only m_look.
ComposerRow::ComposerRow(Look look, QWidget *parent) : QWidget(parent), m_look(std::move(look))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(m_look.margins);
    row->setSpacing(m_look.spacing);
    if (m_look.attach) {
        m_attach = button(*m_look.attach);
        m_attach->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_attach, &QToolButton::clicked, this, &ComposerRow::attachRequested);
        // The right click asks for the clip's state itself, so a clip that refresh has switched
        // off for a send emits no menu request.
        connect(m_attach, &QToolButton::customContextMenuRequested, this, [this] {
            if (m_attach->isEnabled())
                Q_EMIT attachMenuRequested();
        });
        row->addWidget(m_attach, 0, m_look.buttons);
    }

    m_field = new ChatInput(m_look.input, this);
    m_field->setObjectName(m_look.inputName);
    m_field->setPlaceholderText(m_look.hint);
    m_field->setTabChangesFocus(true);
    if (m_look.font)
        m_field->setFont(*m_look.font);
    if (!m_look.inputStyle.isEmpty())
        m_field->setStyleSheet(m_look.inputStyle);
    connect(m_field, &ChatInput::sendPressed, this, &ComposerRow::sendRequested);
    connect(m_field, &ChatInput::pastePressed, this, &ComposerRow::pasteRequested);
    // The cast picks the QPlainTextEdit overload of insertEmoji. Both placements of the emoji
    // button below share this callback.
    const auto pick = [this](const QString &emoji) {
        insertEmoji(static_cast<QPlainTextEdit *>(m_field), emoji);
    };
    if (!m_look.frame.isEmpty()) {
        // Field and emoji button share one frame; the field draws none of its own.
        auto *frame = new QWidget(this);
        frame->setObjectName(u"inputField"_s);
        frame->setAttribute(Qt::WA_StyledBackground);
        frame->setStyleSheet(m_look.frame);
        auto *inside = new QHBoxLayout(frame);
        inside->setContentsMargins(6, 2, 4, 2);
        m_field->setParent(frame);
        m_field->setFrameShape(QFrame::NoFrame);
        inside->addWidget(m_field, 1);
        if (m_look.emojiPx > 0)
            inside->addWidget(m_emoji = new EmojiButton(pick, m_look.emojiIcon, m_look.emojiPx, frame), 0,
                              Qt::AlignBottom);
        row->addWidget(frame, 1);
    } else {
        // The emoji button stands over the field's lower right corner and keeps to it as the field grows.
        if (m_look.emojiPx > 0) {
            m_emoji = new EmojiButton(pick, m_look.emojiIcon, m_look.emojiPx, m_field);
            // No layout manages a child of the field, so the button is placed by hand on each
            // Resize. placeEmoji is reached only through this filter, which is why it can use
            // m_emoji without a null check.
            m_field->installEventFilter(this);
        }
        row->addWidget(m_field, 1);
    }
    if (m_emoji)
        m_emoji->setObjectName(u"emojiButton"_s);

    if (m_look.mic) {
        m_mic = button(*m_look.mic);
        connect(m_mic, &QToolButton::clicked, this, &ComposerRow::micRequested);
        row->addWidget(m_mic, 0, m_look.buttons);
    }
    m_send = button(m_look.send);
    connect(m_send, &QToolButton::clicked, this, &ComposerRow::sendRequested);
    if (m_look.spinner == Spinner::overSend) {
        // The spinner turns over the button, which keeps its place and ground.
        auto *box = new QWidget(this);
        // Nothing has been laid out yet, so the size read here is the one button() fixed: overSend
        // counts on send.fixed giving both sides.
        box->setFixedSize(m_send->size());
        m_send->setParent(box);
        m_spinner = new ::Spinner(m_look.spinnerPx, m_look.spinnerColor, box);
        // Centred by hand, as the box has no layout: a 36 px box and a 16 px spinner give an
        // offset of 10.
        m_spinner->move((box->width() - m_look.spinnerPx) / 2, (box->height() - m_look.spinnerPx) / 2);
        row->addWidget(box, 0, m_look.buttons);
    } else {
        row->addWidget(m_send, 0, m_look.buttons);
        if (m_look.spinner == Spinner::insteadOfSend)
            row->addWidget(m_spinner = new ::Spinner(m_look.spinnerPx, m_look.spinnerColor, this), 0,
                           m_look.buttons);
    }
    // Must come last, when the buttons exist. m_busy is still false, so this also hides the
    // spinner until the first send.
    refresh();
}

QToolButton *ComposerRow::button(const Button &look)
{
    auto *button = new QToolButton(this);
    button->setObjectName(look.name);
    button->setIcon(look.icon);
    if (look.iconPx > 0)
        button->setIconSize({look.iconPx, look.iconPx});
    button->setToolTip(look.tip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // A default QSize is -1 by -1, so each side is tested on its own: {36, 0} fixes the width and
    // leaves the height to the icon.
    if (look.fixed.width() > 0)
        button->setFixedWidth(look.fixed.width());
    if (look.fixed.height() > 0)
        button->setFixedHeight(look.fixed.height());
    if (!look.style.isEmpty())
        button->setStyleSheet(look.style);
    return button;
}

QString ComposerRow::text() const
{
    return m_field->toPlainText();
}

void ComposerRow::clear()
{
    m_field->clear();
}

void ComposerRow::setHint(const QString &hint)
{
    m_field->setPlaceholderText(hint);
}

// Changes the buttons and the spinner, not the field: Enter still emits sendRequested during a
// send, and the receiver can ask busy().
void ComposerRow::setBusy(bool busy)
{
    m_busy = busy;
    refresh();
}

void ComposerRow::setAttachAllowed(bool allowed)
{
    m_attachAllowed = allowed;
    refresh();
}

void ComposerRow::refresh()
{
    const auto apply = [this](QToolButton *button, const Button &look, bool allowed) {
        if (!button)
            return;
        const bool hidden = m_busy && look.whileBusy == WhileBusy::hidden;
        // A button hidden for the send keeps its room, one not allowed gives it up.
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(allowed);
        button->setSizePolicy(policy);
        button->setVisible(allowed && !hidden);
        // Only WhileBusy::off disables; a button hidden for the send stays enabled, and one that
        // stays can still be clicked during it.
        button->setEnabled(!(m_busy && look.whileBusy == WhileBusy::off));
        button->setIcon(m_busy && look.busyIcon ? *look.busyIcon : look.icon);
    };
    // The optional is tested here because it is dereferenced before apply can notice a null
    // button.
    if (m_look.attach)
        apply(m_attach, *m_look.attach, m_attachAllowed);
    if (m_look.mic)
        apply(m_mic, *m_look.mic, true);
    apply(m_send, m_look.send, true);
    if (m_spinner) {
        m_spinner->setVisible(m_busy);
        // In the overSend box the button and the spinner are siblings, so the spinner has to be on
        // top to be seen.
        m_spinner->raise();
    }
}

void ComposerRow::placeEmoji()
{
    const QSize size = m_emoji->sizeHint();
    // With a field of 300 by 60, a button of 24 by 24 and an inset of (6, 4), the button goes to
    // (270, 32).
    m_emoji->move(m_field->width() - size.width() - m_look.emojiInset.x(),
                  m_field->height() - size.height() - m_look.emojiInset.y());
}

bool ComposerRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::Resize)
        placeEmoji();
    // The resize is passed on, not consumed, so the field still handles it.
    return QWidget::eventFilter(watched, event);
}
