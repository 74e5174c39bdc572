/*
 * Shows a year's vacation plan as one scrolling list: the overview, then each department group's
 * heading followed by its people's cards. setRows fills a State shared by the view, the model and
 * the delegate. The model gives only the row count and flags, while the delegate looks up State by
 * row number to measure, paint and find click targets. Each of these asks the overview or card for
 * its layout afresh, so painting and clicking agree on positions. Enter goes through keyAction,
 * clicks through rowActions, and both end in the same callbacks.
 */
#include "hr/hr_vac_calendars_view.h"

#include "core/ui/cell_paint.h"
#include "core/ui/keys/enter_opens.h"
#include "core/ui/keys/row_actions.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "hr/hr_vac_calendars_data.h"
#include "hr/hr_vac_overview.h"
#include "hr/hr_vac_person_card.h"
#include "hr/hr_vac_texts.h"
#include "hr/hr_vac_who_dialog.h"

#include <QAbstractListModel>
#include <QPainter>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGroupHeaderH = 36;
constexpr int kGroupSide = 18;

enum class Kind { Overview, Group, Card };

struct Item
{
    Kind kind;
    int index; // the group's or the row's
};

} // namespace

// Owned by the view, while the model and delegate hold plain pointers to it. It is destroyed
// before those two, which go later as the view's QObject children, so their destructors must not
// touch it.
struct VacCalendarsView::State
{
    int year = 0;
    QList<VacRow> rows;
    VacCalendarsData data;
    QList<Item> items;
    RowAction open;
    RowAction print;
    bool expanded = true;

    VacOverview overview() const
    {
        return {year, expanded, data.maxAtOnce, [this](const QDate &day) { return countOn(day); }};
    }
    int countOn(const QDate &day) const { return data.countOn(VacText::_ymd(day)); }
    VacPersonCard card(int row) const
    {
        // The card is handed pointers into rows and data.keys, so it is made for immediate use and
        // must not be kept across setRows. It can open only when a callback is set and the row
        // itself is editable.
        const VacRow &r = rows.at(row);
        return {year, &r, &data.keys.at(row), bool(print), bool(open) && r.canEdit};
    }
    QString groupTitle(int group) const
    {
        // A group named "Склад" with 3 rows reads "СКЛАД · 3 чел.".
        const VacGroup &g = data.groups.at(group);
        return g.name.toUpper() + u" · "_s + QString::number(g.rows.size()) + u" чел."_s;
    }
};

class VacCalendarsView::Model : public QAbstractListModel
{
public:
    Model(State *state, QObject *parent) : QAbstractListModel(parent), m_state(state) {}

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_state->items.size());
    }
    // Empty for every role: the delegate takes its content from State by row number.
    QVariant data(const QModelIndex &, int) const override { return {}; }
    // A group's heading is passed by the keys: nothing opens there.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid() || m_state->items.at(index.row()).kind == Kind::Group)
            return Qt::NoItemFlags;
        return QAbstractListModel::flags(index);
    }
    void reset(const std::function<void()> &change)
    {
        // The change must happen between these two calls, so that views drop their old indexes
        // before the item list they point into is replaced.
        beginResetModel();
        change();
        endResetModel();
    }
    void changed(int row) { emit dataChanged(index(row), index(row)); }

private:
    State *m_state;
};

