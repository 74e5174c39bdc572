/*
 * Builds the strips shown above the task chat's input and the quote drawn inside a bubble. The
 * edit and reply strips share one captioned layout, while the selection strip is put together here
 * because it carries two text buttons. No state is kept between calls: a widget shows the values
 * it was built with, so a new count or text needs a new widget. What the user presses goes back to
 * the caller through the callbacks.
 */
#include "tasks/task_chat_bars.h"

#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "shared/chat/composer_bars.h"
#include "shared/task_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Caption over one elided line, with an icon before and a close button after.
QWidget *captionBar(const QString &name, TaskIcon icon, const QString &caption, const QString &line,
                    const QString &closeTip, std::function<void()> onCancel)
{
    const ComposerBarLook look{.frame = Theme::kBorder,
                               .margins = {10, 6, 6, 6},
                               .titleFont = Theme::bodyFont(12, QFont::Bold),
                               .titleColor = Theme::kAccent,
                               .lineFont = Theme::bodyFont(12),
                               .lineColor = Theme::kTextSecondary,
                               .closeIcon = taskIcon(TaskIcon::close, Theme::kTextSecondary, 14)};
    return composerBar(look, name, taskPixmap(icon, Theme::kAccent, 16), caption, line, closeTip,
                       std::move(onCancel));
}

} // namespace

QWidget *chatSelectBar(int count, std::function<void()> onCopy, std::function<void()> onCancel)
{
    // The count is fixed at build time, so the caller makes a new strip when the selection
    // changes.
    auto *strip = tintedStrip(u"chatSelectBar"_s, Theme::kAccent);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(10, 4, 6, 4);
    // Stretch 1 gives the caption the spare width, which keeps both buttons at the right edge.
    row->addWidget(styledLabel(u"Выбрано сообщений: "_s + QString::number(count), Theme::kText, 13, true,
                               strip, u"caption"_s),
                   1);
    auto *copy = new QPushButton(taskIcon(TaskIcon::copy, Theme::kAccent, 14), u"Копировать"_s, strip);
    copy->setObjectName(u"copy"_s);
    copy->setFlat(true);
    copy->setEnabled(count > 0);
    // The button is also the context object, so the connection and its copy of the callback end
    // with it. Calling an empty std::function throws, hence the test.
    QObject::connect(copy, &QPushButton::clicked, copy, [onCopy] {
        if (onCopy)
            onCopy();
    });
    auto *cancel = new QPushButton(u"Отмена"_s, strip);
    cancel->setObjectName(u"cancel"_s);
    cancel->setFlat(true);
    QObject::connect(cancel, &QPushButton::clicked, cancel, [onCancel] {
        if (onCancel)
            onCancel();
    });
    row->addWidget(copy);
    row->addWidget(cancel);
    return strip;
}

QWidget *chatEditBar(const QString &text, std::function<void()> onCancel)
{
    return captionBar(u"chatEditBar"_s, TaskIcon::pencil, u"Изменение сообщения"_s, text,
                      u"Отменить правку"_s, std::move(onCancel));
}

QWidget *chatReplyBar(const QString &name, const QString &line, std::function<void()> onCancel)
{
    const QString who = name.isEmpty() ? u"сообщение"_s : name;
    return captionBar(u"chatReplyBar"_s, TaskIcon::reply, u"Ответ: "_s + who, line, u"Отменить ответ"_s,
                      std::move(onCancel));
}

QWidget *chatQuoteInBubble(const QString &replyName, const QString &replyText)
{
    // One empty text is not enough to drop the quote: with a name alone, an empty text label still
    // follows it.
    if (replyName.isEmpty() && replyText.isEmpty())
        return nullptr;
    auto *quote = new QWidget;
    quote->setObjectName(u"chatQuote"_s);
    quote->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the border on the quote itself; a bare rule would reach the child
    // labels too.
    quote->setStyleSheet(u"#chatQuote { border-left: 2.5px solid %1; }"_s.arg(Theme::css(Theme::kAccent)));
    auto *column = new QVBoxLayout(quote);
    column->setContentsMargins(8, 2, 4, 2);
    column->setSpacing(1);
    if (!replyName.isEmpty())
        column->addWidget(styledLabel(replyName, Theme::kAccent, 11, true, quote, u"replyName"_s));
    // At most two lines: the quote only reminds of the message, the full one stands above in the list.
    auto *text = styledLabel(replyText, Theme::kTextSecondary, 12, false, quote, u"replyText"_s);
    text->setWordWrap(true);
    // With a line spacing of 15 px the cap is 2 * 15 + 2 = 32 px. Longer text is cut off there
    // without an ellipsis, as QLabel does not elide.
    text->setMaximumHeight(2 * text->fontMetrics().lineSpacing() + 2);
    column->addWidget(text);
    return quote;
}
