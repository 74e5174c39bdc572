/*
 * Draws the positions of one node as a list with aligned columns. CostHeldDetails::index groups
 * the row numbers by node, a model exposes one such group, and the delegate reads the full records
 * from that model to paint them. Captions, rows and the mass button take their places from
 * costPartColumns, so a change of width there moves them together. A row is one or two lines high,
 * and hasSecondLine decides this for size, painting and the height of the view.
 */
#include "finance/cost_parts_view.h"

#include "core/ui/cell_paint.h"
#include "core/ui/column_caption.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "finance/cost_format.h"
#include "shared/money.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::StringLiterals;
using namespace CostFormat;

namespace {

constexpr int kGap = 8;
constexpr int kPad = 10;

QString dash()
{
    return u"—"_s;
}

// Sets font and pen on each call, so a cell never inherits them from the one painted before.
// Vertical centring is added here; callers give only the horizontal side.
void text(QPainter &p, const QRect &r, const QString &s, const QColor &c, Qt::Alignment a, bool bold = false)
{
    QFont f = Theme::bodyFont(12, bold ? QFont::Bold : QFont::Normal);
    p.setFont(f);
    p.setPen(c);
    drawCellText(p, r, int(a | Qt::AlignVCenter), s);
}

bool inError(const CostRow &r)
{
    return !r.error.isEmpty();
}

// Asked by both painting and rowActions, so the button is drawn exactly where a click is offered.
bool showsMassButton(const CostRow &r, bool canEditMass)
{
    return canEditMass && r.error == u"bad_sum";
}

// An error takes precedence over the origin of the mass. The last text is the fallback for any
// other source, so this is meant for rows where hasSecondLine is true.
QString secondLineText(const CostRow &r)
{
    if (inError(r))
        return r.errorText();
    if (r.kgSrc == u"manual")
        return u"сумма масс введена вручную"_s;
    return u"сумма масс посчитана как масса × количество (проект залит до этой доработки)"_s;
}

} // namespace

// Groups row numbers by node once, so opening a node needs no search. Rows of nodes A, B, A give
// A: 0, 2 and B: 1, in their original order. Each plan adds one entry, even without rows, which
// keeps nodeRows parallel to the plans.
std::shared_ptr<const CostHeldDetails> CostHeldDetails::index(CostDetails details)
{
    auto held = std::make_shared<CostHeldDetails>();
    held->nodeRows.reserve(details.plans.size());
    for (const CostPlan &plan : std::as_const(details.plans)) {
        QHash<QString, QList<int>> byNode;
        byNode.reserve(plan.byNode.size());
        for (int i = 0; i < plan.rows.size(); ++i)
            byNode[plan.rows.at(i).node].append(i);
        held->nodeRows.append(std::move(byNode));
    }
    // Moved only after the loop, which still reads the plans. The numbers stay valid because the
    // result is handed out as const.
    held->details = std::move(details);
    return held;
}

CostPartColumns costPartColumns(const QRect &line, bool byWeight)
{
    CostPartColumns c;
    int right = line.right() - kPad;
    const auto take = [&](int width) {
        // QRect::right() is the last pixel inside the rectangle, hence the + 1 here and in the
        // name's width.
        const QRect r(right - width + 1, line.top(), width, line.height());
        right -= width + kGap;
        return r;
    };
    c.sum = take(104);
    c.price = take(84);
    c.quantity = take(84);
    c.count = take(40);
    // By piece these two are not placed, and their room goes to the name. Painting and captions
    // skip them under the same condition.
    if (byWeight) {
        c.thickness = take(46);
        c.material = take(84);
    }
    c.pp = QRect(line.left() + kPad, line.top(), 36, line.height());
    const int nameLeft = c.pp.right() + 1 + kGap;
    // On a line too narrow for the fixed columns the name shrinks to nothing instead of getting a
    // negative width.
    c.name = QRect(nameLeft, line.top(), std::max(0, right - nameLeft + 1), line.height());
    return c;
}

