/*
 * Shows a card dialog non-modally, centred on the caller's window or else on the screen, and ties
 * a press on its barrier to reject().
 */
#include "shared/outside_click.h"

#include "core/ui/card_dialog.h"
#include "core/ui/window_barrier.h"

#include <QScreen>

void openClosingOnOutsideClick(CardDialog *dialog, QWidget *context)
{
    QWidget *window = context ? context->window() : nullptr;
    dialog->setWindowModality(Qt::NonModal);
    dialog->adjustSize();
    const QRect area = window && window->isVisible() ? window->frameGeometry()
                       : dialog->screen()            ? dialog->screen()->availableGeometry()
                                                     : QRect();
    // Centring uses the frame's size, so adjustSize() has to come first.
    QRect frame = dialog->frameGeometry();
    frame.moveCenter(area.center());
    dialog->move(frame.topLeft());
    dialog->show();
    // The barrier is fetched after show(); a dialog that has none opens without the outside click.
    if (WindowBarrier *scrim = dialog->barrier()) {
        scrim->setObjectName(QStringLiteral("outsideClickScrim"));
        QObject::connect(scrim, &WindowBarrier::pressed, dialog, &QDialog::reject);
    }
    dialog->raise();
    dialog->activateWindow();
}
