/*
 * Builds the details of one project as a tree of widgets: a plan column of sections, nodes and
 * part tables, a fact block with its paid tasks, and a row of totals. The panel's constructor
 * builds it in one pass from the context. Which nodes and task lists are open is read from
 * openKeys during that pass; a click only hands its key to toggleKey, so a changed set shows once
 * a panel is built from it. Plan and fact are compared in whole kopecks. After construction, only
 * a resize rearranges anything here, turning the two columns beside or under each other.
 */
#include "finance/cost_details.h"

#include "core/ui/divider_line.h"
#include "core/ui/elided_label.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "finance/cash_card.h"
#include "finance/cost_format.h"
#include "shared/money.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace CostFormat;

namespace {

QLabel *label(const QString &text, const QColor &color, int px = 13, bool bold = false,
              QWidget *parent = nullptr)
{
    return styledLabel(text, color, px, bold, parent);
}

// The one-line text for names and subtitles of unpredictable length. Callers mostly give it the
// stretch of its row, so the figures after it keep their place at the right edge.
ElidedLabel *line(const QString &text, const QColor &color, int px = 13, bool bold = false)
{
    auto *l = new ElidedLabel(text);
    l->setFont(Theme::bodyFont(px, bold ? QFont::Bold : QFont::Normal));
    setTextColor(l, color);
    return l;
}

// A right-aligned cell of a set width. Rows are separate layouts that know nothing of each other's
// columns, so equal widths are what make the figures of successive rows line up.
QLabel *fixed(const QString &text, const QColor &color, int width, bool bold = false, int px = 13)
{
    QLabel *l = label(text, color, px, bold);
    l->setFixedWidth(width);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// A small round mark with an exclamation line, for errors.
QLabel *errorMark()
{
    return label(u"⚠"_s, Theme::kAccent, 13, true);
}

QString expandMark(bool open)
{
    return open ? u"▴"_s : u"▾"_s;
}

// A framed block: the frame in a colour at a given opacity.
class FramedBlock : public QWidget
{
public:
    // An invalid ground, such as a default QColor(), means no fill: the frame is drawn and
    // whatever lies behind the block shows through.
    FramedBlock(const QColor &frame, const QColor &ground, QWidget *parent = nullptr)
        : QWidget(parent), m_frame(frame), m_ground(ground)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_frame, 1));
        p.setBrush(m_ground.isValid() ? QBrush(m_ground) : QBrush());
        // The half-pixel inset centres the 1 px pen inside the widget. At a width of 100 the
        // outline runs from 0.5 to 99.5; drawn on the bare rectangle, half of the stroke would
        // fall outside and be clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    QColor m_frame;
    QColor m_ground;
};

// Works on its own copy of the colour, so the theme constant passed in keeps its opacity.
QColor faded(QColor c, qreal alpha)
{
    c.setAlphaF(alpha);
    return c;
}

// The framed heading of the plan column and of the fact block.
QWidget *_colHeader(const QString &title, const QString &subtitle, double amount, const QColor &color)
{
    auto *bar = new FramedBlock(faded(color, 0.45), QColor());
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    row->addWidget(label(title, color, 14, true));
    auto *sub = line(subtitle, Theme::kTextSecondary, 12);
    // The stretch goes to the subtitle, which pushes the amount to the right edge of the bar.
    row->addWidget(sub, 1);
    row->addWidget(label(rubFull(amount), color, 15, true));
    return bar;
}

// A muted label above an amount, bold in the colour, aligned right.
QWidget *_totalCell(const QString &title, double amount, const QColor &color, const QString &name)
{
    auto *cell = new QWidget;
    // The caller's name goes on the cell, while the two labels inside are named the same in each
    // cell. A lookup of "amount" therefore has to start from the cell, not from the panel.
    cell->setObjectName(name);
    auto *box = new QVBoxLayout(cell);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    QLabel *top = label(title, Theme::kTextSecondary, 11, true);
    top->setObjectName(u"label"_s);
    top->setAlignment(Qt::AlignRight);
    QLabel *value = label(rubFull(amount), color, 16, true);
    value->setObjectName(u"amount"_s);
    value->setAlignment(Qt::AlignRight);
    box->addWidget(top);
    box->addWidget(value);
    return cell;
}

