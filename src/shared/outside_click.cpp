#include "shared/outside_click.h"

#include <QDialog>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace {

constexpr int kScrimAlpha = 110;

// The layer over the window behind the dialog.
class OutsideClickScrim : public QWidget
{
public:
    OutsideClickScrim(QWidget *window, QDialog *dialog) : QWidget(window), m_dialog(dialog)
    {
        setObjectName(QStringLiteral("outsideClickScrim"));
        setGeometry(window->rect());
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        if (m_dialog)
            m_dialog->reject();
    }
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, kScrimAlpha)); }

private:
    QPointer<QDialog> m_dialog;
};

} // namespace

void openClosingOnOutsideClick(QDialog *dialog, QWidget *context)
{
    QWidget *window = context ? context->window() : nullptr;
    if (window) {
        auto *scrim = new OutsideClickScrim(window, dialog);
        scrim->show();
        scrim->raise();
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
