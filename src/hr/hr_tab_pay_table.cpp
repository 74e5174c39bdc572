#include "hr/hr_tab_pay_table.h"

#include "core/ui/cell_text.h"
#include "core/ui/theme.h"
#include "hr/hr_tab_review_rules.h"
#include "shared/money.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRowHeight = 40;
constexpr int kHeaderHeight = 26;
constexpr int kFrame = 2;   // the box's border, above and below
constexpr int kPadding = 6; // a cell's text from its sides
constexpr double kRadius = 8;
constexpr int kWeights[HrTabPayModel::kColumns] = {26, 9, 9, 9, 9, 9, 10, 10, 10, 10, 10, 13};
const QString kDash = u"—"_s;

QString moneyOrDash(double amount)
{
    return amount > 0 ? moneyFull(amount) : kDash;
}

QString hoursOrDash(double hours, const QString &unit = {})
{
    return hours > 0 ? hrReviewHours(hours) + unit : kDash;
}

} // namespace

// Paints the name with its rate line under it; the other cells are plain right-aligned text. A table of
// hundreds of lines repaints while it scrolls, and shaping a text is the dear part of drawing it: each text
// is measured, elided and laid out once per font and box size, then drawn from that layout. Each cell keeps
// the layout it was last drawn from, so a repaint of the same box looks nothing up.
class HrTabPayCells
{
public:
    explicit HrTabPayCells(const HrTabPayModel &model)
        : m_model(model), m_cells(qsizetype(model.rowCount()) * kSlots)
    {}

    void paint(QPainter *painter, int row, int column, const QRect &rect)
    {
        const QRect box = rect.adjusted(kPadding, 0, -kPadding, 0);
        Laid *cell = m_cells.data() + qsizetype(row) * kSlots + column;
        painter->setPen(m_model.colorAt(row, column));
        Face &face = column == HrTabPayModel::kTotalColumn ? m_bold : m_regular;
        use(painter, face);
        if (column == 0) {
            const QRect top(box.left(), box.top() + 3, box.width(), box.height() / 2 - 1);
            draw(painter, *cell, face, m_model.textAt(row, column), Qt::AlignLeft | Qt::AlignBottom, top);
            use(painter, m_small);
            painter->setPen(Theme::kTextSecondary);
            const QRect bottom(box.left(), top.bottom() + 2, box.width(), box.height() / 2 - 4);
            draw(painter, cell[kSubLine], m_small, m_model.subLineAt(row), Qt::AlignLeft | Qt::AlignTop,
                 bottom);
        } else {
            draw(painter, *cell, face, m_model.textAt(row, column), Qt::AlignRight | Qt::AlignVCenter, box);
        }
    }

    // The painter's font is set only when the face changes: every text of a face is laid out for it.
    void begin() { m_face = nullptr; }

private:
    static constexpr int kSubLine = HrTabPayModel::kColumns; // the name cell's second line
    static constexpr int kSlots = HrTabPayModel::kColumns + 1;

    // A text as it is drawn in a box of one size: cut to fit, laid out, and its place in the box.
    struct Laid
    {
        QSize box;
        QStaticText text;
        QPointF offset;
    };

    struct Face
    {
        QFont font;
        // The same text ("—", an amount) stands in columns of different widths: one layout per box size,
        // shared by every cell that shows it.
        QHash<QString, QList<Laid>> texts;
    };

    void use(QPainter *painter, const Face &face)
    {
        if (std::exchange(m_face, &face) != &face)
            painter->setFont(face.font);
    }

    // Draws the text in the box, with the face's font set, where drawText(box, flags, text) would put it.
    static void draw(QPainter *painter, Laid &cell, Face &face, const QString &text, int flags,
                     const QRect &box)
    {
        if (cell.box != box.size())
            cell = shared(painter, face, text, flags, box.size());
        painter->drawStaticText(box.topLeft() + cell.offset, cell.text);
    }

    static Laid shared(QPainter *painter, Face &face, const QString &text, int flags, QSize box)
    {
        QList<Laid> &sizes = face.texts[text];
        auto found = std::find_if(sizes.begin(), sizes.end(), [&](const Laid &l) { return l.box == box; });
        if (found == sizes.end())
            found = sizes.insert(sizes.end(), laid(painter, text, flags, box));
        return *found;
    }

    static Laid laid(QPainter *painter, const QString &text, int flags, QSize box)
    {
        const QString shown = isolatedCellText(QFontMetricsF(painter->font()), text, box.width());
        QStaticText laidOut(shown);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), painter->font());
        return {box, laidOut, painter->boundingRect(QRectF(QPointF(), box), flags, shown).topLeft()};
    }

    const HrTabPayModel &m_model;
    QList<Laid> m_cells; // per row: each column's text, then the name's second line
    const Face *m_face = nullptr;
    Face m_regular{HrTabPayModel::fontOf(0), {}};
    Face m_bold{HrTabPayModel::fontOf(HrTabPayModel::kTotalColumn), {}};
    Face m_small{HrTabPayModel::subLineFont(), {}};
};

