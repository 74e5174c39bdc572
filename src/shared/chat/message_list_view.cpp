#include "shared/chat/message_list_view.h"

#include <QEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr int kEstimatedHeight = 64;

} // namespace

MessageListView::MessageListView(Builder build, QWidget *parent)
    : MessageListView(std::move(build), Options{}, parent)
{}

MessageListView::MessageListView(Builder build, Options options, QWidget *parent)
    : QAbstractScrollArea(parent), m_build(std::move(build)), m_options(options)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizing(options.sizing);
    verticalScrollBar()->setSingleStep(24);
    viewport()->setAutoFillBackground(false);
    m_animation = new QVariantAnimation(this);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { verticalScrollBar()->setValue(value.toInt()); });
}

void MessageListView::setSizing(Sizing sizing)
{
    m_options.sizing = sizing;
    setVerticalScrollBarPolicy(follows() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (follows()) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        verticalScrollBar()->setValue(0);
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
    relayout();
}

void MessageListView::setRows(const QStringList &keys)
{
    // The row at the top of the view, to be found again by its key or, drawn anew under a new key (a mark
    // for a selection), at its place in a list as long as before.
    std::optional<Anchor> keep;
    QString anchorKey;
    if (!m_rows.isEmpty() && !follows()) {
        updateTops();
        const int row = rowAt(position());
        keep = Anchor{row, position() - m_tops.at(row)};
        anchorKey = m_rows.at(row).key;
    }
    const qsizetype before = m_rows.size();
    QHash<QString, Row> kept;
    kept.reserve(m_rows.size());
    for (Row &row : m_rows) {
        // Keys should differ; where two rows share one, the later row's widget is the one kept.
        if (auto twin = kept.find(row.key); twin != kept.end())
            drop(*twin);
        kept.insert(row.key, row);
    }
    QList<Row> rows;
    rows.reserve(keys.size());
    for (const QString &key : keys) {
        auto it = kept.find(key);
        if (it != kept.end()) {
            rows.append(*it);
            kept.erase(it);
        } else {
            rows.append(Row{key, -1, {}});
        }
    }
    for (Row &gone : kept)
        drop(gone);
    m_rows = std::move(rows);
    m_topsDirty = true;
    if (keep) {
        const qsizetype found = keys.indexOf(anchorKey);
        if (found >= 0)
            keep->row = int(found);
        else if (keys.size() != before)
            keep.reset();
    }
    relayout(keep);
}

QWidget *MessageListView::rowWidget(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).widget.data() : nullptr;
}

int MessageListView::rowTop(int row)
{
    updateTops();
    return m_tops.at(std::clamp(row, 0, int(m_rows.size())));
}

int MessageListView::contentHeight()
{
    updateTops();
    return m_tops.last();
}

int MessageListView::endPosition()
{
    return std::max(0, contentHeight() - viewport()->height());
}

int MessageListView::position() const
{
    return verticalScrollBar()->value();
}

void MessageListView::jumpTo(int position)
{
    m_animation->stop();
    relayout();
    verticalScrollBar()->setValue(position);
    relayout();
    m_atEnd = position >= endPosition();
}

void MessageListView::jumpToEnd()
{
    m_animation->stop();
    m_atEnd = true;
    relayout();
}

void MessageListView::measureEnd()
{
    // Measure from the last row up until the view is full, so the end is known before the view goes there.
    int filled = 0;
    for (int row = int(m_rows.size()) - 1; row >= 0 && filled < viewport()->height(); --row) {
        ensureBuilt(row);
        filled += m_rows[row].height;
    }
}

void MessageListView::animateToRow(int row, double alignment, int durationMs)
{
    const int free = viewport()->height() - (m_rows.value(row).height > 0 ? m_rows.at(row).height : 0);
    const int target = std::clamp(rowTop(row) - int(std::max(0, free) * alignment), 0, endPosition());
    m_animation->stop();
    m_animation->setDuration(durationMs);
    m_animation->setStartValue(position());
    m_animation->setEndValue(target);
    m_animation->start();
}

void MessageListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Heights depend on the width: every built row is measured again, the rest keep their last guess.
    relayout();
}

void MessageListView::scrollContentsBy(int, int)
{
    if (m_inLayout)
        return;
    // Moved by the reader (or a jump): whether he now stands at the end decides how later changes lay out.
    m_atEnd = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    relayout();
}

