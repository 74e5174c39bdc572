/*
 * Draws a box with a calendar mark, a label and a day, and reports clicks through two callbacks.
 * It does not change its own value on a click: the owner answers a callback by calling setValue.
 * That method keeps the value, the cross, the tooltip and the painting in step. The painted text
 * ends where the cross begins, so the cross must be placed before a repaint.
 */
#include "production/launch/project_import_date_field.h"

#include "core/ui/cell_paint.h"
#include "core/ui/cell_text.h"
#include "core/ui/keys/focus_ring.h"
#include "core/ui/keys/picker_keys.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "production/prod_stages.h"
#include "shared/line_icon.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr int kIconSize = 16;
constexpr int kClearSize = 20;

QPixmap calendarIcon(const QColor &color)
{
    return linePixmap(color, kIconSize, [](QPainter &p) {
        p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
        p.drawLine(QPointF(3.5, 10), QPointF(20.5, 10));
        p.drawLine(QPointF(8, 3), QPointF(8, 7));
        p.drawLine(QPointF(16, 3), QPointF(16, 7));
    });
}

QPixmap crossIcon(const QColor &color)
{
    return linePixmap(color, 14, [](QPainter &p) {
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    });
}

} // namespace

ProdDateField::ProdDateField(QString label, std::optional<QDateTime> value, std::function<void()> onPick,
                             std::function<void()> onClear, bool compact, QWidget *parent)
    : QWidget(parent), m_label(std::move(label)), m_value(std::move(value)), m_onPick(std::move(onPick)),
      m_onClear(std::move(onClear)), m_compact(compact)
{
    setCursor(Qt::PointingHandCursor);
    // The frame turns accent in focus.
    pickerKeys(this, [this] {
        if (m_onPick)
            m_onPick();
    });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_label);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(u"clearDate"_s);
    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setIcon(crossIcon(Theme::kTextSecondary));
    m_clear->setFixedSize(kClearSize, kClearSize);
    m_clear->setStyleSheet(u"QToolButton{border:none;background:transparent;}"_s);
    // The button takes its own left clicks, so clearing does not also ask for a day.
    connect(m_clear, &QToolButton::clicked, this, [this] {
        if (m_onClear)
            m_onClear();
    });
    // The value is already stored; this call sets the cross, its place and the tooltip to match.
    // It must come after m_clear is created, because setValue uses it.
    setValue(m_value);
}

void ProdDateField::setValue(const std::optional<QDateTime> &value)
{
    m_value = value;
    // The cross needs both a day to remove and a callback to tell, so a field built without
    // onClear can be set but shows no way to clear it.
    m_clear->setVisible(m_value.has_value() && bool(m_onClear));
    // A narrow box cuts its text; the whole of it stays a hover away.
    setToolTip(plainToolTip(text()));
    placeClear();
    update();
}

QString ProdDateField::text() const
{
    return m_value ? m_label + u": "_s + prodDmy(m_value) : m_label;
}

QSize ProdDateField::sizeHint() const
{
    QFont font = this->font();
    // The same pixel sizes as in paintEvent; change both together, or the height stops fitting the
    // painted text.
    font.setPixelSize(m_compact ? 12 : 14);
    const int height = QFontMetrics(font).height() + (m_compact ? 22 : 28);
    return {236, height};
}

QSize ProdDateField::minimumSizeHint() const
{
    return {80, sizeHint().height()};
}

void ProdDateField::placeClear()
{
    // At a width of 236 the cross stands at 236 - 20 - 8 = 208. Its place depends on the box's
    // size, hence the call from resizeEvent.
    m_clear->move(width() - kClearSize - 8, (height() - kClearSize) / 2);
}

void ProdDateField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeClear();
}

void ProdDateField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel pen on pixel centres, which keeps the straight edges
    // sharp under antialiasing.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(hasFocus() ? Theme::kAccent : Theme::kBorder, 1));
    painter.setBrush(Theme::kBackground);
    painter.drawRoundedRect(box, 8, 8);

    const int left = 12;
    const auto icon = calendarIcon(m_value ? Theme::kAccent : Theme::kTextSecondary);
    painter.drawPixmap(left, (height() - kIconSize) / 2, icon);

    QFont font = this->font();
    font.setPixelSize(m_compact ? 12 : 14);
    painter.setFont(font);
    painter.setPen(m_value ? Theme::kText : Theme::kTextSecondary);
    const int textLeft = left + kIconSize + 8;
    // isHidden tells whether the cross itself was hidden, even while the box is not on screen yet,
    // where isVisible would be false. At width 236 with the cross shown, the text runs from 36 to
    // 204.
    const int textRight = !m_clear->isHidden() ? m_clear->x() - 4 : width() - 12;
    const QRect textRect(textLeft, 0, std::max(0, textRight - textLeft), height());
    drawCellText(painter, textRect, Qt::AlignVCenter | Qt::AlignLeft,
                 shownText(QFontMetrics(font), textRect.width()));
}

QString ProdDateField::shownText(const QFontMetrics &metrics, int width) const
{
    // A narrow box cuts the label, never the day: the day is what the person chose and must read whole.
    if (!m_value)
        return cellText(metrics, m_label, width);
    const QString day = u": "_s + prodDmy(m_value);
    // With a width of 100 and a day part 70 wide, the label gets 30. If the room left is no wider
    // than an ellipsis, label and day are cut together as one text.
    const int room = width - metrics.horizontalAdvance(day);
    if (room <= metrics.horizontalAdvance(u"…"_s))
        return cellText(metrics, text(), width);
    return cellText(metrics, m_label, room) + day;
}

void ProdDateField::mouseReleaseEvent(QMouseEvent *event)
{
    // The button must be released inside the box, so dragging off it before letting go cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onPick)
        m_onPick();
}
