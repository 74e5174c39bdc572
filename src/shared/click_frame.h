#pragma once

#include <QFrame>

#include <functional>

// A frame that acts on a left click pressed and released on it, with the pointing hand over it: a card or a
// row that opens or folds as a whole. Without an action it is a plain frame.
class ClickFrame : public QFrame
{
public:
    explicit ClickFrame(std::function<void()> onClick, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onClick;
};
