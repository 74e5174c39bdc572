#include "shared/chat/message_bubble.h"

#include "core/ui/dialog_text_button.h"
#include "core/ui/elided_label.h"
#include "core/ui/label_style.h"
#include "core/ui/q_avatar.h"
#include "core/ui/theme.h"
#include "core/ui/whole_text_dialog.h"
#include "shared/chat/bubble_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFrameMaxWidth = 520;
constexpr QMargins kFrameMargins{12, 9, 12, 9};
constexpr int kQuoteGap = 7;      // under the quote in a frame
constexpr int kAttachmentGap = 8; // between the attachment and the text in a frame
// A message's text is laid out up to this many characters, and shown whole on request: wrapping a megabyte in
// a label would stop the window for seconds, and a chat may hold many such.
constexpr qsizetype kLongestShownText = 4000;

// An invalid colour keeps the palette's.
void colour(QLabel *label, const QColor &color)
{
    if (color.isValid())
        setTextColor(label, color);
}

// Gives a label its plain text, name, font and colour.
QLabel *styled(QLabel *label, const QString &text, const QFont &font, const QColor &color,
               const QString &name)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setObjectName(name);
    label->setFont(font);
    colour(label, color);
    return label;
}

QLabel *label(const QString &text, const QFont &font, const QColor &color, const QString &name,
              QWidget *parent)
{
    return styled(new QLabel(parent), text, font, color, name);
}

QLabel *editedMark(const MessageBubble::Look &look, QWidget *parent)
{
    QFont italic = look.timeFont;
    italic.setItalic(true);
    return label(u"изменено"_s, italic, look.timeColor, u"edited"_s, parent);
}

// The text of a framed message. A wrapped label asks for a narrow width of its own choosing, so a short line
// would break in two; this one asks for the width of its longest line up to `widest`, and wraps only beyond.
class FramedText : public QLabel
{
public:
    FramedText(int widest, QWidget *parent) : QLabel(parent), m_widest(widest) {}

    QSize sizeHint() const override
    {
        const QMargins around = contentsMargins();
        const int extra = around.left() + around.right() + 2 * margin();
        int longest = 0;
        for (const QString &line : text().split(u'\n'))
            longest = std::max(longest, fontMetrics().horizontalAdvance(line));
        // One pixel more than the measure, so the rounding of a fractional advance never breaks the line.
        const int width = std::min(longest + 1 + extra, m_widest);
        return {width, heightForWidth(width)};
    }

private:
    int m_widest;
};

QLabel *textLabel(const MessageBubble::Look &look, const QString &text, QWidget *parent, int widest)
{
    QLabel *shown = widest > 0 ? styled(new FramedText(widest, parent), text, look.textFont, look.textColor,
                                        look.textName)
                               : label(text, look.textFont, look.textColor, look.textName, parent);
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(look.textFlags);
    shown->setContextMenuPolicy(look.textMenu);
    if (!look.textStyle.isEmpty())
        shown->setStyleSheet(look.textStyle);
    return shown;
}

// The text, or for one too long to lay out its beginning with «Показать полностью» under it.
QWidget *textOf(const MessageBubble::Look &look, const QString &text, QWidget *parent, int widest = 0)
{
    const QString line = text.left(kLongestShownText);
    if (line.size() == text.size())
        return textLabel(look, text, parent, widest);
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    const bool split = line.back().isHighSurrogate();
    column->addWidget(textLabel(look, (split ? line.chopped(1) : line) + u'…', box, widest));
    QPushButton *whole = dialogTextButton(box, u"Показать полностью"_s, Theme::kAccent, QFont::Medium);
    whole->setObjectName(u"showWholeText"_s);
    QObject::connect(whole, &QPushButton::clicked, box, [box, text] { showWholeText(box, text); });
    column->addWidget(whole, 0, Qt::AlignLeft);
    return box;
}

QAvatar *avatarOf(const MessageBubble::Look &look, const MessageBubble::Content &content, QWidget *parent)
{
    return new QAvatar(content.authorEmail, content.authorName, look.avatarPx, look.onlineDot, parent);
}

BubbleFrame::Look frameLook(bool own, bool highlighted)
{
    return highlighted ? BubbleFrame::Look::highlighted
           : own       ? BubbleFrame::Look::own
                       : BubbleFrame::Look::other;
}

} // namespace