// Joins number, designation and name with two spaces and drops the empty ones, so no stray gap or
// bare "№" appears: pp "3", no designation and name "Болт" give "№3  Болт". With all three empty
// the title is empty.
QString rowsTitle(const CostRow &r)
{
    QStringList parts;
    if (!r.pp.isEmpty())
        parts << u"№"_s + r.pp;
    for (const QString &s : {r.designation, r.name})
        if (!s.isEmpty())
            parts << s;
    return parts.join(u"  "_s);
}

// The click handler keeps its own copies of the row and of the callback, so it needs neither the
// list nor the context afterwards. askMass must be set whenever canEditMass is true, because
// calling an empty std::function throws.
QPushButton *massButton(const CostRow &r, const CostDetailsContext &ctx)
{
    auto *b = new QPushButton(u"Ввести кг"_s);
    b->setObjectName(u"massButton"_s);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(Theme::bodyFont(12, QFont::Bold));
    b->setStyleSheet(
        u"QPushButton { color: %1; border: none; padding: 2px 8px; }"_s.arg(Theme::css(Theme::kAccent)));
    QObject::connect(b, &QPushButton::clicked, b, [r, ask = ctx.askMass] { ask(r); });
    return b;
}

// The list of a section's faulty positions, placed above its nodes so that they can be seen
// without opening any node. The caller leaves the block out when the list is empty.
QWidget *errorsBlock(const QList<CostRow> &errors, const CostDetailsContext &ctx)
{
    auto *block = new FramedBlock(Theme::kAccent, QColor());
    block->setObjectName(u"errorsBlock"_s);
    auto *box = new QVBoxLayout(block);
    box->setContentsMargins(12, 10, 12, 10);
    box->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->addWidget(errorMark());
    head->addWidget(label(u"ТРЕБУЕТ ВНИМАНИЯ: "_s + QString::number(errors.size()), Theme::kAccent, 12, true),
                    1);
    box->addLayout(head);
    for (const CostRow &r : errors) {
        auto *row = new QHBoxLayout;
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(line(rowsTitle(r), Theme::kText, 13));
        texts->addWidget(line(r.errorText(), Theme::kAccent, 12));
        row->addLayout(texts, 1);
        // Entering kilograms is offered for bad_sum alone. A row with another error shows just its
        // text, and so does a bad_sum row when the user may not edit masses.
        if (r.error == u"bad_sum" && ctx.canEditMass)
            row->addWidget(massButton(r, ctx));
        box->addLayout(row);
    }
    return block;
}

// The opened part of a node: column captions over a list of its positions. The captions and the
// list sit in the same box without side margins, so both get the same width and compute the same
// columns.
QWidget *_nodeParts(const CostDetailsContext &ctx, int planIndex, const CostNode &node)
{
    const CostPlan &plan = ctx.held->details.plans.at(planIndex);
    // nodeRows has one entry per plan in the same order, so planIndex serves both lists. value()
    // gives an empty list for a node without positions, which leads to the note below.
    const QList<int> rows = ctx.held->nodeRows.at(planIndex).value(node.node);
    if (rows.isEmpty()) {
        QLabel *none = label(u"Позиций нет."_s, Theme::kTextSecondary, 12);
        none->setContentsMargins(10, 4, 10, 6);
        return none;
    }
    auto *table = new QWidget;
    auto *box = new QVBoxLayout(table);
    box->setContentsMargins(0, 0, 0, 4);
    box->setSpacing(0);
    box->addWidget(dividerLine(Theme::kBorder, nullptr, 1));
    box->addWidget(new CostPartsHeader(plan.byWeight, table));
    // The model is created without a parent because the view adopts it in its constructor. It also
    // shares ownership of the held details, so the row numbers it is given keep pointing at live
    // data.
    auto *view =
        new CostPartsView(new CostPartsModel(ctx.held, planIndex, rows, nullptr), ctx.canEditMass, table);
    QObject::connect(view->delegate(), &CostPartsDelegate::massRequested, view,
                     [ask = ctx.askMass](const CostRow &r) { ask(r); });
    box->addWidget(view);
    return table;
}

