/*
 * Turns a dialog into a frameless popup, centres it on the caller's window, or on the screen when
 * that window is absent or hidden, and opens it without waiting for the result.
 */
#include "shared/popup_dialog.h"

#include <QDialog>
#include <QScreen>

void openAsPopup(QDialog *dialog, QWidget *context)
{
    dialog->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    dialog->adjustSize();
    const auto *window = context ? context->window() : nullptr;
    const auto area = window && window->isVisible() ? window->frameGeometry()
                      : dialog->screen()            ? dialog->screen()->availableGeometry()
                                                    : QRect();
    auto frame = dialog->frameGeometry();
    frame.moveCenter(area.center());
    dialog->move(frame.topLeft());
    dialog->open();
}
