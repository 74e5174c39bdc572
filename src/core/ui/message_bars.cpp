/*
 * Shows message bars at the bottom of a window, one at a time. MessageBars::of finds or makes the
 * window's host, and enqueue hands a bar over to the window and queues it. showNext takes the
 * first bar still alive, places it, shows it and starts the timer unless it stays until closed. A
 * timeout or a click on the close button leads to dropCurrent, which deletes the bar and calls
 * showNext again. The bar lays out and paints itself, but its size and position come from place(),
 * which runs again when the window is resized.
 */
#include "core/ui/message_bars.h"

#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/screen_message.h"
#include "core/ui/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kIconSize = 20;
constexpr auto kFloatingMaxWidth = 560;
constexpr auto kFloatingMargin = 24;
constexpr auto kCornerRadius = 11;
constexpr auto kHostName = "quilmo_message_bars";
// The room around a floating card for its shadow: the shadow falls 4 px down and fades out over 9 px.
constexpr int kShadowOffset = 4;
constexpr int kShadowBlur = 9;
// Left 9, top 5, right 9, bottom 13: the blur on every side, moved down by the offset. The
// outermost ring of paintShadow just fits, so the constants must change together.
constexpr QMargins kShadowRoom{kShadowBlur, kShadowBlur - kShadowOffset, kShadowBlur,
                               kShadowBlur + kShadowOffset};
constexpr int kShadowAlpha = 150;

// A soft shadow under a rounded card: rings from the blur's outer edge inwards, each a little darker.
void paintShadow(QPainter &painter, const QRectF &card, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF fallen = card.translated(0, kShadowOffset);
    // The rings overlap, so their alphas build up toward the card. Step 9 has t = 0.1 and an alpha
    // of 0.33, rounded to 0; step 1 has t = 0.9 and an alpha of 27.
    for (int step = kShadowBlur; step > 0; --step) {
        const qreal t = 1.0 - qreal(step) / (kShadowBlur + 1);
        painter.setBrush(QColor(0, 0, 0, qRound(kShadowAlpha * t * t / kShadowBlur * 2)));
        painter.drawRoundedRect(fallen.adjusted(-step, -step, step, step), radius + step, radius + step);
    }
    painter.restore();
}

// The round check of a success and the round exclamation mark of a failure.
class BarIcon : public QWidget
{
public:
    BarIcon(MessageBar::Icon icon, QWidget *parent) : QWidget(parent), m_icon(icon)
    {
        // The marks in paintEvent use fixed coordinates made for this 20 px square, so another
        // size needs them changed too.
        setFixedSize(kIconSize, kIconSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = m_icon == MessageBar::Icon::Check ? Theme::kSuccess : Theme::kAccent;
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(rect().adjusted(1, 1, -1, -1));
        p.setPen(QPen(Theme::kSurface, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        if (m_icon == MessageBar::Icon::Check) {
            p.drawPolyline(QPolygonF{{5.5, 10.5}, {8.8, 13.6}, {14.5, 7.2}});
        } else {
            p.drawLine(QPointF(10, 5.5), QPointF(10, 11));
            p.drawPoint(QPointF(10, 14.5));
        }
    }

private:
    MessageBar::Icon m_icon;
};

} // namespace

MessageBar::MessageBar(const QString &message, Icon icon, Placement placement, QWidget *parent)
    : QFrame(parent), m_message(message), m_placement(placement)
{
    setObjectName(u"messageBar"_s);
    m_border = Theme::kBorder;
    // These add to the layout's own margins, as a layout works inside the contents rect: the
    // content of a floating bar starts 9 + 16 = 25 px from its left edge.
    if (placement == Placement::Floating)
        setContentsMargins(kShadowRoom);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    if (icon != Icon::None)
        layout->addWidget(new BarIcon(icon, this), 0, Qt::AlignTop);
    m_label = plainLabel(message, this);
    // Wrapping makes the bar's height depend on its width, which place() relies on when it asks
    // for heightForWidth.
    m_label->setWordWrap(true);
    m_label->setFont(Theme::bodyFont(14, QFont::Medium));
    setTextColor(Theme::kText);
    layout->addWidget(m_label, 1);
}

void MessageBar::addCloseButton()
{
    auto *close = new QToolButton(this);
    close->setObjectName(u"closeMessage"_s);
    close->setText(u"×"_s);
    close->setToolTip(u"Закрыть"_s);
    close->setAccessibleName(u"Закрыть"_s);
    close->setAutoRaise(true);
    close->setFont(Theme::bodyFont(18));
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, &MessageBar::closeClicked);
    // The cast holds because the constructor installs a QHBoxLayout; added last, the button lands
    // to the right of the stretching label.
    static_cast<QHBoxLayout *>(layout())->addWidget(close, 0, Qt::AlignTop);
}

void MessageBar::setBorderColor(const QColor &color)
{
    m_border = color;
    update();
}

QRect MessageBar::cardRect() const
{
    return m_placement == Placement::Floating ? rect().marginsRemoved(kShadowRoom) : rect();
}

void MessageBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool floating = m_placement == Placement::Floating;
    if (floating)
        paintShadow(painter, cardRect(), kCornerRadius);
    Theme::paintCard(painter, cardRect(), floating ? kCornerRadius : 0, m_border);
}

