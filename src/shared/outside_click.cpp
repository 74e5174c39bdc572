#include "shared/outside_click.h"

#include "core/ui/window_barrier.h"

#include <QDialog>
#include <QScreen>

namespace {

constexpr int kScrimAlpha = 110;

} // namespace

void openClosingOnOutsideClick(QDialog *dialog, QWidget *context)
{
    QWidget *window = context ? context->window() : nullptr;
    if (window) {
        auto *scrim = new WindowBarrier(window, QColor(0, 0, 0, kScrimAlpha));
        scrim->setObjectName(QStringLiteral("outsideClickScrim"));
        QObject::connect(scrim, &WindowBarrier::pressed, dialog, &QDialog::reject);
        QObject::connect(dialog, &QDialog::finished, scrim, &QObject::deleteLater);
        QObject::connect(dialog, &QObject::destroyed, scrim, &QObject::deleteLater);
    }
    dialog->setWindowModality(Qt::NonModal);
    dialog->adjustSize();
    const QRect area = window && window->isVisible() ? window->frameGeometry()
                       : dialog->screen()            ? dialog->screen()->availableGeometry()
                                                     : QRect();
    QRect frame = dialog->frameGeometry();
    frame.moveCenter(area.center());
    dialog->move(frame.topLeft());
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