CostPartsModel::CostPartsModel(std::shared_ptr<const CostHeldDetails> held, int plan, QList<int> rows,
                               QObject *parent)
    : QAbstractListModel(parent), m_held(std::move(held)), m_plan(plan), m_rows(std::move(rows))
{}

// A row needs a second line for an error, or in a plan by weight when its mass did not come from
// the table.
bool CostPartsModel::hasSecondLine(int row) const
{
    const CostRow &r = position(row);
    return inError(r) || (plan().byWeight && r.kgSrc != u"table");
}

int CostPartsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

// Only the name is served, as display and accessible text. The delegate takes the other values
// straight from the record, so it needs this very model and not a proxy.
QVariant CostPartsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return position(index.row()).name;
    return {};
}

CostPartsDelegate::CostPartsDelegate(bool canEditMass, QAbstractItemView *view)
    : RowActionsDelegate(view), m_canEditMass(canEditMass)
{}

// The button is right-aligned in the sum column of the second line. Passing true for weight does
// no harm in a plan by piece: the sum is placed first, so its position is the same in both.
QRect CostPartsDelegate::massButtonRect(const QRect &row)
{
    const CostPartColumns c =
        costPartColumns(QRect(row.left(), row.top() + kLine - 4, row.width(), kLine), true);
    return QRect(c.sum.right() - 90 + 1, c.sum.top(), 90, c.sum.height());
}

QSize CostPartsDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const auto *model = static_cast<const CostPartsModel *>(index.model());
    // The second line is drawn 4 px up into the first, so two lines take 4 px less than twice
    // kLine. The view's constructor repeats this sum and must change with it.
    return QSize(200, model->hasSecondLine(index.row()) ? 2 * kLine - 4 : kLine);
}

void CostPartsDelegate::paintRow(QPainter *p, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const auto *model = static_cast<const CostPartsModel *>(index.model());
    const CostPlan &plan = model->plan();
    const CostRow &r = model->position(index.row());
    const bool error = inError(r);
    const bool weight = plan.byWeight;
    p->save();
    const QRect first(option.rect.left(), option.rect.top(), option.rect.width(), kLine);
    const CostPartColumns c = costPartColumns(first, weight);
    const Qt::Alignment left = Qt::AlignLeft;
    const Qt::Alignment right = Qt::AlignRight;
    text(*p, c.pp, r.pp, Theme::kTextSecondary, left);
    QString name = r.name;
    if (weight) {
        QStringList parts;
        for (const QString &s : {r.designation, r.name})
            if (!s.isEmpty())
                parts << s;
        name = parts.join(u"   "_s);
    }
    text(*p, c.name, name.isEmpty() ? dash() : name, error ? Theme::kAccent : Theme::kText, left);
    if (weight) {
        text(*p, c.material, r.material.isEmpty() ? dash() : r.material, Theme::kText, left);
        text(*p, c.thickness, r.thickness.isEmpty() ? dash() : r.thickness, Theme::kText, right);
    }
    text(*p, c.count, _qty(r.qty), Theme::kTextSecondary, right);
    const QString quantity = r.base > 0 ? (weight ? _kg(r.base) : _qty(r.base)) : dash();
    text(*p, c.quantity, quantity, error ? Theme::kAccent : Theme::kText, right);
    if (r.price > 0)
        text(*p, c.price, rubFull(r.price), Theme::kText, right);
    else
        text(*p, c.price, dash(), Theme::kAccent, right);
    // A faulty position shows a dash whatever its sum holds, so no amount is read as part of the
    // total.
    if (error)
        text(*p, c.sum, dash(), Theme::kAccent, right, true);
    else
        text(*p, c.sum, rubFull(r.sum), Theme::kText, right, true);

    if (model->hasSecondLine(index.row())) {
        QRect second(c.name.left(), option.rect.top() + kLine - 4, option.rect.right() - c.name.left(),
                     kLine);
        if (error) {
            p->setPen(QPen(Theme::kAccent, 1.6));
            p->setBrush(Qt::NoBrush);
            const QRect mark(second.left(), second.center().y() - 5, 11, 11);
            p->drawEllipse(mark);
            p->drawLine(mark.center().x(), mark.top() + 3, mark.center().x(), mark.center().y() + 1);
            // The text starts after the round mark and, with a button, ends before it, so neither
            // is painted over.
            second.setLeft(mark.right() + 6);
        }
        const bool button = error && showsMassButton(r, m_canEditMass);
        if (button) {
            const QRect b = massButtonRect(option.rect);
            second.setRight(b.left() - kGap);
            text(*p, b, u"Ввести кг"_s, Theme::kAccent, Qt::AlignCenter, true);
        }
        text(*p, second, secondLineText(r), error ? Theme::kAccent : Theme::kTextSecondary, left);
    }
    p->restore();
}

