#pragma once

class CardDialog;
class QWidget;

// Shows a dialog over the window of `context`, whose shade rejects the dialog when it is clicked. Unlike a
// popup it keeps working while dialogs of its own (a question, the date picker) stand over it; a dialog that
// must not close at some moment refuses in its reject().
void openClosingOnOutsideClick(CardDialog *dialog, QWidget *context);
