#pragma once

#include <QWidget>

// The title bar of a full-window screen: the back arrow of the navigation stack, the title and, at the right
// end, the notification bell.
class ScreenTitleBar : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        bool bell = true;
        bool elide = false; // one line cut with an ellipsis, for titles that come from the server
    };

    ScreenTitleBar(const QString &title, QWidget *parent) : ScreenTitleBar(title, parent, Options{}) {}
    ScreenTitleBar(const QString &title, QWidget *parent, Options options);
};