QList<RowAction> CostPartsDelegate::rowActions(const QRect &row, const QModelIndex &index) const
{
    const CostRow &r = static_cast<const CostPartsModel *>(index.model())->position(index.row());
    if (!showsMassButton(r, m_canEditMass))
        return {};
    // The signal is not const while this method is, hence the cast. The action keeps a copy of the
    // row, so it does not depend on the model when it runs.
    auto *self = const_cast<CostPartsDelegate *>(this);
    return {{massButtonRect(row), [self, r] { Q_EMIT self->massRequested(r); }}};
}

CostPartsView::CostPartsView(CostPartsModel *model, bool canEditMass, QWidget *parent)
    : QListView(parent), m_model(model), m_delegate(new CostPartsDelegate(canEditMass, this))
{
    // The view takes ownership of the model, which callers create without a parent.
    model->setParent(this);
    setObjectName(u"costParts"_s);
    setModel(model);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(u"QListView { background: transparent; }"_s);
    // The view is made as tall as its rows together, so with the scroll bars off nothing is cut
    // away. The height is computed once and relies on the model's rows staying the same.
    int height = 0;
    for (int i = 0; i < model->rowCount(); ++i)
        height += model->hasSecondLine(i) ? 2 * CostPartsDelegate::kLine - 4 : CostPartsDelegate::kLine;
    setFixedHeight(height);
}

CostPartsHeader::CostPartsHeader(bool byWeight, QWidget *parent) : QWidget(parent), m_byWeight(byWeight)
{
    setFixedHeight(24);
}

void CostPartsHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Uses the same column function as the rows, so captions stand over their figures as long as
    // the header and the list share left edge and width.
    const CostPartColumns c = costPartColumns(rect(), m_byWeight);
    const QColor muted = Theme::kTextSecondary;
    const auto cap = [&](const QRect &r, const QString &s, Qt::Alignment a) {
        QFont f = Theme::bodyFont(10, QFont::Bold);
        p.setFont(f);
        p.setPen(muted);
        drawColumnCaption(p, r, int(a | Qt::AlignVCenter), s);
    };
    cap(c.pp, u"№"_s, Qt::AlignLeft);
    cap(c.name, m_byWeight ? u"ОБОЗНАЧЕНИЕ / НАИМЕНОВАНИЕ"_s : u"НАИМЕНОВАНИЕ"_s, Qt::AlignLeft);
    if (m_byWeight) {
        cap(c.material, u"МАТЕРИАЛ"_s, Qt::AlignLeft);
        cap(c.thickness, u"S, мм"_s, Qt::AlignRight);
    }
    cap(c.count, u"КОЛ"_s, Qt::AlignRight);
    cap(c.quantity, m_byWeight ? u"∑ МАСС, кг"_s : u"ШТУК"_s, Qt::AlignRight);
    cap(c.price, m_byWeight ? u"₽/кг"_s : u"₽/шт"_s, Qt::AlignRight);
    cap(c.sum, u"СУММА"_s, Qt::AlignRight);
}
