#pragma once

class QWidget;

// Scrolls every scroll area around `widget` so that it is in sight. Called when a form shows a message (a
// refused save) that may sit below the visible part of a long scrolled dialog, where the person would see
// nothing happen. Layouts still pending are settled first, so a message shown just now is found in its place.
void bringIntoView(QWidget *widget);
