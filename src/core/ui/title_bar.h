#pragma once

#include <QWidget>

class QHBoxLayout;

// The bar at the top of a full-window screen: a back arrow that closes the screen, its title, and the
// screen's actions at the right end.
class TitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit TitleBar(const QString &title, QWidget *parent = nullptr);

    // Adds a control at the right end, after those added before.
    void addControl(QWidget *action);

private:
    QHBoxLayout *m_row;
};
