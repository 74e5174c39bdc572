#include "core/ui/card_dialog.h"

#include "core/ui/keys/first_stop.h"
#include "core/ui/second_click.h"
#include "core/ui/window_barrier.h"

#include <QKeyEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>

CardDialog::CardDialog(QWidget *parent, CardFrame frame)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_frame(std::move(frame))
{
    setAttribute(Qt::WA_TranslucentBackground);
    installEventFilter(this);
    QPalette surface = palette();
    surface.setColor(QPalette::Window, Theme::kSurface);
    setPalette(surface);
}

namespace {

// Later, not at once: the shade may be the very widget whose press is closing the dialog.
void dropBarrier(QPointer<WindowBarrier> &barrier)
{
    if (!barrier)
        return;
    barrier->hide();
    barrier->deleteLater();
    barrier = nullptr;
}

} // namespace

CardDialog::~CardDialog()
{
    dropBarrier(m_barrier);
}

void CardDialog::setBarrier(qreal opacity)
{
    m_barrierOpacity = opacity;
}

WindowBarrier *CardDialog::barrier() const
{
    return m_barrier;
}

void CardDialog::setVisible(bool visible)
{
    if (visible) {
        SecondClick::watch();
        // Qt makes every push button of a dialog an automatic default: the first one in the focus chain (a
        // mark chip, a tab) would take Enter from the fields, and any button that once had the focus keeps
        // it. Only the button named with setDefault answers Enter here.
        for (QPushButton *button : findChildren<QPushButton *>())
            button->setAutoDefault(false);
        // Qt gives the first focus to the first stop of the chain, often an icon of the card's head (print,
        // close): Enter or Space right away would act. A dialog that placed the focus itself keeps it.
        if (!isVisible() && !focusWidget())
            focusWhereOneWorks(this);
        QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
        if (window && window != m_over) {
            m_over = window;
            window->installEventFilter(this);
        }
        if (m_barrierOpacity > 0 && window && !m_barrier) {
            // Over another card the shade keeps to that card's rounded shape, not its see-through corners.
            const auto *card = qobject_cast<CardDialog *>(window);
            m_barrier = new WindowBarrier(window, QColor(0, 0, 0, qRound(255 * m_barrierOpacity)),
                                          card ? card->m_frame.radius : 0);
        }
    } else {
        dropBarrier(m_barrier);
        // A dialog closed by the first click of a double-click: the second must not act on the page behind.
        if (isVisible())
            SecondClick::passOver(this);
        if (m_over)
            m_over->removeEventFilter(this);
        m_over = nullptr;
    }
    QDialog::setVisible(visible);
}

bool CardDialog::eventFilter(QObject *watched, QEvent *event)
{
    const bool moved = event->type() == QEvent::Resize || event->type() == QEvent::Move;
    if (watched == m_over && isVisible()) {
        if (event->type() == QEvent::Resize)
            keepOver(QRect(m_over->geometry().topLeft(), static_cast<QResizeEvent *>(event)->oldSize()));
        else if (event->type() == QEvent::Move)
            keepOver(QRect(static_cast<QMoveEvent *>(event)->oldPos(), m_over->size()));
    } else if (watched == this && moved && isVisible() && m_over) {
        // A card that grows about its centre, or is placed by its opener, stays inside as well.
        keepInside();
    }
    return QDialog::eventFilter(watched, event);
}

// The window was at `before`: the card keeps its place over it in proportion (a centred card stays centred,
// one towards an edge stays towards it, one over a moved window moves with it), and is brought back inside
// the program's window where it fits.
void CardDialog::keepOver(const QRect &before)
{
    const QRect area = m_over->geometry();
    if (before.width() <= 0 || before.height() <= 0)
        return;
    QRect card = geometry();
    const QPoint off = card.center() - before.center();
    card.moveCenter(area.center() + QPoint(off.x() * area.width() / before.width(),
                                           off.y() * area.height() / before.height()));
    if (card.topLeft() != pos())
        move(card.topLeft());
    keepInside();
}

void CardDialog::keepInside()
{
    // The program's window: a picker over a small dialog may reach past that dialog, not past it.
    const QWidget *outer = m_over;
    while (outer->parentWidget())
        outer = outer->parentWidget()->window();
    const QRect room = outer->geometry();
    QRect card = geometry();
    // A card taller or wider than the window shrinks to it as far as its least size lets it: a form scrolls
    // its fields, and its buttons stay in view instead of below the window's edge.
    const QSize fitted = card.size().boundedTo(room.size()).expandedTo(minimumSize());
    if (fitted != card.size()) {
        card.setSize(fitted);
        resize(fitted);
    }
    card.moveRight(std::min(card.right(), room.right()));
    card.moveBottom(std::min(card.bottom(), room.bottom()));
    card.moveLeft(std::max(card.left(), room.left()));
    card.moveTop(std::max(card.top(), room.top()));
    if (card.topLeft() != pos())
        move(card.topLeft());
}

void CardDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Theme::paintCard(p, rect(), m_frame.radius, m_frame.border);
}

void CardDialog::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (!enter || !plain) {
        QDialog::keyPressEvent(event);
        return;
    }
    auto *focused = qobject_cast<QAbstractButton *>(focusWidget());
    const bool pressable = focused &&
                           (qobject_cast<QPushButton *>(focused) || qobject_cast<QToolButton *>(focused)) &&
                           focused->isEnabled() && focused->isVisible();
    // A command in focus takes Enter as it takes Space: the person moved to it, so Enter on "Отмена" cancels
    // and never sends the form from there.
    if (pressable && !focused->isCheckable()) {
        focused->click();
        return;
    }
    // Anywhere else (a field, a list, a mark chip chosen by Tab or one the focus fell to) Enter presses the
    // dialog's own action, even in a field another choice has just disabled. A disabled action takes Enter
    // and does nothing, so Enter never falls through to a mark.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        if (button->isDefault() && button->isVisible()) {
            if (button->isEnabled())
                button->click();
            return;
        }
    }
    // Without one (a question), Enter presses the button the person has moved to, as Space does.
    if (pressable)
        focused->click();
}
