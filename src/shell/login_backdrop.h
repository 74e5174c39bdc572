#pragma once

#include <QWidget>

// The window's first frame at the start: the login screen's background (its page colour and, on a wide
// window, the brand panel's gradient and grid where the login puts them) without any text, so that no font
// is loaded and no picture read before the window is on screen. The login screen takes its place right after
// that frame.
class LoginBackdrop : public QWidget
{
    Q_OBJECT

public:
    explicit LoginBackdrop(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
