#include "core/ui/painted_rows.h"

#include "core/ui/keys/enter_key.h"
#include "core/ui/keys/focus_ring.h"
#include "core/ui/keys/tap_keys.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

PaintedRows::PaintedRows(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    // The height follows the width: layouts ask heightForWidth for it. A fixed policy would make the hint's
    // height, measured at whatever width the widget had then, its minimum and its maximum.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // From the keyboard the arrows walk the zones a click acts on, and Enter or Space acts on the current
    // one; the zone shows its own ring. The keys are taken in keyPressEvent, not by a filter, so that a
    // subclass with keys of its own (a list of switches) answers them first.
    setFocusPolicy(Qt::TabFocus);
    setProperty(kOpensByKeyProperty, true);
    keepOwnFocusLook(this);
}

void PaintedRows::actOnKeyZone()
{
    const QList<Zone> zones = keyZones();
    if (m_keyZone < 0 || m_keyZone >= zones.size())
        return;
    // As a tap: the action may rebuild what holds this view.
    const std::function<void()> action = zones.at(m_keyZone).action;
    update();
    action();
}

QList<PaintedRows::Zone> PaintedRows::keyZones() const
{
    ensureLayout();
    QList<Zone> zones;
    layoutHeader(nullptr, &zones);
    for (qsizetype row = 0; row + 1 < m_tops.size(); ++row)
        layoutRow(int(row), QRectF(0, m_tops[row], width(), m_tops[row + 1] - m_tops[row]), nullptr, &zones);
    zones.removeIf([](const Zone &zone) { return !zone.action; });
    return zones;
}

void PaintedRows::focusInEvent(QFocusEvent *event)
{
    if (m_keyZone < 0 && !keyZones().isEmpty())
        m_keyZone = 0;
    update();
    QWidget::focusInEvent(event);
}

void PaintedRows::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

void PaintedRows::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((key == Qt::Key_Space && plain) || isPlainEnter(*event)) {
        // A held key acts once.
        if (!event->isAutoRepeat())
            actOnKeyZone();
        return;
    }
    const int step = key == Qt::Key_Up || key == Qt::Key_Left      ? -1
                     : key == Qt::Key_Down || key == Qt::Key_Right ? 1
                                                                   : 0;
    if (step == 0 || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    const qsizetype count = keyZones().size();
    if (count > 0)
        m_keyZone = int(std::clamp<qsizetype>(m_keyZone + step, 0, count - 1));
    update();
}

void PaintedRows::layoutHeader(QPainter *, QList<Zone> *) const {}

void PaintedRows::rowsChanged()
{
    m_layoutWidth = -1;
    m_measured.fill({});
    updateGeometry();
    update();
}

void PaintedRows::ensureLayout() const
{
    if (m_layoutWidth == width())
        return;
    m_layoutWidth = width();
    m_tops.clear();
    const int rows = rowCount();
    m_tops.reserve(rows + 1);
    qreal top = headerHeight();
    for (int i = 0; i < rows; ++i) {
        m_tops << top;
        top += rowHeight(i, width());
    }
    m_tops << top;
}

int PaintedRows::heightForWidth(int width) const
{
    for (const Measured &known : m_measured)
        if (known.width == width)
            return known.height;
    qreal bottom = headerHeight();
    if (width == this->width()) {
        // The rows are laid out at this width anyway: measured once for both.
        ensureLayout();
        bottom = m_tops.last();
    } else {
        for (int i = 0, rows = rowCount(); i < rows; ++i)
            bottom += rowHeight(i, width);
    }
    const int height = int(std::ceil(bottom));
    m_measured[m_nextMeasured] = {width, height};
    m_nextMeasured = (m_nextMeasured + 1) % m_measured.size();
    return height;
}

QSize PaintedRows::sizeHint() const
{
    if (testAttribute(Qt::WA_Resized))
        return {width(), heightForWidth(width())};
    // No layout has given the widget a width yet, only Qt's default for a child: rows measured at it would
    // only be thrown away.
    const int preferred = preferredWidth();
    return {preferred > 0 ? preferred : width(), int(std::ceil(headerHeight()))};
}

void PaintedRows::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ensureLayout();
}

void PaintedRows::paintEvent(QPaintEvent *event)
{
    ensureLayout();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect dirty = event->rect();
    if (dirty.top() < headerHeight())
        layoutHeader(&painter, nullptr);
    // Only the rows the exposed area crosses are painted.
    const auto first = std::upper_bound(m_tops.cbegin(), m_tops.cend(), qreal(dirty.top()));
    for (qsizetype i = std::max<qsizetype>(0, first - m_tops.cbegin() - 1); i + 1 < m_tops.size(); ++i) {
        if (m_tops[i] > dirty.bottom())
            break;
        layoutRow(int(i), QRectF(0, m_tops[i], width(), m_tops[i + 1] - m_tops[i]), &painter, nullptr);
    }
    if (hasFocus()) {
        const QList<Zone> zones = keyZones();
        if (m_keyZone >= 0 && m_keyZone < zones.size()) {
            painter.setPen(QPen(Theme::kAccent, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(zones.at(m_keyZone).rect.adjusted(1, 1, -1, -1), 4, 4);
        }
    }
}

QList<PaintedRows::Zone> PaintedRows::zonesAt(const QPoint &point) const
{
    ensureLayout();
    QList<Zone> zones;
    if (point.y() < headerHeight()) {
        layoutHeader(nullptr, &zones);
    } else {
        const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), qreal(point.y()));
        const qsizetype row = after - m_tops.cbegin() - 1;
        if (row >= 0 && row + 1 < m_tops.size())
            layoutRow(int(row), QRectF(0, m_tops[row], width(), m_tops[row + 1] - m_tops[row]), nullptr,
                      &zones);
    }
    QList<Zone> hits;
    for (const Zone &zone : zones)
        if (zone.rect.contains(point))
            hits << zone;
    return hits;
}

QString PaintedRows::toolTipAt(const QPoint &point) const
{
    for (const Zone &zone : zonesAt(point))
        if (!zone.tip.isEmpty())
            return zone.tip;
    return {};
}

bool PaintedRows::tapAt(const QPoint &point)
{
    for (const Zone &zone : zonesAt(point)) {
        if (zone.action) {
            // The action may rebuild what holds this view: the zone is a copy, and nothing is touched after.
            const std::function<void()> action = zone.action;
            update();
            action();
            return true;
        }
    }
    return false;
}

QPoint PaintedRows::zonePoint(int row, int cell) const
{
    ensureLayout();
    QList<Zone> zones;
    if (row < 0)
        layoutHeader(nullptr, &zones);
    else if (row + 1 < m_tops.size())
        layoutRow(row, QRectF(0, m_tops[row], width(), m_tops[row + 1] - m_tops[row]), nullptr, &zones);
    for (const Zone &zone : zones)
        if (row < 0 || (zone.cell >= 0 && zone.cell == cell))
            return zone.rect.center().toPoint();
    return {-1, -1};
}

bool PaintedRows::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), plainToolTip(tip), this);
        return true;
    }
    return QWidget::event(event);
}

void PaintedRows::mouseMoveEvent(QMouseEvent *event)
{
    const auto zones = zonesAt(event->position().toPoint());
    const bool active =
        std::any_of(zones.cbegin(), zones.cend(), [](const Zone &z) { return bool(z.action); });
    setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PaintedRows::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        tapAt(event->position().toPoint());
}
