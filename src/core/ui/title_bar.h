#pragma once

#include <QString>

class QWidget;

// The title bar of a full-window screen: the way back, the title and the notification bell at the right end.
QWidget *screenTitleBar(QWidget *screen, const QString &title);