HrTabPayModel::HrTabPayModel(QList<HrTabPayLine> lines, QObject *parent)
    : QAbstractTableModel(parent), m_lines(std::move(lines))
{
    m_shown.reserve(m_lines.size());
    for (const HrTabPayLine &line : std::as_const(m_lines)) {
        Shown shown;
        for (int c = 0; c < kColumns; ++c)
            shown.cells[c] = cellText(line, c);
        shown.subLine = subLine(line);
        m_shown.append(std::move(shown));
    }
}

int HrTabPayModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int HrTabPayModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QString HrTabPayModel::cellText(const HrTabPayLine &line, int column)
{
    switch (column) {
    case 0:
        return line.fio;
    case 1:
        return hrReviewHours(line.paidHours);
    case 2:
        return hoursOrDash(line.nightHours + line.nightLeaveHours);
    case 3:
        return hoursOrDash(line.vacDays, u" дн."_s);
    case 4:
        return hoursOrDash(line.compDays, u" дн."_s);
    case 5:
        return hoursOrDash(line.tripHours);
    case 6:
        return moneyOrDash(line.premium);
    case 7:
        return moneyOrDash(line.deduction);
    case 8:
        return moneyOrDash(line.advance);
    case 9:
        return moneyOrDash(line.cardPaid);
    case 10:
        return line.carryIn != 0 ? moneyFull(line.carryIn) : kDash;
    case 11:
        return moneyFull(line.amount + line.carryIn);
    default:
        return {};
    }
}

QColor HrTabPayModel::cellColor(const HrTabPayLine &line, int column)
{
    switch (column) {
    case 2:
        return Theme::kSkyBlue;
    case 3:
    case 5:
        return Theme::kTextSecondary;
    case 4:
        return line.compDays > 0 ? Theme::kAccent : Theme::kTextSecondary;
    case 6:
        return Theme::kSuccess;
    case 7:
    case 8:
    case 9:
        return Theme::kOrange;
    case 10:
        return line.carryIn > 0 ? Theme::kSuccess : Theme::kTextSecondary;
    default:
        return Theme::kText;
    }
}

QString HrTabPayModel::subLine(const HrTabPayLine &line)
{
    return (line.isHourly() ? moneyFull(line.rate) + u" ₽/ч"_s
                            : u"оклад "_s + moneyFull(line.rate) + u" ₽"_s) +
           u"   норма "_s + hrReviewHours(line.normHours);
}

int HrTabPayModel::columnWeight(int column)
{
    return column >= 0 && column < kColumns ? kWeights[column] : 0;
}

QFont HrTabPayModel::fontOf(int column)
{
    return Theme::bodyFont(12, column == kTotalColumn ? QFont::Bold : QFont::Normal);
}

QFont HrTabPayModel::subLineFont()
{
    return Theme::bodyFont(10);
}

QVariant HrTabPayModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return textAt(index.row(), index.column());
    case Qt::ForegroundRole:
        return colorAt(index.row(), index.column());
    case Qt::FontRole:
        return fontOf(index.column());
    case kSubLineRole:
        return index.column() == 0 ? subLineAt(index.row()) : QVariant();
    default:
        return {};
    }
}

QVariant HrTabPayModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList headers{u"Сотрудник"_s,  u"Часы"_s,    u"Ночных"_s,   u"Отпуск"_s,
                                     u"Комп. отп."_s, u"Команд."_s, u"Премия"_s,   u"Удерж."_s,
                                     u"Аванс"_s,      u"Карта"_s,   u"С прошл."_s, u"К выплате"_s};
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return {};
    if (role == Qt::DisplayRole)
        return headers.at(section);
    if (role == Qt::TextAlignmentRole)
        return (Qt::Alignment(section == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter).toInt();
    return {};
}

HrTabPayTable::HrTabPayTable(QList<HrTabPayLine> lines, QWidget *parent)
    : QTableView(parent), m_model(new HrTabPayModel(std::move(lines), this)),
      m_cells(std::make_unique<HrTabPayCells>(*m_model))
{
    setObjectName(u"payTable"_s);
    setModel(m_model);
    setSelectionMode(NoSelection);
    // Figures to read, nothing to choose: no stop of Tab.
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizeAdjustPolicy(AdjustIgnored);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setFixedHeight(kHeaderHeight);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setFont(Theme::bodyFont(11));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The box is painted here rather than by a style sheet, once: a style sheet's rounded box is filled
    // through a rounded clip, and the background under it was filled first, both the whole table high.
    setAttribute(Qt::WA_NoSystemBackground);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(kFrame / 2);
    viewport()->setAutoFillBackground(false);
    horizontalHeader()->setStyleSheet(
        u"QHeaderView::section{background:transparent;color:%2;border:none;border-bottom:1px solid %1;"
        "padding:0 6px;}"_s.arg(Theme::css(Theme::kBorder), Theme::css(Theme::kTextSecondary)));
    setFont(HrTabPayModel::fontOf(0));
    measureColumns();
    setFixedHeight(sizeHint().height());
}

