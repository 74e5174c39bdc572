#pragma once

#include <QIcon>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTextEdit;

// The emoji a chat input offers, in their order.
const QStringList &chatEmoji();
// How every chat input takes a picked emoji: in place of the selection, at the caret, or at the end of a
// field that was never focused; the caret then stands after it.
void insertEmoji(QLineEdit *field, const QString &emoji);
void insertEmoji(QPlainTextEdit *field, const QString &emoji);
void insertEmoji(QTextEdit *field, const QString &emoji);

// The smiley button of a chat input: a popup of the emoji; the pick goes to onPick, never to a field.
class EmojiButton : public QWidget
{
    Q_OBJECT

public:
    EmojiButton(std::function<void(const QString &)> onPick, const QIcon &icon, int iconSize,
                QWidget *parent = nullptr);

    struct TestSeam; // defined by the tests alone

private:
    std::function<void(const QString &)> m_onPick;
    QMenu *m_menu = nullptr;
    QWidget *m_content = nullptr;
};
