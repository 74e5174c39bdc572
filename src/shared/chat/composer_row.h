#pragma once

#include "shared/chat/chat_input.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QMargins>
#include <QPoint>
#include <QSize>
#include <QWidget>

#include <optional>

class Spinner;
class QToolButton;

// The row under a chat's messages: the paper clip, the text field with its emoji button, the voice button
// and the send button. Each chat gives the look it keeps; the row tells what the person did (Enter or the
// send button, the clip, its right click, the microphone, a paste) and the chat decides what follows.
class ComposerRow : public QWidget
{
    Q_OBJECT

public:
    // What a button does while a send runs.
    enum class WhileBusy { stays, off, hidden };

    struct Button
    {
        QString name;
        QIcon icon;
        QString tip;
        int iconPx = 0; // 0: the style's own size
        QSize fixed;    // a side left at 0 follows the icon
        QString style;  // a style sheet of its own
        WhileBusy whileBusy = WhileBusy::stays;
        std::optional<QIcon> busyIcon; // the icon while a send runs, when it differs
    };

    // Where a turning spinner stands while a send runs.
    enum class Spinner { none, overSend, insteadOfSend };

    struct Look
    {
        QMargins margins;
        int spacing = 6;
        Qt::Alignment buttons = Qt::AlignBottom; // where the buttons stand beside a field of several lines
        std::optional<Button> attach;
        ChatInput::Options input;
        QString inputName;
        QString hint;
        std::optional<QFont> font;
        QString inputStyle;
        QString frame;   // a style sheet: the field and the emoji button stand in a frame ("inputField")
        int emojiPx = 0; // 0: no emoji button
        QIcon emojiIcon;
        QPoint emojiInset; // the emoji button's distance from the field's lower right corner
        std::optional<Button> mic;
        Button send;
        Spinner spinner = Spinner::none;
        int spinnerPx = 16;
        QColor spinnerColor;
    };

    explicit ComposerRow(Look look, QWidget *parent = nullptr);

    ChatInput *field() const { return m_field; }
    QString text() const;
    void clear();
    void setHint(const QString &hint);
    void setBusy(bool busy);
    bool busy() const { return m_busy; }
    // A chat that may not take files now hides the clip without leaving its room.
    void setAttachAllowed(bool allowed);

Q_SIGNALS:
    void sendRequested();
    void attachRequested();
    void attachMenuRequested();
    void micRequested();
    void pasteRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *button(const Button &look);
    void refresh();
    void placeEmoji();

    Look m_look;
    bool m_busy = false;
    bool m_attachAllowed = true;
    ChatInput *m_field = nullptr;
    QWidget *m_emoji = nullptr;
    QToolButton *m_attach = nullptr;
    QToolButton *m_mic = nullptr;
    QToolButton *m_send = nullptr;
    ::Spinner *m_spinner = nullptr;
};
