/*
 * Orders, counts, holds and paints the rows of the hiring request list. hireSorted and
 * hireWaitingCount share one test of what waits for the user. HireListModel keeps the requests and
 * measures the widest name and stage whenever the list is set. HireRowDelegate reads the request
 * and those two widths straight from the model, so rows of equal width get the same columns, and
 * then paints the person, stage, employment and icons from left to right.
 */
#include "hr/hire_list_model.h"

#include "core/ui/cell_paint.h"
#include "core/ui/column_spans.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "hr/hire_card_texts.h"
#include "hr/hr_icons.h"
#include "hr/hr_staff_api.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPad = 14;
constexpr int kIcon = 18;
// Room between two columns.
constexpr qreal kColumnGap = 8;
// A stage is kept whole up to this width; a longer one is cut.
constexpr qreal kWidestWholeStage = 220;
// A name is kept whole up to this width; a longer one gives way to the other columns.
constexpr qreal kWidestWholePerson = 320;
const auto kWaitBadge = QStringLiteral("ЖДЁТ СОГЛАСОВАНИЯ");

QFont nameFont()
{
    return Theme::bodyFont(14, QFont::Bold);
}

QFont stageFont()
{
    return Theme::bodyFont(13);
}

// The room the waiting badge takes after a name, with its gap.
qreal waitBadgeRoom()
{
    // The 18 is the 10 that paintBadge adds around its text plus the gap of 8 before the badge. It
    // must change together with either of them, and with the badge font.
    return QFontMetricsF(Theme::bodyFont(10, QFont::Bold)).horizontalAdvance(kWaitBadge) + 18;
}

// A finished request does not wait, even if it is still flagged as needing the user.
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

// The font is copied so that the strike-out, used for the name on a cancelled request, stays with
// this one text.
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

// Two passes put the waiting requests first and keep the given order within each group: with B and
// D waiting, A B C D becomes B D A C.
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

// Uses the same test as hireSorted, so the number equals the count of rows placed at the top.
int hireWaitingCount(const QList<HireRequest> &requests)
{
    return int(std::count_if(requests.cbegin(), requests.cend(), waits));
}

// One request has a sentence of its own; from two on the number stands last with no noun after it,
// so the Russian plural forms do not arise. A negative count reads as none.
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
    // Measured once per list, not per row painted; a name of a megabyte costs what a long one costs.
    const QFontMetricsF names(nameFont());
    const QFontMetricsF stages(stageFont());
    // Both widths start again from zero, so a shorter list does not keep the columns of the one
    // before; an empty list leaves them at 0.
    m_widestPerson = 0;
    m_widestStage = 0;
    for (const HireRequest &r : std::as_const(m_requests)) {
        // The cap applies after the 2 pixels of slack: a name 290 wide counts as 292, one 400 wide
        // as 320. Stages are capped in the same way at 220, without slack.
        m_widestPerson = std::max(
            m_widestPerson, std::min(kWidestWholePerson, names.horizontalAdvance(lineShown(r.fio)) + 2));
        m_widestStage = std::max(
            m_widestStage, std::min(kWidestWholeStage, stages.horizontalAdvance(lineShown(r.stageName()))));
    }
    endResetModel();
}

int HireListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, which is a row, has no children.
    return parent.isValid() ? 0 : int(m_requests.size());
}

QVariant HireListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_requests.size())
        return {};
    const HireRequest &r = m_requests.at(index.row());
    // The delegate does not draw this text. It gives screen readers and the view's keyboard search
    // something to go by.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return r.fio + u" · "_s + r.stageName();
    return {};
}

QSize HireRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The gap between cards is part of the row's height, and paint() takes it off the bottom of
    // the card.
    return {option.rect.width(), kRowHeight + kGap};
}

void HireRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    // The view must use HireListModel directly. With a proxy in between the cast gives null and
    // the row stays blank.
    const auto *model = qobject_cast<const HireListModel *>(index.model());
    if (!model)
        return;
    const HireRequest &r = model->at(index.row());
    QPainter &p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel on each side puts the card's edges on pixel centres, which keeps a thin
    // border sharp under antialiasing.
    const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -kGap - 0.5);
    const bool hot = r.needsMeOpen();
    // Focus lights the card as the mouse does, so the current row can also be seen from the
    // keyboard.
    const bool hover = option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus);
    Theme::paintCard(p, card, 10, hot ? Theme::kAccent : Theme::kBorder);
    if (hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 10));
        p.drawRoundedRect(card, 10, 10);
    }

    // The name, the stage and the employment whole as far as the row goes; the rest shared.
    const qreal iconsWidth = 2 * kIcon + 3 * 8;
    const qreal columns = card.width() - 2 * kPad - iconsWidth;
    const QString employmentText = r.official ? u"официально"_s : u"без оформления"_s;
    // Measured from the same words whichever of the two texts the row shows, again so that the
    // columns line up.
    const qreal employmentLeast =
        QFontMetricsF(stageFont()).horizontalAdvance(u"без оформления"_s) + kColumnGap;
    const auto spans = columnSpans(columns, {{model->widestPerson() + kColumnGap, 30},
                                             {model->widestStage() + kColumnGap, 8},
                                             {employmentLeast, 2}});
    const auto columnBox = [&](int i) {
        // The gap added to each wished width is taken off again here: a widest name of 292 asks
        // for 300, and a span of 300 gives a box of 292.
        return QRectF(card.left() + kPad + spans[i].first, card.top() + 8, spans[i].second - kColumnGap,
                      card.height() - 16);
    };
    const QRectF person = columnBox(0);
    const QRectF stage = columnBox(1);
    const QRectF employment = columnBox(2);

    // Person: name, position, and the kind's badge; the waiting badge after the first of these lines that
    // holds it whole beside its text, so that the name stays whole (after the name where none does).
    const QFont bold = nameFont();
    const QFont small = Theme::bodyFont(12);
    const qreal line = 22;
    QString position = r.position;
    if (!position.isEmpty() && !r.razryad.isEmpty())
        position += u"  ·  "_s + r.razryad + u" разряд"_s;
    const bool fire = r.isFire();
    const bool kindLine = fire || r.isOform();
    const QString kind = fire ? u"УВОЛЬНЕНИЕ"_s : u"ОФОРМЛЕНИЕ"_s;
    QString after;
    if (fire && !r.fireDate.isEmpty())
        after = u"с "_s + HrEmployee::showDate(r.fireDate);
    else if (!fire && r.isOform() && !r.hireDate.isEmpty())
        after = u"работает с "_s + HrEmployee::showDate(r.hireDate);
    const QFontMetricsF smallMetrics(small);
    const qreal kindWidth = QFontMetricsF(Theme::bodyFont(10, QFont::Bold)).horizontalAdvance(kind) + 10;
    // The text width of each of the three lines. A line the row does not have counts as the full
    // width, so the badge can never fit there and the search below passes over it.
    const qreal needs[] = {
        QFontMetricsF(bold).horizontalAdvance(lineShown(r.fio)) + 2,
        position.isEmpty() ? person.width() : smallMetrics.horizontalAdvance(lineShown(position)) + 2,
        !kindLine         ? person.width()
        : after.isEmpty() ? kindWidth
                          : kindWidth + 8 + smallMetrics.horizontalAdvance(after) + 2,
    };
    int badgeLine = 0;
    while (hot && badgeLine < 3 && needs[badgeLine] + waitBadgeRoom() > person.width())
        ++badgeLine;
    badgeLine = badgeLine == 3 ? 0 : badgeLine;
    // The width a line's text may take, and where the waiting badge follows it.
    const auto textRoom = [&](int i, qreal room) {
        // Only the line with the badge is narrowed. In the fallback, a name of 250 in a column of
        // 300 gets min(250, 300 - 140) = 160, so the badge still stays inside the column.
        return hot && badgeLine == i ? std::min(needs[i], room - waitBadgeRoom()) : room;
    };
    const qreal nameWidth = textRoom(0, person.width());
    elided(p, QRectF(person.left(), person.top(), nameWidth, line), r.fio, bold,
           r.isCancelled() ? Theme::kTextSecondary : Theme::kText, r.isCancelled());
    if (hot && badgeLine == 0)
        paintBadge(p, QPointF(person.left() + nameWidth + 8, person.top() + 3), kWaitBadge, Theme::kAccent);
    qreal y = person.top() + line;
    if (!position.isEmpty()) {
        const qreal width = textRoom(1, person.width());
        elided(p, QRectF(person.left(), y, width, line - 4), position, small, Theme::kTextSecondary);
        if (hot && badgeLine == 1)
            paintBadge(p, QPointF(person.left() + width + 8, y + 1), kWaitBadge, Theme::kAccent);
        // The next line moves down only if a position was drawn; without one the kind's badge
        // stands directly under the name.
        y += line - 2;
    }
    if (kindLine) {
        const qreal w =
            paintBadge(p, QPointF(person.left(), y + 2), kind, fire ? Theme::kOrange : Theme::kAccent);
        // The returned width equals kindWidth, as both use the same font and padding. With a kind
        // of 90 and a date text of 100, needs[2] is 200, and if the waiting badge is on this line
        // the text gets 200 - 90 - 8 = 102, its width and the slack. With no date text the result
        // is not used.
        const qreal room = textRoom(2, person.width()) - w - 8;
        if (!after.isEmpty())
            elided(p, QRectF(person.left() + w + 8, y, room, line - 2), after, small, Theme::kTextSecondary);
        if (hot && badgeLine == 2)
            paintBadge(p, QPointF(person.left() + needs[2] + 8, y + 2), kWaitBadge, Theme::kAccent);
    }

    // Stage: its name in the colour of how it went, and the step under it while it is open.
    const bool closed = r.isDone() || r.isCancelled();
    // Closed is tested first, so an earlier rejection colours the stage only while the request is
    // open.
    const QColor stageColor = closed            ? Theme::kTextSecondary
                              : r.wasRejected() ? Theme::kOrange
                                                : Theme::kText;
    const QString stepLine = hireStepLine(r);
    if (stepLine.isEmpty()) {
        elided(p, QRectF(stage.left(), stage.top(), stage.width(), stage.height()), r.stageName(),
               stageFont(), stageColor);
    } else {
        // The two lines meet at the middle of the column, the stage's 22 above it and the step's
        // 18 below.
        const qreal mid = stage.center().y();
        elided(p, QRectF(stage.left(), mid - line, stage.width(), line), r.stageName(), stageFont(),
               stageColor);
        elided(p, QRectF(stage.left(), mid, stage.width(), line - 4), stepLine, small, Theme::kTextSecondary);
    }
    elided(p, employment, employmentText, stageFont(), Theme::kTextSecondary);

    const qreal iconTop = card.center().y() - kIcon / 2.0;
    // The icons are placed from the right edge: on a card ending at 900 the chevron starts at 868
    // and the undo icon at 842, clear of the columns, which end at 826.
    const qreal chevronLeft = card.right() - kPad - kIcon;
    if (r.wasRejected() && !r.isDone())
        paintHrIcon(p, HrIcon::Undo, QRectF(chevronLeft - 8 - kIcon, iconTop, kIcon, kIcon), Theme::kOrange);
    paintHrIcon(p, HrIcon::Chevron, QRectF(chevronLeft, iconTop, kIcon, kIcon), Theme::kTextSecondary);
    // The painter is shared with the rows drawn next, so the state saved above must be restored.
    // The early return for a foreign model comes before the save and needs no restore.
    p.restore();
}
