#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QLineEdit;

// The one-line input of the launch forms: the label floats above the text and turns red with the border
// while the field has the focus. A digits-only field keeps only 0-9 of whatever is typed or pasted.
class ProdField : public QFrame
{
    Q_OBJECT

public:
    struct Options
    {
        bool digitsOnly = false;
        bool compact = false;
        bool readOnly = false;
    };

    ProdField(const QString &label, Options options, QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    QString text() const;
    void setText(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keepDigits(const QString &typed);
    void restyle();

    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    Options m_options;
};