// One node of a section: a clickable summary line and, when open, its positions. The table is
// built only for an open node, so a closed one costs no more than its summary.
QWidget *nodeRow(const CostDetailsContext &ctx, int planIndex, const CostNode &node)
{
    const CostPlan &plan = ctx.held->details.plans.at(planIndex);
    // The section is part of the key because the same node may occur in several sections of a
    // project, and each occurrence opens on its own.
    const QString key = costNodeKey(ctx.projectId, plan.section, node.node);
    const bool open = ctx.openKeys.contains(key);
    // A closed node uses the same block with a transparent frame and no fill, so the layout is the
    // same in both states.
    auto *frame =
        new FramedBlock(open ? Theme::kBorder : Qt::transparent, open ? Theme::kBackground : QColor());
    frame->setObjectName(u"node:"_s + node.node);
    auto *box = new QVBoxLayout(frame);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto *head = new CashClickArea([toggle = ctx.toggleKey, key] { toggle(key); }, frame);
    head->setObjectName(u"nodeRow"_s);
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(10, 6, 10, 6);
    row->addWidget(label(expandMark(open), Theme::kTextSecondary, 12));
    row->addWidget(line(node.title(), Theme::kText, 13), 1);
    if (node.errors > 0) {
        row->addWidget(errorMark());
        row->addWidget(label(QString::number(node.errors), Theme::kAccent, 12, true));
    }
    row->addWidget(label(QString::number(node.rows) + u" поз."_s, Theme::kTextSecondary, 12));
    // By weight the quantity has three decimals, 12.5 becoming "12,500"; by piece it is written as
    // short as possible, 4 becoming "4". The node's unit follows.
    const QString quantity = (plan.byWeight ? _kg(node.base) : _qty(node.base)) + u' ' + node.unit;
    row->addWidget(fixed(quantity, Theme::kTextSecondary, 104));
    row->addWidget(fixed(rubFull(node.sum), node.errors >= 1 ? Theme::kAccent : Theme::kText, 130, true));
    box->addWidget(head);
    if (open)
        box->addWidget(_nodeParts(ctx, planIndex, node));
    return frame;
}

// One section of the plan: heading, faulty positions, nodes, total. It takes an index and not the
// plan itself, since the rows of a node are looked up under the same index further down.
QWidget *_sectionBlock(const CostDetailsContext &ctx, int planIndex)
{
    const CostPlan &plan = ctx.held->details.plans.at(planIndex);
    auto *block = new QWidget;
    block->setObjectName(u"section:"_s + plan.section);
    auto *box = new QVBoxLayout(block);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->addWidget(label(plan.byWeight ? u"▤"_s : u"⚙"_s, Theme::kTextSecondary, 14));
    head->addWidget(label(plan.sectionLabel.toUpper(), Theme::kText, 13, true));
    // The price wording goes by the unit, whereas the icon and the table columns go by byWeight.
    // Any unit other than "шт", an empty one included, reads as a price per kilogram.
    const QString per = plan.unit == u"шт" ? u"штуку"_s : u"килограмм"_s;
    head->addWidget(line(plan.stages + u"   ·   цена за "_s + per, Theme::kTextSecondary, 12), 1);
    head->addWidget(label(rubFull(plan.total), Theme::kText, 13, true));
    box->addLayout(head);
    // A section without positions keeps its heading and gets a note, with no nodes and no total
    // line under it.
    if (plan.rows.isEmpty()) {
        box->addWidget(label(u"В проекте нет деталей этого подраздела."_s, Theme::kTextSecondary, 12));
        return block;
    }
    if (!plan.errors.isEmpty())
        box->addWidget(errorsBlock(plan.errors, ctx));
    for (const CostNode &node : plan.byNode)
        box->addWidget(nodeRow(ctx, planIndex, node));
    auto *total = new QHBoxLayout;
    total->setContentsMargins(10, 0, 10, 0);
    total->addWidget(label(u"Итого — "_s + plan.sectionLabel.toLower(), Theme::kTextSecondary, 12), 1);
    total->addWidget(label(rubFull(plan.total), Theme::kText, 13, true));
    box->addLayout(total);
    // This only tells the reader about the exclusion. Nothing is subtracted here: plan.total is
    // shown as it was received.
    if (!plan.errors.isEmpty())
        box->addWidget(label(u"Позиции с ошибками ("_s + QString::number(plan.errors.size()) +
                                 u") в итог НЕ включены."_s,
                             Theme::kAccent, 12));
    return block;
}

