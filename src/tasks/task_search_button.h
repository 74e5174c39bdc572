#pragma once

#include <QPushButton>

#include <functional>

class QColor;
class QPixmap;

// The magnifier of the task search, drawn in the given colour.
QPixmap taskSearchPixmap(const QColor &color, int size);

// The header button "Поиск" that opens and closes a list's search panel. Highlighted while the panel is open
// or a criterion is filled; a red badge shows how many criteria are filled.
class TaskSearchButton : public QPushButton
{
    Q_OBJECT

public:
    TaskSearchButton(bool open, int count, std::function<void()> onTap, QWidget *parent = nullptr);

    void setOpen(bool open);
    void setCount(int count);

    // The badge's text; empty when no badge shows.
    QString badgeText() const { return m_count > 0 ? QString::number(m_count) : QString(); }

    struct TestSeam; // defined by the tests alone

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool isHighlighted() const { return m_open || m_count >= 1; }
    void restyle();

    bool m_open = false;
    int m_count = 0;
};
