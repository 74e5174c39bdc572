/*
 * Turns the loaded clients into a filtered list and paints each row by hand. setClients normalises
 * the clients into entries and builds the index from them; both it and setQuery end in refilter,
 * which rewrites the list of shown rows and the flat list of matching machines. The delegate reads
 * those through clientAt, machineCountAt and machinesAt. Its sizeHint and paint work out the same
 * layout separately, so a change to a gap, font or line has to be made in both.
 */
#include "service/service_clients_model.h"

#include "core/ui/cell_paint.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "shared/line_icon.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPadX = 20;
constexpr int kPadY = 14;
constexpr int kGap = 16;
constexpr int kLineGap = 4;
constexpr int kCityWidth = 220;
constexpr int kIcon = 14;
constexpr int kChevron = 18;
constexpr auto kJoin = "  ·  ";

QFont nameFont()
{
    return Theme::bodyFont(16, QFont::DemiBold);
}
QFont smallFont()
{
    return Theme::bodyFont(13);
}

QString chipText(const ServiceClient &client)
{
    return client.equipment.isEmpty() ? QString() : u"оборудование: %1"_s.arg(client.equipment.size());
}

// An empty city gives a null rectangle, which callers detect with isValid and give no room.
// rightColumn passes zeros because it needs only the size, while paint passes the real top and
// right edge.
QRect cityRect(const ServiceClient &client, int top, int right)
{
    if (client.city.isEmpty())
        return {};
    const QFontMetrics fm(smallFont());
    // The text wraps within 220 - 14 - 4 = 202 pixels, and the height of 10000 leaves room for as
    // many lines as it takes.
    const QRect bound =
        fm.boundingRect(QRect(0, 0, kCityWidth - kIcon - 4, 10000), Qt::TextWordWrap, client.city);
    const int width = bound.width() + kIcon + 4;
    return {right - width, top, width, qMax(bound.height(), kIcon)};
}

// The right column's width and height: city, chip and chevron side by side, top-aligned.
QSize rightColumn(const ServiceClient &client)
{
    const QFontMetrics fm(smallFont());
    int width = kChevron;
    int height = kChevron;
    const QRect city = cityRect(client, 0, 0);
    if (city.isValid()) {
        width += city.width() + kGap;
        height = qMax(height, city.height());
    }
    const QString chip = chipText(client);
    if (!chip.isEmpty()) {
        // The 16 is the box's padding, 8 pixels on each side; paint adds the same 16 and 6 when it
        // draws the box.
        width += fm.horizontalAdvance(chip) + 16 + kGap;
        height = qMax(height, fm.height() + 6);
    }
    return {width, height};
}

// Each line takes the small font's height plus kLineGap, the same step by which paint moves y, so
// the last machine ends inside the row.
int leftHeight(const ServiceClient &client, int machines)
{
    int height = QFontMetrics(nameFont()).height();
    const int line = QFontMetrics(smallFont()).height() + kLineGap;
    height += int(ServiceSearch::subtitleOf(client).size()) * line;
    return height + machines * line;
}

void paintTool(QPainter &p, const QPoint &at)
{
    p.drawPixmap(at, linePixmap(Theme::kAccent, kIcon, [](QPainter &q) {
                     q.drawLine(QPointF(5, 19), QPointF(14, 10));
                     q.drawEllipse(QPointF(16.5, 7.5), 4, 4);
                 }));
}

void paintPlace(QPainter &p, const QPoint &at)
{
    p.drawPixmap(at, linePixmap(Theme::kTextSecondary, kIcon, [](QPainter &q) {
                     QPainterPath pin;
                     pin.moveTo(12, 21);
                     pin.cubicTo(5, 13, 5, 10, 5, 9);
                     // Qt counts angles counter-clockwise, so from 180 a sweep of -180 runs over
                     // the top, from (5, 9) to (19, 9).
                     pin.arcTo(QRectF(5, 2, 14, 14), 180, -180);
                     pin.cubicTo(19, 10, 19, 13, 12, 21);
                     q.drawPath(pin);
                     q.drawEllipse(QPointF(12, 9), 2.5, 2.5);
                 }));
}

} // namespace

namespace ServiceSearch {

QStringList subtitleOf(const ServiceClient &client)
{
    // The names on one line, the numbers on the next: a long legal name cuts itself short, never the phone.
    QStringList names;
    if (!client.legalName.isEmpty())
        names << client.legalName;
    if (!client.lpr.isEmpty())
        names << u"ЛПР: "_s + client.lpr;
    QStringList numbers;
    if (!client.inn.isEmpty())
        numbers << u"ИНН "_s + client.inn;
    if (!client.phone.isEmpty())
        numbers << client.phone;
    QStringList lines;
    for (const QStringList &parts : {names, numbers})
        if (!parts.isEmpty())
            lines << parts.join(QString::fromUtf8(kJoin));
    return lines;
}

QString machineLine(const ServiceEquipment &machine)
{
    // The designation goes in even when empty; the serial number and month only when set, as in
    // "Name  ·  № 17  ·  вып. 05.2024".
    QStringList parts{machine.name};
    if (!machine.serial.isEmpty())
        parts << u"№ "_s + machine.serial;
    if (!machine.madeYm.isEmpty())
        parts << u"вып. "_s + shownYm(machine.madeYm);
    return parts.join(QString::fromUtf8(kJoin));
}

} // namespace ServiceSearch

