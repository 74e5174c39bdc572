#pragma once

class QString;
class QWidget;

// A top-level window comes back with the size, place and maximised state it had when it last closed (or the
// program quit), kept in the preferences under `key`. A place on a screen that is gone is brought onto one
// that exists. Called before the window is first shown.
void keepWindowPlace(QWidget *window, const QString &key);
