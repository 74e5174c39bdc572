#include "core/ui/message_bars.h"

#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kIconSize = 20;
constexpr auto kFloatingMaxWidth = 560;
constexpr auto kFloatingMargin = 24;
constexpr auto kCornerRadius = 11;
constexpr auto kHostName = "quilmo_message_bars";

// The round check of a success and the round exclamation mark of a failure.
class BarIcon : public QWidget
{
public:
    BarIcon(MessageBar::Icon icon, QWidget *parent) : QWidget(parent), m_icon(icon)
    {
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
    setBorderColor(Theme::kBorder);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    if (icon != Icon::None)
        layout->addWidget(new BarIcon(icon, this), 0, Qt::AlignTop);
    m_label = plainLabel(message, this);
    m_label->setWordWrap(true);
    m_label->setFont(Theme::bodyFont(14, QFont::Medium));
    setTextColor(Theme::kText);
    layout->addWidget(m_label, 1);
    if (placement == Placement::Floating) {
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(18);
        shadow->setOffset(0, 4);
        shadow->setColor(QColor(0, 0, 0, 150));
        setGraphicsEffect(shadow);
    }
}

void MessageBar::setBorderColor(const QColor &color)
{
    const QString radius = m_placement == Placement::Floating ? u"%1px"_s.arg(kCornerRadius) : u"0"_s;
    // By type, not by name: a screen may name its bar for its tests, and the bar keeps its frame.
    setStyleSheet(u"MessageBar { background: %1; border: 1px solid %2; border-radius: %3; }"_s.arg(
        Theme::css(Theme::kSurface), Theme::css(color), radius));
}

void MessageBar::setTextColor(const QColor &color)
{
    ::setTextColor(m_label, color);
}

MessageBars::MessageBars(QWidget *window) : QObject(window), m_window(window)
{
    setObjectName(QString::fromLatin1(kHostName));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_current)
            m_current->deleteLater();
        m_current = nullptr;
        showNext();
    });
    window->installEventFilter(this);
}

MessageBars &MessageBars::of(QWidget *widget)
{
    QWidget *window = widget->window();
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
        m_current = nullptr;
    }
    m_timer.stop();
    enqueue(bar, duration);
}

void MessageBars::enqueue(MessageBar *bar, std::chrono::milliseconds duration)
{
    bar->setParent(m_window);
    bar->hide();
    m_queue.emplace_back(bar, duration);
    if (!m_current)
        showNext();
}

void MessageBars::showNext()
{
    while (!m_queue.empty() && !m_current) {
        auto [bar, duration] = m_queue.front();
        m_queue.pop_front();
        if (!bar)
            continue;
        m_current = bar;
        place();
        bar->show();
        bar->raise();
        m_timer.start(duration);
    }
}

void MessageBars::place()
{
    if (!m_current)
        return;
    const bool floating = m_current->placement() == MessageBar::Placement::Floating;
    const int width =
        floating ? qMin(m_window->width() - 2 * kFloatingMargin, kFloatingMaxWidth) : m_window->width();
    m_current->setFixedWidth(qMax(width, 120));
    const int height = m_current->hasHeightForWidth() ? m_current->heightForWidth(m_current->width())
                                                      : m_current->sizeHint().height();
    m_current->setFixedHeight(height);
    const int x = (m_window->width() - m_current->width()) / 2;
    const int y = m_window->height() - height - (floating ? kFloatingMargin : 0);
    m_current->move(x, y);
}

bool MessageBars::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}
