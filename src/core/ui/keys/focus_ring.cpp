#include "core/ui/keys/focus_ring.h"

#include "core/ui/theme.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace {

constexpr auto kOwnFocusLook = "ownFocusLook";
constexpr auto kCornerRadius = "focusRingCorner";
// The ring stands a pixel off the control's edge, so it reads as a ring on a button of the accent colour too.
constexpr int kRingWidth = 2;
constexpr int kRingGap = 1;
constexpr int kRingMargin = kRingWidth + kRingGap;
// The corner of the program's buttons and fields, for a control that names none.
constexpr qreal kControlRadius = 6;

// A key that moves the focus, or acts on the control in focus and may open a screen or close one: the
// control the focus lands on then shows its ring (a hub opened by Enter, its first tile).
bool isKeyboardWork(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

// The view of the innermost scroll area the control scrolls in: the ring is cut where the control scrolls
// out of it, and shows whole around a control that stands at its edge.
const QWidget *scrollViewOf(const QWidget *control)
{
    for (const QWidget *p = control->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget());
        if (area && area->viewport() == p)
            return p;
    }
    return nullptr;
}

// The ring in the accent, or in the text colour around a control filled with a colour close to the accent (a
// red action, a danger button, a green one): a ring of the button's own colour reads as a button grown by a
// few pixels, not as the focus. The fill is read from the control as drawn, whatever style sheet drew it.
QColor ringColour(QWidget *control)
{
    const QImage face = control->grab().toImage();
    if (face.isNull())
        return Theme::kAccent;
    // Inside the edge, off the corners and the text: the middle of the left and right borders' insides.
    const int y = face.height() / 2;
    QColor fill = Theme::kBackground;
    for (const int x : {3, face.width() - 4}) {
        const QColor pixel = face.pixelColor(std::clamp(x, 0, face.width() - 1), y);
        if (pixel.alpha() >= 128)
            fill = Theme::mix(Theme::kBackground, QColor(pixel.rgb()), pixel.alphaF());
    }
    constexpr double kRingContrast = 3;
    return Theme::contrast(Theme::kAccent, fill) >= kRingContrast ? Theme::kAccent : Theme::kText;
}

class Ring : public QWidget
{
public:
    Ring()
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // No panel's layout or keyboard order learns of the ring as of a child of its own.
        setAttribute(Qt::WA_NoChildEventsForParent);
        setFocusPolicy(Qt::NoFocus);
    }

    // Around `control`, its corners running parallel to the control's own.
    void surround(QWidget *control)
    {
        m_colour = ringColour(control);
        const QVariant corner = control->property(kCornerRadius);
        m_radius = (corner.isValid() ? corner.toReal() : kControlRadius) + kRingMargin - kRingWidth / 2.0;
        const QRect box(control->mapTo(parentWidget(), QPoint(0, 0)), control->size());
        const QRect ring = box.adjusted(-kRingMargin, -kRingMargin, kRingMargin, kRingMargin);
        setGeometry(ring);
        const QWidget *view = scrollViewOf(control);
        const QRect shown = view ? QRect(view->mapTo(parentWidget(), QPoint(0, 0)), view->size())
                                       .adjusted(-kRingMargin, -kRingMargin, kRingMargin, kRingMargin)
                                 : ring;
        if (shown.contains(ring))
            clearMask();
        else
            setMask(QRegion(shown.translated(-ring.topLeft()) & QRect(QPoint(0, 0), ring.size())));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_colour, kRingWidth));
        painter.setBrush(Qt::NoBrush);
        constexpr qreal half = kRingWidth / 2.0;
        const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
        const qreal radius = std::min(m_radius, box.height() / 2);
        painter.drawRoundedRect(box, radius, radius);
    }

private:
    qreal m_radius = kControlRadius;
    QColor m_colour = Theme::kAccent;
};

class FocusRing : public QObject
{
public:
    explicit FocusRing(QApplication &app) : QObject(&app)
    {
        app.installEventFilter(this);
        connect(&app, &QApplication::focusChanged, this, &FocusRing::follow);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (isKeyboardWork(*static_cast<QKeyEvent *>(event)))
                setKeyboard(true);
            break;
        case QEvent::FocusIn:
            // The window under the widget is told as well: the widget's own event is enough.
            if (watched->isWidgetType())
                takeReason(static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            setKeyboard(false);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (carries(watched))
                place();
            break;
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            if (carries(watched))
                follow();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A move of Tab is known by its key: Qt also moves the focus "by Tab" from a control that is hidden or a
    // screen that goes away, which no key did.
    void takeReason(Qt::FocusReason reason)
    {
        if (reason == Qt::ShortcutFocusReason)
            setKeyboard(true);
        else if (reason == Qt::MouseFocusReason)
            setKeyboard(false);
        else
            follow();
    }

    // Qt's own keyboard mark of a window follows the same switch, so the buttons the program's style draws
    // lose their focus edge at a click as the ring goes.
    void setKeyboard(bool on)
    {
        if (m_keyboard != on) {
            m_keyboard = on;
            if (QWidget *focus = QApplication::focusWidget()) {
                focus->window()->setAttribute(Qt::WA_KeyboardFocusChange, on);
                focus->update();
            }
        }
        follow();
    }

    // The control the ring is around, or one of the panels that carry it into place.
    bool carries(QObject *watched) const
    {
        if (!m_ring || !m_ring->isVisible() || !m_control || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        return w == m_control || w->isAncestorOf(m_control);
    }

    void follow()
    {
        QWidget *focus = QApplication::focusWidget();
        if (!m_keyboard || !focus || !focus->isVisible() || !ringsFocus(focus)) {
            m_control = nullptr;
            if (m_ring)
                m_ring->hide();
            return;
        }
        m_control = focus;
        if (!m_ring)
            m_ring = new Ring;
        if (m_ring->parentWidget() != focus->window())
            m_ring->setParent(focus->window());
        m_ring->surround(focus);
        m_ring->raise();
        m_ring->show();
    }

    void place()
    {
        if (m_ring->parentWidget() != m_control->window())
            follow();
        else
            m_ring->surround(m_control);
    }

    bool m_keyboard = false;
    QPointer<QWidget> m_control;
    QPointer<Ring> m_ring;
};

} // namespace

void installFocusRing(QApplication &app)
{
    new FocusRing(app);
}

bool ringsFocus(const QWidget *control)
{
    return !control->isWindow() && !control->property(kOwnFocusLook).toBool() &&
           !qobject_cast<const QLineEdit *>(control) && !qobject_cast<const QAbstractSpinBox *>(control) &&
           !qobject_cast<const QComboBox *>(control) && !qobject_cast<const QAbstractScrollArea *>(control);
}

void keepOwnFocusLook(QWidget *control)
{
    control->setProperty(kOwnFocusLook, true);
}

void setFocusRingCorner(QWidget *control, qreal radius)
{
    control->setProperty(kCornerRadius, radius);
}