bool MessageListView::eventFilter(QObject *watched, QEvent *event)
{
    // A row whose content grew (a preview that arrived) asks for a new layout.
    if (event->type() == QEvent::LayoutRequest)
        scheduleRelayout();
    // A row reached by Tab is brought whole into view, as a click could only reach a row in view.
    if (event->type() == QEvent::FocusIn && !follows()) {
        for (int row = 0; row < m_rows.size(); ++row) {
            if (m_rows.at(row).widget != watched)
                continue;
            const int top = rowTop(row);
            const int bottom = rowTop(row + 1);
            const int shown = viewport()->height();
            if (top < position())
                jumpTo(top);
            else if (bottom > position() + shown)
                jumpTo(std::min(top, bottom - shown));
            break;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

QWidget *MessageListView::ensureBuilt(int row)
{
    Row &entry = m_rows[row];
    if (!entry.widget) {
        QWidget *widget = m_build(row);
        widget->setParent(viewport());
        widget->installEventFilter(this);
        entry.widget = widget;
    }
    const int height = measure(entry.widget);
    if (height != entry.height) {
        entry.height = height;
        m_topsDirty = true;
    }
    return entry.widget;
}

int MessageListView::measure(QWidget *widget) const
{
    const int width = viewport()->width();
    const int height =
        widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    return std::max(0, height);
}

void MessageListView::updateTops()
{
    if (!m_topsDirty && m_tops.size() == m_rows.size() + 1)
        return;
    m_tops.resize(m_rows.size() + 1);
    int y = m_rows.isEmpty() ? 0 : m_options.edge;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        m_tops[i] = y;
        y += (m_rows.at(i).height >= 0 ? m_rows.at(i).height : kEstimatedHeight) +
             (i + 1 < m_rows.size() ? m_options.spacing : 0);
    }
    m_tops.last() = y + (m_rows.isEmpty() ? 0 : m_options.edge);
    m_topsDirty = false;
}

int MessageListView::rowAt(int y)
{
    updateTops();
    const auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend() - 1, y);
    return std::max(0, int(it - m_tops.cbegin()) - 1);
}

void MessageListView::relayout(std::optional<Anchor> keep)
{
    if (m_inLayout)
        return;
    m_inLayout = true;
    if (follows()) {
        layoutAll();
        m_inLayout = false;
        return;
    }
    QScrollBar *bar = verticalScrollBar();
    const int viewHeight = viewport()->height();
    if (m_rows.isEmpty()) {
        bar->setRange(0, 0);
        m_inLayout = false;
        return;
    }
    if (m_atEnd) {
        measureEnd();
        updateTops();
        bar->setRange(0, std::max(0, m_tops.last() - viewHeight));
        bar->setPageStep(viewHeight);
        bar->setValue(bar->maximum());
    } else {
        // The first row in view keeps its place on screen while rows above or in it change their height.
        updateTops();
        const int anchor = keep ? std::clamp(keep->row, 0, int(m_rows.size()) - 1) : rowAt(bar->value());
        const int anchorOffset = keep ? keep->offset : bar->value() - m_tops.at(anchor);
        for (int row = anchor; row < m_rows.size(); ++row) {
            ensureBuilt(row);
            updateTops();
            if (m_tops.at(row + 1) >= m_tops.at(anchor) + anchorOffset + viewHeight)
                break;
        }
        updateTops();
        bar->setRange(0, std::max(0, m_tops.last() - viewHeight));
        bar->setPageStep(viewHeight);
        bar->setValue(m_tops.at(anchor) + anchorOffset);
    }

    const int top = bar->value();
    const int keepFrom = top - viewHeight;
    const int keepTo = top + 2 * viewHeight;
    const int width = viewport()->width();
    for (int row = 0; row < m_rows.size(); ++row) {
        Row &entry = m_rows[row];
        if (!entry.widget)
            continue;
        if (m_tops.at(row + 1) < keepFrom || m_tops.at(row) > keepTo) {
            drop(entry);
            continue;
        }
        entry.widget->setGeometry(0, m_tops.at(row) - top, width, entry.height);
        entry.widget->show();
    }
    m_inLayout = false;
}

void MessageListView::layoutAll()
{
    for (int row = 0; row < m_rows.size(); ++row)
        ensureBuilt(row);
    updateTops();
    const int width = viewport()->width();
    for (int row = 0; row < m_rows.size(); ++row) {
        m_rows[row].widget->setGeometry(0, m_tops.at(row), width, m_rows.at(row).height);
        m_rows[row].widget->show();
    }
    const int height = m_tops.last() + frameWidth() * 2;
    if (height != this->height())
        setFixedHeight(height);
}

void MessageListView::scheduleRelayout()
{
    if (m_relayoutQueued)
        return;
    m_relayoutQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_relayoutQueued = false;
        relayout();
    });
}

void MessageListView::drop(Row &row)
{
    if (!row.widget)
        return;
    row.widget->removeEventFilter(this);
    row.widget->hide();
    // Out of the list at once (the chat's own look-ups no longer see it), deleted once its events are done.
    row.widget->setParent(nullptr);
    row.widget->deleteLater();
    row.widget = nullptr;
}
