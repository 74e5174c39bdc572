#pragma once

#include <QPlainTextEdit>

// The text field of every chat's composer. It grows with its text from one line to maxLines and scrolls
// beyond them. Enter asks to send (sendPressed) and leaves the text to the chat; Shift+Enter makes a plain
// line break. A paste shortcut is announced (pastePressed), so a chat can take a picture from the clipboard,
// and then goes on to paste the clipboard's text as usual.
class ChatInput : public QPlainTextEdit
{
    Q_OBJECT

public:
    // What the numeric keypad's Enter does.
    enum class KeypadEnter { newLine, sends };
    // An empty field as tall as its hint needs (a narrow side panel wraps it), or always one line.
    enum class Hint { oneLine, shownWhole };

    struct Options
    {
        int maxLines = 4;
        KeypadEnter keypadEnter = KeypadEnter::newLine;
        Hint hint = Hint::oneLine;
        int roomBelow = 0; // px between the last line and the frame, beyond the text's own margin
    };

    explicit ChatInput(Options options, QWidget *parent = nullptr);

    // A text that did not go comes back: into the empty field with the cursor after it, or on a line of its
    // own before whatever was typed since, which stays as it is with the cursor where the typing was. A chat
    // takes its text out of the field when it sends, so the field is free for the next one meanwhile.
    void putBack(const QString &text);

Q_SIGNALS:
    void sendPressed();
    void pastePressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();

    Options m_options;
};
