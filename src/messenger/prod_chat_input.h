#pragma once

#include <QTextEdit>
#include <QWidget>

class BusySpinner;
class QToolButton;

// The discussion's text field: one to four lines, growing with its text. Enter sends; Shift+Enter and the
// keypad's Enter make a new line.
class ProdChatField : public QTextEdit
{
    Q_OBJECT

public:
    static constexpr int kMaxLines = 4;

    explicit ProdChatField(QWidget *parent = nullptr);

Q_SIGNALS:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();
};

// The row under the discussion: the paper clip, the field with its emoji button and the send button.
class ProdChatInput : public QWidget
{
    Q_OBJECT

public:
    explicit ProdChatInput(QWidget *parent = nullptr);

    ProdChatField *field() const { return m_field; }
    QString text() const;
    void clear();
    // While a send or an upload runs both buttons are off and the send button turns.
    void setSending(bool sending);

Q_SIGNALS:
    void sendRequested();
    void attachRequested();

private:
    ProdChatField *m_field;
    QToolButton *m_attach;
    QToolButton *m_send;
    BusySpinner *m_spinner;
};
