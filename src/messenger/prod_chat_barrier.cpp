/*
 * Covers a window with a dimmed layer, slides the discussion panel in over it and lets a coroutine
 * wait until the layer is gone. The animation and the window's resize events both end in place(),
 * which works out the geometry anew from the window's size and the slide's progress. The panel is
 * the barrier's child, so closing deletes the barrier, the panel goes with it, and the destroyed
 * signal wakes the waiting caller.
 */
#include "messenger/prod_chat_barrier.h"

#include "messenger/prod_chat.h"
#include "shared/chat/chat_input.h"
#include "shared/chat/composer_row.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>

#include <coroutine>

namespace {

constexpr int kBarrierAlpha = 107; // 42 % black

// Awaits the end of an object. The waiting caller goes on from the event loop, not from inside the object's
// destruction.
class Gone
{
public:
    explicit Gone(QObject *object) : m_object(object) {}
    // An object that has already gone counts as ready, so the caller goes straight on instead of
    // waiting for a signal that can no longer come.
    bool await_ready() const noexcept { return !m_object; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        QObject::connect(
            m_object, &QObject::destroyed, QCoreApplication::instance(),
            [waiting] {
                // Queued, because destroyed is emitted while the object is still being torn down.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
            },
            Qt::SingleShotConnection);
    }
    void await_resume() const noexcept {}

private:
    QPointer<QObject> m_object;
};

} // namespace

ProdChatBarrier::ProdChatBarrier(ProdChatDialog *panel, QWidget *window)
    : QWidget(window), m_panel(panel), m_slide(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("prodChatBarrier"));
    // Reparenting hides a widget, hence the separate m_panel->show() below.
    m_panel->setParent(this);
    window->installEventFilter(this);
    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shown = value.toReal();
        place();
    });
    // Placed before it is shown: m_shown is still 0, so the panel starts just outside the right
    // edge.
    place();
    show();
    raise();
    m_panel->show();
    m_slide->start();
}

void ProdChatBarrier::place()
{
    const QWidget *window = parentWidget();
    setGeometry(window->rect());
    const int width = ProdChatDialog::panelWidth(window->width());
    // With a 1000 px window and a 420 px panel, x goes from 1000 at 0 through 790 at 0.5 to 580 at
    // 1.
    const int x = window->width() - int(std::lround(width * m_shown));
    m_panel->setGeometry(x, 0, width, window->height());
}

bool ProdChatBarrier::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void ProdChatBarrier::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, kBarrierAlpha));
}

void ProdChatBarrier::mousePressEvent(QMouseEvent *event)
{
    // The screen below is out of reach while the panel is open; the barrier does not close it either.
    event->accept();
}

void ProdChatBarrier::wheelEvent(QWheelEvent *event)
{
    // An ignored wheel event would travel on to the parent window and scroll what lies below.
    event->accept();
}

QCoro::Task<> showProdChatPanel(QWidget *context, QString subtitle, qint64 taskId, QString title,
                                QString actorEmail, qint64 taskNum)
{
    QWidget *window = context ? context->window() : nullptr;
    if (!window)
        co_return;
    auto *panel = new ProdChatDialog(taskId, taskNum, title, subtitle, actorEmail);
    QPointer barrier = new ProdChatBarrier(panel, window);
    // Deleted later, since the signal comes from the panel, which dies with the barrier.
    QObject::connect(panel, &ProdChatDialog::closeRequested, barrier, &QObject::deleteLater);
    panel->input()->field()->setFocus();
    // Ends with the close, and also when the window goes away with the panel on it.
    co_await Gone(barrier.data());
}

ProdChatDialog *openProdChatPanel(QWidget *window)
{
    const auto *barrier = window ? window->findChild<ProdChatBarrier *>() : nullptr;
    return barrier ? barrier->panel() : nullptr;
}