MessageBubble::MessageBubble(const Look &look, const Content &content, Actions actions, QWidget *parent)
    : MessageRow(std::move(actions), parent), m_own(content.own)
{
    setObjectName(look.name);
    if (look.shape == Shape::framed)
        layFramed(look, content);
    else
        layOpen(look, content);
}

void MessageBubble::setHighlighted(bool highlighted)
{
    if (m_frame)
        m_frame->setLook(frameLook(m_own, highlighted));
}

void MessageBubble::layOpen(const Look &look, const Content &content)
{
    auto *avatar = avatarOf(look, content, this);
    auto *column = new QVBoxLayout;
    column->setSpacing(look.columnSpacing);
    auto *header = new QHBoxLayout;
    header->setSpacing(look.headerSpacing);
    if (look.avatar == Avatar::inHeader)
        header->addWidget(avatar);
    QLabel *name = nullptr;
    if (look.nameElided) {
        name = new ElidedLabel(content.shownName, this);
        name->setObjectName(u"author"_s);
        name->setFont(look.nameFont);
        colour(name, content.nameColor);
    } else {
        name = label(content.shownName, look.nameFont, content.nameColor, u"author"_s, this);
    }
    header->addWidget(name, look.nameElided ? 1 : 0);
    header->addWidget(label(content.time, look.timeFont, look.timeColor, look.timeName, this));
    if (content.edited)
        header->addWidget(editedMark(look, this));
    if (!look.nameElided)
        header->addStretch();
    column->addLayout(header);
    if (content.quote)
        column->addWidget(content.quote);
    if (!content.text.isEmpty())
        column->addWidget(textOf(look, content.text, this));
    if (content.attachment)
        column->addWidget(content.attachment, 0, look.attachment);

    if (look.avatar == Avatar::inHeader) {
        column->setContentsMargins(look.margins);
        setLayout(column);
        return;
    }
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(look.margins);
    row->setSpacing(look.spacing);
    row->addWidget(avatar, 0, Qt::AlignTop);
    row->addLayout(column, 1);
}

void MessageBubble::layFramed(const Look &look, const Content &content)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(look.margins);
    outer->setSpacing(0);
    if (content.above)
        outer->addWidget(content.above);
    auto *line = new QHBoxLayout;
    line->setSpacing(look.spacing);
    if (content.leading)
        line->addWidget(content.leading, 0, Qt::AlignVCenter);
    if (!content.own)
        line->addWidget(avatarOf(look, content, this), 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(look.columnSpacing);
    if (!content.shownName.isEmpty())
        column->addWidget(label(content.shownName, look.nameFont, content.nameColor, u"author"_s, this), 0,
                          Qt::AlignLeft);
    m_frame = new BubbleFrame(frameLook(content.own, content.highlighted), this);
    m_frame->setMaximumWidth(kFrameMaxWidth);
    auto *inside = new QVBoxLayout(m_frame);
    inside->setContentsMargins(kFrameMargins);
    inside->setSpacing(0);
    if (content.quote) {
        inside->addWidget(content.quote);
        inside->addSpacing(kQuoteGap);
    }
    if (content.attachment)
        inside->addWidget(content.attachment, 0, look.attachment);
    if (content.attachment && !content.text.isEmpty())
        inside->addSpacing(kAttachmentGap);
    if (!content.text.isEmpty())
        inside->addWidget(textOf(look, content.text, m_frame,
                                 kFrameMaxWidth - kFrameMargins.left() - kFrameMargins.right()));
    // A stretch beside the frame, not an alignment: an aligned item would be measured at the full width and
    // its wrapped text cut off at the narrower width it gets.
    auto *frameLine = new QHBoxLayout;
    if (content.own)
        frameLine->addStretch(1);
    frameLine->addWidget(m_frame);
    if (!content.own)
        frameLine->addStretch(1);
    column->addLayout(frameLine);

    auto *meta = new QHBoxLayout;
    meta->setSpacing(look.headerSpacing);
    if (content.own)
        meta->addStretch(1);
    meta->addWidget(label(content.time, look.timeFont, look.timeColor, look.timeName, this));
    if (content.edited)
        meta->addWidget(editedMark(look, this));
    if (content.status)
        meta->addWidget(content.status);
    if (!content.own)
        meta->addStretch(1);
    column->addLayout(meta);
    line->addLayout(column, 1);
    outer->addLayout(line);
}