// The plan amount comes from the panel, already summed over the sections, so this heading and the
// plan cell in the totals row show the same figure.
QWidget *_planColumn(const CostDetailsContext &ctx, double plan)
{
    auto *column = new QWidget;
    column->setObjectName(u"planColumn"_s);
    auto *box = new QVBoxLayout(column);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(14);
    box->addWidget(_colHeader(u"ПЛАН"_s, u"расчёт по тех.картам"_s, plan, Theme::kRust));
    for (int i = 0; i < ctx.held->details.plans.size(); ++i)
        box->addWidget(_sectionBlock(ctx, i));
    // Side by side, the column can be shorter than the fact block. The stretch takes up the spare
    // height and keeps the sections at the top.
    box->addStretch();
    return column;
}

// True when at least one task is split between projects, meaning a share strictly between 0 and
// 100. A share of 30 counts; 0 and 100 do not, and neither does an empty list.
bool sharedTasks(const QList<CostFactTask> &tasks)
{
    return std::any_of(tasks.begin(), tasks.end(),
                       [](const CostFactTask &t) { return t.share > 0 && t.share < 100; });
}

// The paid tasks as a table. One shared task is enough to add the share and counted-amount columns
// to the whole table, so that its rows keep the same columns; otherwise the paid amount is the
// last figure.
QWidget *_factTasks(const QList<CostFactTask> &tasks)
{
    const bool shared = sharedTasks(tasks);
    auto *table = new QWidget;
    table->setObjectName(u"factTasks"_s);
    auto *box = new QVBoxLayout(table);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(4);
    box->addWidget(dividerLine(Theme::kBorder, nullptr, 1));
    if (shared) {
        QLabel *note =
            label(u"Доля — какая часть закупки отнесена к этому проекту: одну задачу можно расписать "
                  u"на несколько проектов."_s,
                  Theme::kTextSecondary, 12);
        note->setObjectName(u"shareNote"_s);
        note->setWordWrap(true);
        box->addWidget(note);
    }
    // Lays out one line from six cells and is used for the captions and the tasks alike, which
    // keeps their widths equal. It takes over the widgets it is given.
    const auto cells = [shared](QWidget *a, QWidget *b, QWidget *c, QWidget *d, QWidget *e, QWidget *f) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(10, 0, 10, 0);
        a->setFixedWidth(54);
        row->addWidget(a);
        row->addWidget(b, 1);
        c->setFixedWidth(64);
        row->addWidget(c);
        d->setFixedWidth(110);
        row->addWidget(d);
        if (shared) {
            e->setFixedWidth(54);
            f->setFixedWidth(110);
            row->addWidget(e);
            row->addWidget(f);
        } else {
            // These two cells have no parent and enter no layout here, so nothing else would free
            // them. Callers must not touch them after the call, which is why the share cell gets
            // its name beforehand.
            delete e;
            delete f;
        }
        return row;
    };
    const auto head = [](const QString &s, bool right = false) {
        QLabel *l = label(s, Theme::kTextSecondary, 10, true);
        if (right)
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    box->addLayout(cells(head(u"ЗАДАЧА"_s), head(u"НАИМЕНОВАНИЕ"_s), head(u"НОМЕР"_s),
                         head(u"ОПЛАЧЕНО"_s, true), head(u"ДОЛЯ"_s, true), head(u"В ФАКТ"_s, true)));
    for (const CostFactTask &t : tasks) {
        const QString num = t.quilmoNum < 1 ? u"—"_s : u"№"_s + QString::number(t.quilmoNum);
        // With the counted amount beside it, the paid sum steps back to muted, regular type; as
        // the last figure it is bold.
        QLabel *paid = fixed(rubFull(t.paid), shared ? Theme::kTextSecondary : Theme::kText, 110, !shared);
        // A share of 100 or more reads "вся", a lower one as a percentage: 37.5 gives "37.5%".
        QLabel *share = fixed(t.share >= 100 ? u"вся"_s : _qty(t.share) + u"%"_s, Theme::kTextSecondary, 54);
        share->setObjectName(u"share"_s);
        box->addLayout(cells(label(num, Theme::kTextSecondary, 12),
                             line(t.title.isEmpty() ? u"—"_s : t.title, Theme::kText, 13),
                             line(t.proekt, Theme::kTextSecondary, 12), paid, share,
                             fixed(rubFull(t.amount), Theme::kText, 110, true)));
        if (t.partial) {
            QLabel *partial = label(u"оплачено частично: "_s + rubFull(t.paid) + u" из "_s +
                                        rubFull(t.schet) + u" — в факт вошла только уплаченная часть"_s,
                                    Theme::kTextSecondary, 11);
            // The inset clears the row's margin of 10 and the number column of 54, so the note
            // starts roughly under the title.
            partial->setContentsMargins(74, 0, 10, 0);
            partial->setWordWrap(true);
            box->addWidget(partial);
        }
    }
    return table;
}

