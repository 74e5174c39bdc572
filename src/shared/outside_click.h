#pragma once

class QDialog;
class QWidget;

// Shows a dialog over the window of `context`, which a dark layer covers, and rejects the dialog when that
// layer is clicked. Unlike a popup it keeps working while dialogs of its own (a question, the date picker)
// stand over it; a dialog that must not close at some moment refuses in its reject().
void openClosingOnOutsideClick(QDialog *dialog, QWidget *context);
