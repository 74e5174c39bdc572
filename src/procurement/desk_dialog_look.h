#pragma once

#include <QString>

class QDialog;
class QLineEdit;

// The look the desk's small dialogs share: a rounded frame on the surface colour and the same input fields.

// Names the dialog and draws its frame (the style sheet is keyed to the name).
void setDeskDialogFrame(QDialog *dialog, const QString &objectName);

// An input field of such a dialog, with its placeholder.
QLineEdit *deskDialogInput(const QString &placeholder, const QString &objectName);