void ServiceClientsModel::setClients(const QList<ServiceClient> &clients)
{
    m_entries.clear();
    m_entries.reserve(clients.size());
    for (const ServiceClient &client : clients)
        m_entries << ServiceSearch::Entry::of(client);
    // The index stores positions in m_entries, so it is rebuilt whenever they change and before
    // refilter searches it.
    m_index.build(m_entries);
    refilter();
}

void ServiceClientsModel::setQuery(const QString &q)
{
    // An unchanged query must not reach refilter: a model reset makes the view drop its selection
    // and current row.
    if (q == m_query)
        return;
    m_query = q;
    refilter();
}

void ServiceClientsModel::refilter()
{
    // find rewrites both lists in place, so the whole call sits inside the reset and views drop
    // their old indexes.
    beginResetModel();
    m_index.find(m_entries, m_query, m_shown, m_shownEq);
    endResetModel();
}

// The row holds a slice of m_shownEq, whose values index the client's own equipment. With firstEq
// 3 and eqCount 2 it reads m_shownEq[3] and m_shownEq[4]. An empty query gives eqCount 0 and so no
// machines.
QList<ServiceEquipment> ServiceClientsModel::machinesAt(int row) const
{
    const ServiceSearch::Index::Row &shown = m_shown[row];
    const QList<ServiceEquipment> &equipment = m_entries[shown.entry].client.equipment;
    QList<ServiceEquipment> machines;
    machines.reserve(shown.eqCount);
    for (qsizetype i = shown.firstEq; i < shown.firstEq + shown.eqCount; ++i)
        machines.append(equipment[m_shownEq[i]]);
    return machines;
}

int ServiceClientsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant ServiceClientsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return clientAt(index.row()).name;
    return {};
}

QSize ServiceClientDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cast is unchecked, so the view must hold a ServiceClientsModel directly; a proxy model
    // between them would break it.
    const auto *model = static_cast<const ServiceClientsModel *>(index.model());
    const ServiceClient &client = model->clientAt(index.row());
    const int height =
        qMax(leftHeight(client, int(model->machineCountAt(index.row()))), rightColumn(client).height());
    // Padding above and below plus one pixel for the dividing line: content 60 high gives 60 + 28
    // + 1 = 89.
    return {option.rect.width(), height + 2 * kPadY + 1};
}

void ServiceClientDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const auto *model = static_cast<const ServiceClientsModel *>(index.model());
    const ServiceClient &client = model->clientAt(index.row());
    const QRect r = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
        p->fillRect(r, Theme::kSurfaceHover);
    p->setPen(Theme::kBorder);
    p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());

    // Right column first: the left texts are cut to what it leaves.
    const int top = r.top() + kPadY;
    // right marks the edge still free and moves left with each item. With r.right() at 799 it
    // starts at 779, the chevron begins at 761, and the next item ends at 745.
    int right = r.right() - kPadX;
    const QRect chevron(right - kChevron, top, kChevron, kChevron);
    p->drawPixmap(chevron.topLeft(), linePixmap(Theme::kTextSecondary, kChevron, [](QPainter &q) {
                      q.drawPolyline(QPolygonF{QPointF(9, 6), QPointF(15, 12), QPointF(9, 18)});
                  }));
    right = chevron.left() - kGap;
    p->setFont(smallFont());
    const QFontMetrics small(smallFont());
    const QString chip = chipText(client);
    if (!chip.isEmpty()) {
        const QRect box(right - small.horizontalAdvance(chip) - 16, top, small.horizontalAdvance(chip) + 16,
                        small.height() + 6);
        p->setPen(Qt::NoPen);
        p->setBrush(Theme::kBorder);
        p->drawRoundedRect(box, 8, 8);
        p->setPen(Theme::kTextSecondary);
        drawCellText(*p, box, Qt::AlignCenter, chip);
        right = box.left() - kGap;
    }
    const QRect city = cityRect(client, top, right);
    if (city.isValid()) {
        paintPlace(*p, city.topLeft());
        p->setPen(Theme::kTextSecondary);
        drawCellText(*p, city.adjusted(kIcon + 4, 0, 0, 0), Qt::TextWordWrap, isolated(client.city));
        right = city.left() - kGap;
    }

    const int left = r.left() + kPadX;
    // In a narrow view the right column can take everything, and the width stops at 0 instead of
    // turning negative.
    const int width = qMax(0, right - left);
    const QFontMetrics big(nameFont());
    p->setFont(nameFont());
    p->setPen(Theme::kText);
    int y = top;
    drawCellText(*p, QRect(left, y, width, big.height()), Qt::AlignLeft | Qt::AlignVCenter, client.name);
    y += big.height();
    p->setFont(smallFont());
    const int line = small.height() + kLineGap;
    for (const QString &subtitle : ServiceSearch::subtitleOf(client)) {
        p->setPen(Theme::kTextSecondary);
        drawCellText(*p, QRect(left, y + kLineGap, width, small.height()), Qt::AlignLeft, subtitle);
        y += line;
    }
    p->setPen(Theme::kText);
    const QList<ServiceEquipment> machines = model->machinesAt(index.row());
    for (const ServiceEquipment &machine : machines) {
        paintTool(*p, QPoint(left, y + kLineGap + (small.height() - kIcon) / 2));
        const int textWidth = qMax(0, width - kIcon - 6);
        drawCellText(*p, QRect(left + kIcon + 6, y + kLineGap, textWidth, small.height()), Qt::AlignLeft,
                     ServiceSearch::machineLine(machine));
        y += line;
    }
    p->restore();
}