// The fact side: heading, sums by node, the part without a node, and the task list behind a
// toggle. The task list decides whether there is anything to show: when it is empty, the block
// ends after an explanation, without node rows or toggle.
QWidget *_factBlock(const CostDetailsContext &ctx)
{
    const CostFact &fact = ctx.held->details.fact;
    auto *block = new QWidget;
    block->setObjectName(u"factBlock"_s);
    auto *box = new QVBoxLayout(block);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(6);
    const QString subtitle = fact.tasks.isEmpty() ? u"оплаченных задач пока нет"_s
                                                  : u"оплачено по "_s + QString::number(fact.tasks.size()) +
                                                        u" задачам снабжения"_s;
    box->addWidget(_colHeader(u"ФАКТ"_s, subtitle, fact.total, Theme::kSteelBlue));
    if (fact.tasks.isEmpty()) {
        box->addWidget(
            label(u"Сюда попадают задачи снабжения с номером этого проекта —\nи только те, по которым "
                  u"прошла оплата."_s,
                  Theme::kTextSecondary, 12));
        box->addStretch();
        return block;
    }
    box->addWidget(label(u"ПО УЗЛАМ"_s, Theme::kTextSecondary, 11, true));
    for (const CostFactNode &n : fact.byNode) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(10, 0, 10, 0);
        row->addWidget(line(n.title(), Theme::kText, 13), 1);
        row->addWidget(label(QString::number(n.tasks) + u" зад."_s, Theme::kTextSecondary, 12));
        row->addWidget(fixed(rubFull(n.sum), Theme::kText, 130, true));
        box->addLayout(row);
    }
    // Payments not tied to a node get a line of their own, left out when there are none.
    if (fact.common > 0) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(10, 0, 10, 0);
        row->addWidget(line(u"На проект в целом (без узла)"_s, Theme::kTextSecondary, 13), 1);
        row->addWidget(fixed(rubFull(fact.common), Theme::kText, 130, true));
        box->addLayout(row);
    }
    const QString key = costFactKey(ctx.projectId);
    const bool open = ctx.openKeys.contains(key);
    auto *toggle = new CashClickArea([t = ctx.toggleKey, key] { t(key); }, block);
    toggle->setObjectName(u"factToggle"_s);
    auto *row = new QHBoxLayout(toggle);
    row->setContentsMargins(10, 4, 10, 4);
    row->addWidget(label(expandMark(open), Theme::kSteelBlue, 12));
    row->addWidget(label(open ? u"скрыть задачи"_s : u"показать задачи"_s, Theme::kSteelBlue, 12, true), 1);
    box->addWidget(toggle);
    // As with the nodes, the table exists only while its key is open.
    if (open)
        box->addWidget(_factTasks(fact.tasks));
    box->addStretch();
    return block;
}

} // namespace

