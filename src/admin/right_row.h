#pragma once

#include <QFrame>

class QLabel;
class ToggleSwitch;

// One switch row of the rights panel: a framed box with a folder icon (a section or single right, and the
// login row) or an indented sub-right with a small arrow and a smaller switch. Its looks follow the value:
// tinted and framed in the accent colour while on.
class RightRow : public QFrame
{
    Q_OBJECT

public:
    RightRow(bool sub, const QString &title, const QString &hint, QWidget *parent);

    // The value, whether it can be switched, and a note shown in place of the hint (empty: the hint).
    void setState(bool value, bool enabled, const QString &note);
    ToggleSwitch *toggle() const { return m_switch; }
    QString shownHint() const;

signals:
    void switched(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_sub;
    bool m_on = false;
    QString m_hint;
    QLabel *m_title;
    QLabel *m_note;
    ToggleSwitch *m_switch;
};

// The block under a section that holds its sub-rows, behind a thin vertical line.
class SubRowsBlock : public QWidget
{
    Q_OBJECT

public:
    explicit SubRowsBlock(QWidget *parent);
    void addRow(QWidget *row);

protected:
    void paintEvent(QPaintEvent *event) override;
};
