#pragma once

#include <QString>

class QWidget;

// How a screen words a read that failed, by what happened: `answered` when the server answered with an error
// (or with something that does not read) rather than not at all. Only a read that brought no answer asks the
// user to check the connection.

// The words of a list whose load failed while it holds nothing.
QString failedListText(bool answered = false);
// The short note of a list whose last load failed while it keeps what it showed: no connection, or an error
// the server answered with.
QString failedListNote(bool answered);
// The words of a form whose lists to choose from failed to read (ChoicesFailedLine shows them).
QString failedChoicesText(bool answered);
// The passing message of a refresh that failed while the screen keeps what it showed.
QString failedRefreshText(bool answered);
// Says failedRefreshText over the screen, in the floating bar that replaces any message still showing.
void showRefreshFailed(QWidget *screen, bool answered);
