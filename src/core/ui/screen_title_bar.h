#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

// The title bar of a full-window screen: the back arrow of the navigation stack, the title, the screen's own
// controls and, at the right end, the notification bell (left out by the screens that are the bell's own
// list).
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

    // Adds a control at the right end, after those added before and before the bell.
    void addControl(QWidget *control);
    // For screens whose title names what their first answer brings.
    void setTitle(const QString &title);

private:
    QHBoxLayout *m_row;
    QLabel *m_caption;
    int m_controls = 0;
    QWidget *m_bell = nullptr;
    QWidget *m_lastStop = nullptr; // the back arrow or the control added last, in the order of Tab
};
