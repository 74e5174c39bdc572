/*
 * Puts emoji into text fields and offers them in a popup grid. The grid is built once, in the
 * constructor, from chatEmoji. A click on a cell hands its emoji to m_onPick and closes the menu,
 * and the callback decides where the emoji goes. The insertEmoji overloads follow one caret rule,
 * the two document editors through a shared template.
 */
#include "shared/chat/emoji_picker.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QToolButton>
#include <QWidgetAction>

using namespace Qt::StringLiterals;

namespace {

constexpr int kEmojiColumns = 8;
constexpr int kEmojiPx = 21;

template <typename Field> void insertIntoDocument(Field *field, const QString &emoji)
{
    QTextCursor cursor = field->textCursor();
    // Position 0 without focus or selection counts as a field not yet used, so "abc" becomes "abc"
    // plus the emoji. A caret at 2 is kept even without focus.
    if (!field->hasFocus() && !cursor.hasSelection() && cursor.position() == 0)
        cursor.movePosition(QTextCursor::End);
    cursor.insertText(emoji);
    // textCursor() returned a copy, so the field's own caret moves behind the emoji only when the
    // copy is set back.
    field->setTextCursor(cursor);
}

} // namespace

// Split on single spaces, so each source line but the last must end in one; two in a row would
// give an empty cell.
const QStringList &chatEmoji()
{
    // clang-format off
    static const QStringList emoji = u"😀 😃 😄 😁 😆 😅 😂 🙂 🙃 😉 😊 😇 😍 😘 😋 😎 🤓 🧐 🤔 🤨 "
                                     u"😐 😏 😒 🙄 😬 😮 😯 😲 😳 🥺 😢 😭 😤 😠 😡 🤬 😱 😨 😰 😥 "
                                     u"👍 👎 👌 ✌️ 🤝 👏 🙌 🙏 💪 ✍️ ❤️ 🔥 ⭐ ✅ ❌ ⚠️ ❗ ❓ 💡 📌 "
                                     u"📎 📄 📊 📅 ⏰ 🚚 🏭 🔧 ⚙️ 💰"_s.split(u' ');
    // clang-format on
    return emoji;
}

void insertEmoji(QLineEdit *field, const QString &emoji)
{
    if (!field->hasFocus() && !field->hasSelectedText() && field->cursorPosition() == 0)
        field->end(false);
    field->insert(emoji);
}

void insertEmoji(QPlainTextEdit *field, const QString &emoji)
{
    insertIntoDocument(field, emoji);
}

void insertEmoji(QTextEdit *field, const QString &emoji)
{
    insertIntoDocument(field, emoji);
}

EmojiButton::EmojiButton(std::function<void(const QString &)> onPick, const QIcon &icon, int iconSize,
                         QWidget *parent)
    : QWidget(parent), m_onPick(std::move(onPick))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setIcon(icon);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setToolTip(u"Смайлы"_s);
    layout->addWidget(button);

    m_menu = new QMenu(this);
    auto *scroll = new QScrollArea;
    scroll->setFixedSize(320, 240);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_content = new QWidget;
    auto *grid = new QGridLayout(m_content);
    grid->setSpacing(2);
    QFont font = m_content->font();
    font.setPixelSize(kEmojiPx);
    const QStringList &all = chatEmoji();
    for (int i = 0; i < all.size(); ++i) {
        auto *cell = new QToolButton(m_content);
        cell->setAutoRaise(true);
        cell->setFont(font);
        cell->setText(all.at(i));
        cell->setFixedSize(34, 34);
        connect(cell, &QToolButton::clicked, this, [this, emoji = all.at(i)] {
            if (m_onPick)
                m_onPick(emoji);
            m_menu->close();
        });
        // Fills row by row: index 10 lands in row 1, column 2.
        grid->addWidget(cell, i / kEmojiColumns, i % kEmojiColumns);
    }
    scroll->setWidget(m_content);
    // Ownership runs down from the menu: it owns the action, the action the scroll area, and that
    // the grid.
    auto *action = new QWidgetAction(m_menu);
    action->setDefaultWidget(scroll);
    m_menu->addAction(action);
    // The offset of minus the menu's height opens it above the button, its lower edge at the
    // button's top.
    connect(button, &QToolButton::clicked, this,
            [this, button] { m_menu->popup(button->mapToGlobal(QPoint(0, -m_menu->sizeHint().height()))); });
}
