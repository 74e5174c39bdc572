#include "hr/hire_list_model.h"

#include "core/ui/cell_paint.h"
#include "core/ui/theme.h"
#include "hr/hire_card_texts.h"
#include "hr/hr_employee.h"
#include "hr/hr_icons.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPad = 14;
constexpr int kIcon = 18;

bool waits(const HireRequest &r)
{
    return r.needsMe && !r.isDone();
}

// A small badge: bold capitals in `color` on that colour at low strength; gives its width.
qreal paintBadge(QPainter &p, QPointF at, const QString &text, const QColor &color)
{
    QFont font = Theme::bodyFont(10, QFont::Bold);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const QRectF box(at.x(), at.y(), metrics.horizontalAdvance(text) + 10, metrics.height() + 2);
    QColor fill = color;
    fill.setAlphaF(0.18);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, 4, 4);
    p.setPen(color);
    drawCellText(p, box, Qt::AlignCenter, text);
    return box.width();
}

void elided(QPainter &p, const QRectF &box, const QString &text, const QFont &font, const QColor &color,
            bool struck = false)
{
    QFont f = font;
    f.setStrikeOut(struck);
    p.setFont(f);
    p.setPen(color);
    drawCellText(p, box, Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace

QList<HireRequest> hireSorted(const QList<HireRequest> &requests)
{
    QList<HireRequest> sorted;
    sorted.reserve(requests.size());
    for (const HireRequest &r : requests) {
        if (waits(r))
            sorted << r;
    }
    for (const HireRequest &r : requests) {
        if (!waits(r))
            sorted << r;
    }
    return sorted;
}

int hireWaitingCount(const QList<HireRequest> &requests)
{
    return int(std::count_if(requests.cbegin(), requests.cend(), waits));
}

QString hireCounterText(int waiting)
{
    if (waiting <= 0)
        return u"Заявок, ждущих вас, нет"_s;
    if (waiting == 1)
        return u"Ждёт вашего действия: 1 заявка"_s;
    return u"Ждут вашего действия: "_s + QString::number(waiting);
}

void HireListModel::setRequests(QList<HireRequest> requests)
{
    beginResetModel();
    m_requests = std::move(requests);
    endResetModel();
}

int HireListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_requests.size());
}

QVariant HireListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_requests.size())
        return {};
    const HireRequest &r = m_requests.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return r.fio + u" · "_s + r.stageName();
    return {};
}

QSize HireRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), kRowHeight + kGap};
}

void HireRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const auto *model = qobject_cast<const HireListModel *>(index.model());
    if (!model)
        return;
    const HireRequest &r = model->at(index.row());
    QPainter &p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -kGap - 0.5);
    const bool hot = r.needsMeOpen();
    const bool hover = option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus);
    Theme::paintCard(p, card, 10, hot ? Theme::kAccent : Theme::kBorder);
    if (hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 10));
        p.drawRoundedRect(card, 10, 10);
    }

    const qreal iconsWidth = 2 * kIcon + 3 * 8;
    const qreal columns = card.width() - 2 * kPad - iconsWidth;
    const qreal unit = columns / (30 + 24 + 18);
    const QRectF person(card.left() + kPad, card.top() + 8, unit * 30 - 8, card.height() - 16);
    const QRectF stage(person.right() + 8, person.top(), unit * 24 - 8, person.height());
    const QRectF employment(stage.right() + 8, person.top(), unit * 18 - 8, person.height());

    // Person: name (with the waiting badge), position, and the kind's badge.
    const QFont bold = Theme::bodyFont(14, QFont::Bold);
    const QFont small = Theme::bodyFont(12);
    const qreal line = 22;
    qreal nameWidth = QFontMetricsF(bold).horizontalAdvance(r.fio);
    const QString waitBadge = u"ЖДЁТ СОГЛАСОВАНИЯ"_s;
    const qreal badgeRoom =
        hot ? QFontMetricsF(Theme::bodyFont(10, QFont::Bold)).horizontalAdvance(waitBadge) + 18 : 0;
    nameWidth = std::min(nameWidth + 2, person.width() - badgeRoom);
    elided(p, QRectF(person.left(), person.top(), nameWidth, line), r.fio, bold,
           r.isCancelled() ? Theme::kTextSecondary : Theme::kText, r.isCancelled());
    if (hot)
        paintBadge(p, QPointF(person.left() + nameWidth + 8, person.top() + 3), waitBadge, Theme::kAccent);
    qreal y = person.top() + line;
    if (!r.position.isEmpty()) {
        QString text = r.position;
        if (!r.razryad.isEmpty())
            text += u"  ·  "_s + r.razryad + u" разряд"_s;
        elided(p, QRectF(person.left(), y, person.width(), line - 4), text, small, Theme::kTextSecondary);
        y += line - 2;
    }
    if (r.isFire() || r.isOform()) {
        const bool fire = r.isFire();
        const qreal w = paintBadge(p, QPointF(person.left(), y + 2), fire ? u"УВОЛЬНЕНИЕ"_s : u"ОФОРМЛЕНИЕ"_s,
                                   fire ? Theme::kOrange : Theme::kAccent);
        QString after;
        if (fire && !r.fireDate.isEmpty())
            after = u"с "_s + HrEmployee::showDate(r.fireDate);
        else if (!fire && !r.hireDate.isEmpty())
            after = u"работает с "_s + HrEmployee::showDate(r.hireDate);
        if (!after.isEmpty())
            elided(p, QRectF(person.left() + w + 8, y, person.width() - w - 8, line - 2), after, small,
                   Theme::kTextSecondary);
    }

    // Stage: its name in the colour of how it went, and the step under it while it is open.
    const bool closed = r.isDone() || r.isCancelled();
    const QColor stageColor = closed            ? Theme::kTextSecondary
                              : r.wasRejected() ? Theme::kOrange
                                                : Theme::kText;
    const QString stepLine = hireStepLine(r);
    if (stepLine.isEmpty()) {
        elided(p, QRectF(stage.left(), stage.top(), stage.width(), stage.height()), r.stageName(),
               Theme::bodyFont(13), stageColor);
    } else {
        const qreal mid = stage.center().y();
        elided(p, QRectF(stage.left(), mid - line, stage.width(), line), r.stageName(), Theme::bodyFont(13),
               stageColor);
        elided(p, QRectF(stage.left(), mid, stage.width(), line - 4), stepLine, small, Theme::kTextSecondary);
    }
    elided(p, employment, r.official ? u"официально"_s : u"без оформления"_s, Theme::bodyFont(13),
           Theme::kTextSecondary);

    const qreal iconTop = card.center().y() - kIcon / 2.0;
    const qreal chevronLeft = card.right() - kPad - kIcon;
    if (r.wasRejected() && !r.isDone())
        paintHrIcon(p, HrIcon::Undo, QRectF(chevronLeft - 8 - kIcon, iconTop, kIcon, kIcon), Theme::kOrange);
    paintHrIcon(p, HrIcon::Chevron, QRectF(chevronLeft, iconTop, kIcon, kIcon), Theme::kTextSecondary);
    p.restore();
}
