#pragma once

#include <QString>

class QLineEdit;

// The input field the desk's small dialogs share, with its placeholder.
QLineEdit *deskDialogInput(const QString &placeholder, const QString &objectName);
