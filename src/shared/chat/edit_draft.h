#pragma once

#include <QString>

class QPlainTextEdit;

// The composer's side of editing a sent message: the input shows the message, the text typed before comes
// back when the edit is cancelled, and an edited text goes to the server only when it is not empty and
// differs from the message.
class EditDraft
{
public:
    enum class Step { refuseEmpty, unchanged, save };

    // The red toast of an edit emptied of its text.
    static QString emptyRefusal();
    // What a save of the (trimmed) text does to the message.
    static Step step(const QString &text, const QString &messageText);

    // The input shows the message, with the cursor at its end and the focus.
    void begin(QPlainTextEdit *input, const QString &messageText);
    void cancel(QPlainTextEdit *input);
    // A saved edit gives no typed text back.
    void saved() { m_typed.clear(); }

private:
    QString m_typed;
};
