#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

// A rounded card of the cash screens' lists, framed in the given colour.
class CashCard : public QWidget
{
public:
    explicit CashCard(QWidget *parent = nullptr, const QColor &border = QColor());

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_border;
};

// A part of a card that acts on a click anywhere inside it.
class CashClickArea : public QWidget
{
public:
    CashClickArea(std::function<void()> onClick, QWidget *parent);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onClick;
};