class VacCalendarsView::Delegate : public RowActionsDelegate
{
public:
    Delegate(State *state, VacCalendarsView *view) : RowActionsDelegate(view), m_state(state), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Only the width matters for measuring: the layout works out the height from it, so the
        // rectangle starts with none.
        const QRect row(0, 0, m_view->viewport()->width(), 0);
        const Item &item = m_state->items.at(index.row());
        switch (item.kind) {
        case Kind::Overview:
            return {row.width(), m_state->overview().layout(row).height};
        case Kind::Group:
            return {row.width(), kGroupHeaderH};
        case Kind::Card:
            return {row.width(), m_state->card(item.index).layout(row).height};
        }
        Q_UNUSED(option);
        return {};
    }

    void paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                  const QModelIndex &index) const override
    {
        const Item &item = m_state->items.at(index.row());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        switch (item.kind) {
        case Kind::Overview: {
            const VacOverview overview = m_state->overview();
            overview.paint(*painter, overview.layout(option.rect));
            break;
        }
        case Kind::Group: {
            QFont font = Theme::bodyFont(11.5, QFont::Bold);
            font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
            painter->setFont(font);
            painter->setPen(Theme::kTextSecondary);
            // The top 10 pixels are left as a gap from the card above, and the text is centred in
            // the remaining 26 of the 36.
            drawCellText(*painter, option.rect.adjusted(kGroupSide, 10, -kGroupSide, 0),
                         Qt::AlignLeft | Qt::AlignVCenter, isolated(m_state->groupTitle(item.index)));
            break;
        }
        case Kind::Card: {
            const VacPersonCard card = m_state->card(item.index);
            card.paint(*painter, card.layout(option.rect), QDate::currentDate());
            break;
        }
        }
        // Undoes the font, pen and antialiasing so they don't carry over into the next row.
        painter->restore();
    }

    // What a click acts on in a row: the overview's fold line and its days with someone away, a card's print
    // icon, its "Отпуск" and its months. Enter folds the overview and opens a card; the arrows reach the
    // rest.
    QList<::RowAction> rowActions(const QRect &rect, const QModelIndex &index) const override
    {
        const int itemRow = index.row();
        const Item item = m_state->items.at(itemRow);
        QList<::RowAction> actions;
        if (item.kind == Kind::Overview) {
            const VacOverview overview = m_state->overview();
            const VacOverview::Layout layout = overview.layout(rect);
            actions.append({layout.header, [this, itemRow] { toggle(itemRow); }, true});
            // With no months laid out there are no day cells to point at, so the fold line is the
            // only target.
            if (layout.monthOrigins.isEmpty())
                return actions;
            // Steps until the year changes, which covers leap years without counting days. A day
            // with nobody away gets no target.
            for (QDate day(m_state->year, 1, 1); day.year() == m_state->year; day = day.addDays(1)) {
                if (m_state->countOn(day) > 0)
                    actions.append({overview.cellOf(layout, day), [this, day] { m_view->showWho(day); }});
            }
            return actions;
        }
        if (item.kind != Kind::Card)
            return actions;
        const VacPersonCard card = m_state->card(item.index);
        const VacPersonCard::Layout layout = card.layout(rect);
        // The actions keep their own copies of the row and the callback, so they stay valid even
        // if the callback leads to setRows and the stored rows are replaced.
        const VacRow row = m_state->rows.at(item.index);
        if (!layout.print.isNull())
            actions.append({layout.print, [print = m_state->print, row] { print(row); }});
        if (card.canOpen) {
            const auto open = [open = m_state->open, row] { open(row); };
            actions.append({layout.open, open, true});
            actions.append({layout.months, open, true});
        }
        return actions;
    }

    // What Enter on a row does: the overview folds or unfolds, a card opens (a new vacation) where it may.
    std::function<void()> keyAction(int itemRow) const
    {
        const Item item = m_state->items.at(itemRow);
        if (item.kind == Kind::Overview)
            return [this, itemRow] { toggle(itemRow); };
        // An empty function tells the caller that Enter does nothing here: on a heading, or on a
        // card that may not be opened.
        if (item.kind != Kind::Card || !m_state->card(item.index).canOpen)
            return {};
        return [open = m_state->open, row = m_state->rows.at(item.index)] {
            if (open)
                open(row);
        };
    }

private:
    void toggle(int itemRow) const
    {
        // Flipped before the size signal, because sizeHint reads this value to measure the
        // overview.
        m_state->expanded = !m_state->expanded;
        // The row's height has changed, so the view has to lay out the rows again; a repaint alone
        // would keep the old height. The cast is needed because rowActions and keyAction are const
        // and the signal is not.
        emit const_cast<Delegate *>(this)->sizeHintChanged(m_view->model()->index(itemRow, 0));
        m_view->viewport()->update();
    }

    State *m_state;
    VacCalendarsView *m_view;
};

VacCalendarsView::VacCalendarsView(int year, const QList<VacRow> &rows, RowAction open, RowAction print,
                                   QWidget *parent)
    : QListView(parent), m_state(std::make_unique<State>())
{
    setObjectName(u"vacCalendars"_s);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(24);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Rows are measured to the viewport's width, so there is nothing to scroll to sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Card heights follow the width (the months wrap), so a resize measures the rows again.
    setResizeMode(QListView::Adjust);
    // One pass: measuring a few hundred rows is cheap, and a batched layout paints nothing until it ends.
    setStyleSheet(u"QListView { background: transparent; }"_s);
    viewport()->setAutoFillBackground(false);
    // Neither setModel nor setItemDelegate takes ownership; the view as parent is what deletes
    // both.
    m_model = new Model(m_state.get(), this);
    setModel(m_model);
    m_delegate = new Delegate(m_state.get(), this);
    setItemDelegate(m_delegate);
    m_state->open = std::move(open);
    m_state->print = std::move(print);
    openWithEnter(
        this,
        [this](const QModelIndex &index) {
            if (const std::function<void()> action = m_delegate->keyAction(index.row()))
                action();
        },
        [this] { return m_model->index(0, 0); });
    // Comes last, since it resets the model and lays out the rows through the delegate, and both
    // must be in place by then.
    setRows(year, rows);
}

