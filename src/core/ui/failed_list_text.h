#pragma once

#include "core/net/result.h"

#include <QString>

class QWidget;

// How a screen words a read that failed, by what happened: the server answered with an error, it sent an
// answer that could not be read, or no answer came. Only a read that brought no answer asks the user to check
// the connection, and an answer that did not read is never said as a refusal.

// The words of a list whose load failed while it holds nothing.
QString failedListText(Api::FailureKind kind = Api::FailureKind::NoAnswer);
// The short note of a list whose last load failed while it keeps what it showed.
QString failedListNote(Api::FailureKind kind);
// The heading of a page whose first read failed, where the page words the rest itself.
QString failedReadTitle(Api::FailureKind kind);
// The words of a form whose lists to choose from failed to read (ChoicesFailedLine shows them).
QString failedChoicesText(Api::FailureKind kind);
// The passing message of a refresh that failed while the screen keeps what it showed.
QString failedRefreshText(Api::FailureKind kind);
// Says failedRefreshText over the screen, in the floating bar that replaces any message still showing.
void showRefreshFailed(QWidget *screen, Api::FailureKind kind);
