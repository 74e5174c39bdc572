#pragma once

class QDialog;
class QWidget;

// Shows a dialog centred over the window of `context` as a popup: a click outside it or Escape closes it
// with a rejection, as the date picker and the export question behave.
void openAsPopup(QDialog *dialog, QWidget *context);
