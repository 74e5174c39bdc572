#pragma once

#include <QString>

class QWidget;

// The two short floating messages of the whole program: green for a success, red for a failure, shown for 3
// s. A new toast removes every message bar still showing or waiting, so toasts never queue.
class QToast
{
public:
    static void ok(QWidget *screen, const QString &message);
    static void err(QWidget *screen, const QString &message);
    // A success with figures to read (what an import took in): the green toast, staying until it is closed.
    static void counted(QWidget *screen, const QString &message);

private:
    static void show(QWidget *screen, const QString &message, bool success, bool untilClosed = false);
};
