#pragma once

#include <functional>

class QWidget;

// Calls `start` once, when `widget` is shown for the first time: a screen asks the server only once it is on
// screen, so one that is built and dropped unseen costs no request.
void onFirstShow(QWidget *widget, std::function<void()> start);
