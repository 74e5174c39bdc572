/*
 * An empty widget that only passes its parent to QWidget.
 */
#include "core/login_screen.h"

LoginScreen::LoginScreen(QWidget *parent) : QWidget(parent) {}
