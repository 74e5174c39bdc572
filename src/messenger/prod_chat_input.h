#pragma once

#include <QWidget>

class Spinner;
class ChatInput;
class QToolButton;

// The row under the discussion: the paper clip, the field with its emoji button and the send button.
class ProdChatInput : public QWidget
{
    Q_OBJECT

public:
    explicit ProdChatInput(QWidget *parent = nullptr);

    ChatInput *field() const { return m_field; }
    QString text() const;
    void clear();
    // While a send or an upload runs both buttons are off and the send button turns.
    void setSending(bool sending);

Q_SIGNALS:
    void sendRequested();
    void attachRequested();

private:
    ChatInput *m_field;
    QToolButton *m_attach;
    QToolButton *m_send;
    Spinner *m_spinner;
};
