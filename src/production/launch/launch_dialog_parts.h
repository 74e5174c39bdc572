#pragma once

#include <QMargins>
#include <QString>

class QPushButton;
class QVBoxLayout;
class QWidget;

// Pieces the launch dialogs share: the scrolling middle and the red main button.

// Adds to outer a frameless vertical scroll area on the card colour and answers the column inside it.
QVBoxLayout *launchScrollColumn(QVBoxLayout *outer, QWidget *dialog, const QString &contentName,
                                const QMargins &margins);
// The dialog's red main button (grey while disabled).
QPushButton *launchPrimaryButton(const QString &text, QWidget *parent);