// The leading :: is needed: without it the name would find this member instead of the free
// function.
void MessageBar::setTextColor(const QColor &color)
{
    ::setTextColor(m_label, color);
}

MessageBars::MessageBars(QWidget *window) : QObject(window), m_window(window)
{
    // The name is what of() searches for; without it each call would make another host for the
    // same window.
    setObjectName(QString::fromLatin1(kHostName));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &MessageBars::dropCurrent);
    window->installEventFilter(this);
}

MessageBars &MessageBars::of(QWidget *widget)
{
    QWidget *window = widget->window();
    // Direct children only: a dialog that is a child of this window may have a host of its own.
    if (auto *existing =
            window->findChild<MessageBars *>(QString::fromLatin1(kHostName), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new MessageBars(window);
}

void MessageBars::replaceAll(MessageBar *bar, std::chrono::milliseconds duration)
{
    for (auto &[queued, _] : m_queue) {
        if (queued)
            queued->deleteLater();
    }
    m_queue.clear();
    if (m_current) {
        m_current->hide();
        m_current->deleteLater();
        // Cleared by hand, since deleteLater leaves the pointer set until the event loop runs, and
        // enqueue shows the new bar at once only when there is no current one.
        m_current = nullptr;
    }
    // A bar that stays until closed does not restart the timer, so the old bar's timeout would
    // otherwise drop it.
    m_timer.stop();
    enqueue(bar, duration);
}

void MessageBars::enqueue(MessageBar *bar, std::chrono::milliseconds duration)
{
    bar->setParent(m_window);
    bar->hide();
    // The check keeps a click from a bar that is no longer current from dropping the one that took
    // its place.
    connect(bar, &MessageBar::closeClicked, this, [this, bar] {
        if (m_current == bar)
            dropCurrent();
    });
    m_queue.emplace_back(bar, duration);
    if (!m_current)
        showNext();
}

void MessageBars::showNext()
{
    while (!m_queue.empty() && !m_current) {
        auto [bar, duration] = m_queue.front();
        m_queue.pop_front();
        // A bar deleted elsewhere while it waited has left a null pointer and is passed over.
        if (!bar)
            continue;
        // Set before place(), which works on m_current; the bar then has its size and position
        // before it is first seen.
        m_current = bar;
        place();
        bar->show();
        bar->raise();
        if (duration != MessageTime::kUntilClosed)
            m_timer.start(duration);
    }
}

void MessageBars::dropCurrent()
{
    m_timer.stop();
    if (m_current) {
        m_current->hide();
        m_current->deleteLater();
    }
    m_current = nullptr;
    showNext();
}

void MessageBars::place()
{
    if (!m_current)
        return;
    const bool floating = m_current->placement() == MessageBar::Placement::Floating;
    const QMargins shadow = floating ? kShadowRoom : QMargins();
    // In a window 1000 px wide the card is min(952, 560) = 560 and the bar 578 with its shadow
    // room; in one 400 px wide they are 352 and 370. The floor of 120 below holds for very narrow
    // windows.
    const int card =
        floating ? qMin(m_window->width() - 2 * kFloatingMargin, kFloatingMaxWidth) : m_window->width();
    m_current->setFixedWidth(qMax(card, 120) + shadow.left() + shadow.right());
    // Asked only after the width is fixed, because a wrapped message needs more height in a
    // narrower bar.
    const int height = m_current->hasHeightForWidth() ? m_current->heightForWidth(m_current->width())
                                                      : m_current->sizeHint().height();
    m_current->setFixedHeight(height);
    // The card, not its shadow, stands the floating margin above the bottom edge.
    const int x = (m_window->width() - m_current->width()) / 2;
    // For a floating bar 70 px high in a window of 800, y = 800 - 70 + 13 - 24 = 719, so the card
    // ends at 719 + 70 - 13 = 776, 24 above the edge.
    const int y = m_window->height() - height + shadow.bottom() - (floating ? kFloatingMargin : 0);
    m_current->move(x, y);
}

bool MessageBars::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        place();
    // The resize is only observed: the base class returns false, so the window still handles it.
    return QObject::eventFilter(watched, event);
}
