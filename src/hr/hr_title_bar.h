#pragma once

#include <QString>

class QWidget;

// The title bar of an HR screen: the way back, the title and the notification bell at the right end.
QWidget *hrTitleBar(QWidget *screen, const QString &title);
