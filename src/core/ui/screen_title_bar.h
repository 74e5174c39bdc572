#pragma once

#include <QWidget>

// The title bar of a full-window screen: the back arrow of the navigation stack, the title and, at the right
// end, the notification bell.
class ScreenTitleBar : public QWidget
{
    Q_OBJECT

public:
    ScreenTitleBar(const QString &title, QWidget *parent);
};
