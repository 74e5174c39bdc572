/*
 * Builds a fixed-size progress bar whose equal minimum and maximum select Qt's busy animation.
 */
#include "core/ui/busy_bar.h"

#include <QProgressBar>

namespace {
constexpr int kHeight = 4;
} // namespace

QProgressBar *busyBar(int width, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(width, kHeight);
    return bar;
}
