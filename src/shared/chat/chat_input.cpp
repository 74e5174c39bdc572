#include "shared/chat/chat_input.h"

#include "shared/chat/clipboard_paste.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

ChatInput::ChatInput(Options options, QWidget *parent) : QPlainTextEdit(parent), m_options(options)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(0, 0, 0, options.roomBelow);
    connect(this, &QPlainTextEdit::textChanged, this, &ChatInput::fitHeight);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &ChatInput::fitHeight);
    fitHeight();
}

void ChatInput::putBack(const QString &text)
{
    if (text.isEmpty())
        return;
    if (document()->isEmpty()) {
        setPlainText(text);
        moveCursor(QTextCursor::End);
        return;
    }
    QTextCursor start(document());
    start.insertText(text + u'\n');
}

void ChatInput::keyPressEvent(QKeyEvent *event)
{
    if (isPasteShortcut(*event))
        Q_EMIT pastePressed();
    const bool keypad = event->key() == Qt::Key_Enter || event->modifiers().testFlag(Qt::KeypadModifier);
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (keypad && m_options.keypadEnter == KeypadEnter::newLine)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (event->modifiers().testFlag(Qt::ShiftModifier)) {
        // A plain line break, not the soft one Shift+Enter would give.
        textCursor().insertText(u"\n"_s);
        return;
    }
    // Taken here, so no line break is left behind in a field the send has just emptied.
    Q_EMIT sendPressed();
}

void ChatInput::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    fitHeight();
}

void ChatInput::fitHeight()
{
    // Counted in laid-out lines (wrapped ones included); a block not laid out yet counts as one line.
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && lines < m_options.maxLines;
         block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    if (m_options.hint == Hint::shownWhole && document()->isEmpty() && !placeholderText().isEmpty()) {
        const int width = viewport()->width() - int(document()->documentMargin() * 2);
        const QRect hint = fontMetrics().boundingRect(QRect(0, 0, std::max(1, width), 10'000),
                                                      Qt::TextWordWrap, placeholderText());
        lines = std::max(lines, int(std::ceil(double(hint.height()) / fontMetrics().lineSpacing())));
    }
    lines = std::clamp(lines, 1, m_options.maxLines);
    // The frame, border and padding around the text as they stand (a style sheet counts its padding there).
    const int frame = height() - viewport()->height() + 2 * int(document()->documentMargin());
    const int wanted = lines * fontMetrics().lineSpacing() + frame;
    if (height() != wanted) {
        setFixedHeight(wanted);
        // Changed within a layout pass (a resize), the new height may stop at a parent whose layout that pass
        // has not finished; every layout above the field is told again, so the row grows with the field.
        for (QWidget *above = parentWidget(); above && !above->isWindow(); above = above->parentWidget())
            above->updateGeometry();
    }
    // Only a text longer than the last line scrolls; below that a scroll bar would only eat the width.
    setVerticalScrollBarPolicy(lines < m_options.maxLines ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}