// Defined here because unique_ptr needs the full definition of State to delete it.
VacCalendarsView::~VacCalendarsView() = default;

void VacCalendarsView::setRows(int year, const QList<VacRow> &rows)
{
    // Remembered because the reset sends the list back to its top. The fold state is not touched
    // below, so it also survives a reload.
    const int scroll = verticalScrollBar()->value();
    m_model->reset([&] {
        State &s = *m_state;
        s.year = year;
        s.rows = rows;
        // Built from the stored copy, since the row indexes kept in data and items are later used
        // to look into s.rows.
        s.data = VacCalendarsData::build(s.rows);
        // The overview is present even without rows and stands at row 0, which foldPoint and
        // overviewDayPoint rely on.
        s.items = {{Kind::Overview, 0}};
        for (int g = 0; g < s.data.groups.size(); ++g) {
            s.items.append({Kind::Group, g});
            for (const int row : s.data.groups.at(g).rows)
                s.items.append({Kind::Card, row});
        }
    });
    // Laid out at once so that the scroll bar has its new range before the position is put back.
    // If the list became shorter, the old value is clamped to the new end.
    doItemsLayout();
    verticalScrollBar()->setValue(scroll);
}

void VacCalendarsView::setActions(RowAction open, RowAction print)
{
    m_state->open = std::move(open);
    m_state->print = std::move(print);
    // The "Отпуск" button changes a card's layout, not its height.
    viewport()->update();
}

int VacCalendarsView::maxAtOnce() const
{
    return m_state->data.maxAtOnce;
}

int VacCalendarsView::countOn(const QDate &day) const
{
    return m_state->countOn(day);
}

bool VacCalendarsView::isExpanded() const
{
    return m_state->expanded;
}

QStringList VacCalendarsView::groupTitles() const
{
    QStringList titles;
    for (int g = 0; g < m_state->data.groups.size(); ++g)
        titles << m_state->groupTitle(g);
    return titles;
}

QPoint VacCalendarsView::foldPoint() const
{
    // visualRect is in viewport coordinates and follows scrolling, so the point holds only until
    // the next scroll, resize or reload.
    const QRect rect = visualRect(m_model->index(0));
    return m_state->overview().layout(rect).header.center();
}

QPoint VacCalendarsView::overviewDayPoint(const QDate &day) const
{
    const QRect rect = visualRect(m_model->index(0));
    const VacOverview overview = m_state->overview();
    return overview.pointOf(overview.layout(rect), day);
}

QPoint VacCalendarsView::cardPoint(qint64 empId, CardSpot spot) const
{
    // Searches the items, not the rows, because the cards stand in group order with headings
    // between them. A person who is not shown gives (-1, -1), and so does a print icon or button
    // that the card's layout leaves out.
    for (int i = 0; i < m_state->items.size(); ++i) {
        const Item item = m_state->items.at(i);
        if (item.kind != Kind::Card || m_state->rows.at(item.index).empId != empId)
            continue;
        const VacPersonCard::Layout layout = m_state->card(item.index).layout(visualRect(m_model->index(i)));
        switch (spot) {
        case CardSpot::Print:
            return layout.print.isNull() ? QPoint(-1, -1) : layout.print.center();
        case CardSpot::Open:
            return layout.open.isNull() ? QPoint(-1, -1) : layout.open.center();
        case CardSpot::Months:
            return layout.monthOrigins.first() + QPoint(60, 60);
        }
    }
    return {-1, -1};
}

void VacCalendarsView::showWho(const QDate &day)
{
    QList<VacRow> who;
    // value gives an empty list for a day with nobody away. The rows are copied, so a later
    // setRows does not change the list handed to the dialog.
    for (const int row : m_state->data.whoByDay.value(VacText::_ymd(day)))
        who.append(m_state->rows.at(row));
    showVacWhoDialog(this, day, who);
}
