#include "shared/chat/message_bubble.h"

#include "core/ui/elided_label.h"
#include "core/ui/plain_text.h"
#include "core/ui/q_avatar.h"
#include "core/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// By a style sheet of its own, which wins over any the chat sets on its labels.
void colour(QLabel *label, const QColor &color)
{
    if (color.isValid())
        label->setStyleSheet(u"color: %1;"_s.arg(Theme::css(color)));
}

QLabel *label(const QString &text, const QFont &font, const QColor &color, const QString &name,
              QWidget *parent)
{
    QLabel *label = plainLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    colour(label, color);
    return label;
}

} // namespace

MessageBubble::MessageBubble(const Look &look, const Content &content, Actions actions, QWidget *parent)
    : MessageRow(std::move(actions), parent)
{
    setObjectName(look.name);
    auto *avatar = new QAvatar(content.authorEmail, content.authorName, look.avatarPx, true, this);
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
    if (content.edited) {
        QFont italic = look.timeFont;
        italic.setItalic(true);
        header->addWidget(label(u"изменено"_s, italic, look.timeColor, u"edited"_s, this));
    }
    if (!look.nameElided)
        header->addStretch();
    column->addLayout(header);
    if (content.quote)
        column->addWidget(content.quote);
    if (!content.text.isEmpty()) {
        QLabel *text = label(content.text, look.textFont, look.textColor, look.textName, this);
        text->setWordWrap(true);
        text->setTextInteractionFlags(look.textFlags);
        text->setContextMenuPolicy(look.textMenu);
        if (!look.textStyle.isEmpty())
            text->setStyleSheet(look.textStyle);
        column->addWidget(text);
    }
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