bool HrTabPayTable::event(QEvent *event)
{
    if (event->type() != QEvent::Paint)
        return QTableView::event(event);
    // The dark box with its rounded border, under the header and the cells. Only the corners need the
    // antialiased outline: the long middle is plain rectangles.
    QPainter painter(this);
    const int corner = int(kRadius) + 1;
    const int middle = height() - 2 * corner;
    if (middle > 0) {
        painter.fillRect(QRect(1, corner, width() - 2, middle), Theme::kBackground);
        painter.fillRect(QRect(0, corner, 1, middle), Theme::kBorder);
        painter.fillRect(QRect(width() - 1, corner, 1, middle), Theme::kBorder);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::kBorder, 1));
    painter.setBrush(Theme::kBackground);
    for (const QRect &band : {QRect(0, 0, width(), corner), QRect(0, height() - corner, width(), corner)}) {
        painter.setClipRect(middle > 0 ? band : rect());
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    }
    return true;
}

HrTabPayTable::~HrTabPayTable() = default;

void HrTabPayTable::paintEvent(QPaintEvent *event)
{
    // The cells straight from the model, row by row: the view's own pass makes an index, a style option and
    // a style call for every cell, which a table of thousands of cells feels. Only the rows in the
    // exposed rect are painted.
    const QRect dirty = event->rect();
    const int first = rowAt(dirty.top());
    if (first < 0)
        return;
    const int below = rowAt(dirty.bottom());
    const int last = below < 0 ? m_model->rowCount() - 1 : below;
    QPainter painter(viewport());
    m_cells->begin();
    for (int row = first; row <= last; ++row) {
        const int top = rowViewportPosition(row);
        const int height = rowHeight(row);
        for (int column = 0; column < HrTabPayModel::kColumns; ++column) {
            const QRect cell(columnViewportPosition(column), top, columnWidth(column), height);
            if (cell.intersects(dirty))
                m_cells->paint(&painter, row, column, cell);
        }
    }
}

QSize HrTabPayTable::sizeHint() const
{
    return {600, kHeaderHeight + m_model->rowCount() * kRowHeight + 2 * kFrame + barHeight()};
}

QSize HrTabPayTable::minimumSizeHint() const
{
    return {300, sizeHint().height()};
}

int HrTabPayTable::barHeight() const
{
    return horizontalScrollBar()->isVisibleTo(this) ? horizontalScrollBar()->sizeHint().height() : 0;
}

void HrTabPayTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    spreadColumns();
}

void HrTabPayTable::measureColumns()
{
    const QFontMetrics header(horizontalHeader()->font());
    const QFontMetrics regular(HrTabPayModel::fontOf(0));
    const QFontMetrics bold(HrTabPayModel::fontOf(HrTabPayModel::kTotalColumn));
    const QFontMetrics small(HrTabPayModel::subLineFont());
    for (int c = 0; c < HrTabPayModel::kColumns; ++c) {
        // The name may be cut, the rate line under it may not: it holds the rate and the norm.
        int widest = c == 0 ? 0
                            : header.horizontalAdvance(
                                  m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        const QFontMetrics &face = c == HrTabPayModel::kTotalColumn ? bold : regular;
        for (int row = 0; row < m_model->rowCount(); ++row)
            widest = std::max(widest, c == 0 ? small.horizontalAdvance(m_model->subLineAt(row))
                                             : face.horizontalAdvance(m_model->textAt(row, c)));
        m_least[c] = widest + 2 * kPadding + 1;
    }
}

// The columns share the width by their weights, each at least as wide as its widest text: a sum or a
// header is shown whole. When the least widths add up to more than the table has, the table scrolls
// across instead (the bar makes it that much taller).
void HrTabPayTable::spreadColumns()
{
    int total = 0;
    int least = 0;
    for (int c = 0; c < HrTabPayModel::kColumns; ++c) {
        total += HrTabPayModel::columnWeight(c);
        least += m_least[c];
    }
    const int width = viewport()->width();
    std::array<int, HrTabPayModel::kColumns> widths{};
    int free = width - least;
    if (free > 0) {
        // Each column's share by weight, not below its least; what the held columns take beyond their share
        // comes from the others' room above their least, in proportion.
        int surplus = 0;
        for (int c = 0; c < HrTabPayModel::kColumns; ++c)
            surplus += std::max(0, width * HrTabPayModel::columnWeight(c) / total - m_least[c]);
        int used = 0;
        for (int c = 0; c < HrTabPayModel::kColumns; ++c) {
            const int above = std::max(0, width * HrTabPayModel::columnWeight(c) / total - m_least[c]);
            widths[c] = m_least[c] + (surplus > 0 ? int(qint64(free) * above / surplus) : 0);
            used += widths[c];
        }
        widths[0] += width - used;
    } else {
        std::copy(m_least.cbegin(), m_least.cend(), widths.begin());
    }
    for (int c = 0; c < HrTabPayModel::kColumns; ++c)
        setColumnWidth(c, widths[c]);
    const bool across = free < 0;
    if (across != horizontalScrollBar()->isVisibleTo(this)) {
        setHorizontalScrollBarPolicy(across ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        setFixedHeight(sizeHint().height());
    }
}
