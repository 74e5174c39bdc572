#include "core/ui/app_bell.h"

#include <QWidget>

QWidget *appBell(QWidget *context)
{
    auto *bell = new QWidget(context);
    bell->setFixedSize(0, 0);
    return bell;
}
