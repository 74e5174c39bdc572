#pragma once

#include <QFrame>

#include <functional>

// A frame whose whole area is one click target (a card, a row, a heading that opens or folds as a whole): a
// left click released inside it runs the action, with the pointing hand over it. With an action it is a stop
// of Tab as well, shows its focus with the ring, and Enter or Space runs the action as the click does.
// Without an action it is inert: its clicks do not reach the frames it stands in. Any other release goes on
// to the widgets below.
class ClickFrame : public QFrame
{
public:
    explicit ClickFrame(std::function<void()> onClick, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onClick;
};