// Joins the parts with a bar, so project 7, section "s" and node "n" give "7|s|n". The separator
// keeps project 1 with section "23" apart from project 12 with section "3".
QString costNodeKey(qint64 projectId, const QString &section, const QString &node)
{
    return QString::number(projectId) + u'|' + section + u'|' + node;
}

// Project 7 gives "7|fact". A node key has at least two bars and this one has a single bar, so
// both kinds can share one set without clashing.
QString costFactKey(qint64 projectId)
{
    return QString::number(projectId) + u"|fact"_s;
}

// The context is needed only during construction: widgets that act later keep copies of the
// callbacks, and the part models share the held details. held must not be null, and toggleKey must
// be set before a row is clicked.
CostDetailsPanel::CostDetailsPanel(const CostDetailsContext &ctx, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"details"_s);
    qint64 planK = 0;
    // Each section is turned into kopecks before adding. Sections of 0.1 and 0.2 make 10 + 20 =
    // 30, equal to a fact of 0.3, while the same sum in doubles comes out slightly above 0.3 and
    // would distort the comparison.
    for (const CostPlan &plan : ctx.held->details.plans)
        planK = addKopecks(planK, kopecks(plan.total));
    const qint64 factK = kopecks(ctx.held->details.fact.total);

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(14, 6, 14, 12);
    box->setSpacing(10);
    // Starts stacked with the rule hidden. The two must agree, because resizeEvent changes them
    // together and only when the direction has to change.
    m_columns = new QBoxLayout(QBoxLayout::TopToBottom);
    m_columns->setSpacing(16);
    m_columns->addWidget(_planColumn(ctx, roubles(planK)), 1);
    m_rule = verticalDividerLine(Theme::kBorder, nullptr, 1);
    m_rule->hide();
    m_columns->addWidget(m_rule);
    m_columns->addWidget(_factBlock(ctx), 1);
    box->addLayout(m_columns);
    box->addWidget(dividerLine(Theme::kBorder, nullptr, 1));
    auto *totals = new QHBoxLayout;
    totals->addWidget(label(u"ИТОГО ПО ПРОЕКТУ"_s, Theme::kText, 13, true), 1);
    totals->addWidget(_totalCell(u"ПЛАН"_s, roubles(planK), Theme::kRust, u"totalPlan"_s));
    totals->addSpacing(24);
    totals->addWidget(_totalCell(u"ФАКТ"_s, roubles(factK), Theme::kSteelBlue, u"totalFact"_s));
    // A plan of 100000 and a fact of 120000 kopecks show an overrun of 200 roubles. Equal sums
    // show a saving of 0, and with either sum at 0 or below there is no third cell.
    const Verdict v = verdict(planK, factK);
    if (v.shown) {
        totals->addSpacing(24);
        totals->addWidget(_totalCell(v.overrun ? u"ПЕРЕРАСХОД"_s : u"ЭКОНОМИЯ"_s,
                                     roubles(v.differenceKopecks), v.overrun ? Theme::kAccent : Theme::kText,
                                     u"totalVerdict"_s));
    }
    box->addLayout(totals);
}

// The layout's direction is itself the state, so there is no separate flag to keep in step with
// it.
bool CostDetailsPanel::sideBySide() const
{
    return m_columns->direction() == QBoxLayout::LeftToRight;
}

// Acts only when the width crosses the limit: 1149 is stacked, 1150 is side by side. Other resizes
// leave the layout alone. The vertical rule has a place only between columns, so it is shown and
// hidden along with them.
void CostDetailsPanel::resizeEvent(QResizeEvent *event)
{
    const bool wide = width() >= kSideBySide;
    if (wide != sideBySide()) {
        m_columns->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        m_rule->setVisible(wide);
    }
    QWidget::resizeEvent(event);
}
