#pragma once

#include <QString>

#include <chrono>

class QWidget;

// The HR screens' own messages: a plain bar (no icon) along the bottom of the window, on the dark panel
// colour, waiting behind a bar that is still shown.
void hrSnack(QWidget *context, const QString &text,
             std::chrono::milliseconds duration = std::chrono::milliseconds(4000));
