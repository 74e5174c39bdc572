#pragma once

#include <QString>

class QWidget;

// The two short floating messages of the whole program.
class QToast
{
public:
    static void ok(QWidget *screen, const QString &message);
    static void err(QWidget *screen, const QString &message);
};
