#pragma once

class QWidget;

// The notification bell that every screen's title bar places at its right end, created as a child of
// `context`. Until the bell is built it is a widget of no size.
QWidget *appBell(QWidget *context);
