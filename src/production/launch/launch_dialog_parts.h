#pragma once

#include <QMargins>
#include <QString>

class QColor;
class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Pieces the launch dialogs share: the scrolling middle, the red main button and the footer.

// Adds to outer a frameless vertical scroll area on the card colour and answers the column inside it.
QVBoxLayout *launchScrollColumn(QVBoxLayout *outer, QWidget *dialog, const QString &contentName,
                                const QMargins &margins);
// The dialog's red main button (grey while disabled).
QPushButton *launchPrimaryButton(const QString &text, QWidget *parent);

// The footer added to outer: a wrapping note in noteColor on the left, then "Отмена" (rejects the dialog)
// and the main button.
struct LaunchFooter
{
    QLabel *note = nullptr;
    QPushButton *primary = nullptr;
};
LaunchFooter addLaunchFooter(QVBoxLayout *outer, QDialog *dialog, const QColor &noteColor,
                             const QString &noteName, const QString &primaryText, const QString &primaryName);
