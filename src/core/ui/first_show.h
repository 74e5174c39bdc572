#pragma once

#include <functional>

class QWidget;

// Calls `start` once, when `widget` is shown for the first time: a screen asks the server only once it is on
// screen, so one that is built and dropped unseen costs no request.
void onFirstShow(QWidget *widget, std::function<void()> start);

// Calls `start` once, when the shown window `window` is first exposed on screen (at once when it already is,
// or when it was never shown): work its first frame does not need waits until the user sees the window.
void onFirstExpose(QWidget *window, std::function<void()> start);
