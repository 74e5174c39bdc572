#pragma once

#include <QPushButton>
#include <QWidget>

class QLineEdit;
class QToolButton;
class Spinner;

namespace LoginParts {

// One input field of the login form: filled with the surface colour, an icon at its start and a label that
// floats above the text when the field has focus or text (red while focused).
class Field : public QWidget
{
    Q_OBJECT

public:
    enum class Icon { Mail, Lock };

    Field(const QString &label, Icon icon, bool secret, QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    // For a secret field: whether the text shows as dots (the eye button toggles it).
    bool textHidden() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setTextHidden(bool hidden);

    QString m_label;
    Icon m_icon;
    QLineEdit *m_edit;
    QToolButton *m_eye = nullptr;
};

// The red "ВОЙТИ" button with an arrow; while busy it is disabled, grey, and shows a white progress ring.
class SubmitButton : public QPushButton
{
    Q_OBJECT

public:
    explicit SubmitButton(QWidget *parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_busy = false;
    Spinner *m_ring;
};

} // namespace LoginParts
