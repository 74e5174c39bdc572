/*
 * Edits a task's list of projects with percent shares, and offers a searchable chooser for long
 * project lists. The field works straight on the owner's rows: a button or an edited percent
 * changes the rows, the widgets are brought in line, and then the owner's callback runs.
 * rebuildRows() makes the row widgets anew and ends in refresh(), which sets texts, colours,
 * visibility and enabled states from the rows. A project choice starts in pick(), goes through a
 * menu or the awaited search dialog, and ends in picked(). Rows hold labels, which payload() turns
 * into project numbers.
 */
#include "tasks/proekt_shares.h"

#include "core/ui/cell_paint.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/elided_label.h"
#include "core/ui/keys/search_list_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "shared/money.h"
#include "shared/option_filter.h"
#include "shared/task_icons.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSearchFrom = 9; // free projects from which the chooser is a search dialog
constexpr double kTolerance = 0.01;
constexpr int kPercentWidth = 92;
constexpr int kRowSpacing = 8;
constexpr int kMenuMinWidth = 240;
constexpr int kMenuMaxHeight = 340;
constexpr int kPickerHeight = 38;

// Finds the number behind a label; the first item with that label wins.
QString numOf(const QString &label, const QList<ProektItem> &items)
{
    for (const ProektItem &item : items) {
        if (item.label == label)
            return item.num;
    }
    // A label that is not among the items is sent as it stands, for example after setItems()
    // brought a list without it.
    return label;
}

// Shared by valid() and refresh(), so the colour of the sum agrees with the check on the rows.
// Three shares of 33.333 give 99.999, which is 0.001 off and passes; 99.98 is 0.02 off and does
// not.
bool withinHundred(double total)
{
    return std::abs(total - 100) < kTolerance;
}

// Draws a list line and marks the row's present project.
class MarkedLineDelegate : public QStyledItemDelegate
{
public:
    // The list shows its texts isolated in their own direction: the mark is compared as shown.
    MarkedLineDelegate(const std::optional<QString> &marked, QObject *parent)
        : QStyledItemDelegate(parent), m_marked(marked ? std::optional(isolated(*marked)) : std::nullopt)
    {}

    // Draws the whole line without calling the base class, so the hover and focus background has
    // to be filled here too.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString text = index.data().toString();
        // An empty optional equals no string, so nothing is marked while the row has no project.
        const bool marked = m_marked == text;
        painter->save();
        if (marked || option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
            painter->fillRect(option.rect, Theme::kSurfaceHover);
        // A marked line gives up 32 pixels on the right instead of 12, which keeps a long label
        // from running under the tick.
        const QRect textRect = option.rect.adjusted(12, 0, marked ? -32 : -12, 0);
        painter->setPen(marked ? Theme::kAccent : Theme::kText);
        painter->setFont(Theme::bodyFont(14, marked ? QFont::Bold : QFont::Normal));
        drawCellText(*painter, textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
        if (marked)
            drawMark(*painter, option.rect.adjusted(0, 0, -12, 0), Qt::AlignVCenter | Qt::AlignRight, u"✓"_s);
        painter->restore();
    }

    // The height does not depend on the text, as the uniform item sizes set on the list require.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {0, 36}; }

private:
    std::optional<QString> m_marked;
};

} // namespace

// The widgets of one row. The pointers own nothing: all the others sit inside `line`, so deleting
// `line` deletes them with it.
struct ProektSharesField::RowWidgets
{
    QWidget *line = nullptr;
    QPushButton *picker = nullptr;
    ElidedLabel *pickerText = nullptr;
    QLabel *pickerIcon = nullptr;
    QLineEdit *percent = nullptr;
    QToolButton *remove = nullptr;
    QWidget *removePlace = nullptr;
};

struct ProektSharesField::State
{
    QList<ProektItem> items;
    // Borrowed from the owner, not copied; edits made here are visible to the owner at once.
    QList<ProektShareRow> *rows = nullptr;
    std::function<void()> onChanged;
    bool enabled = true;

    QLabel *title = nullptr;
    QLabel *sum = nullptr;
    QLabel *deviation = nullptr;
    QToolButton *evenButton = nullptr;
    QVBoxLayout *rowsLayout = nullptr;
    // Entry i belongs to row i of the owner's list. refresh() compares the two lengths before it
    // relies on this.
    QList<RowWidgets> rowWidgets;
    QPushButton *addButton = nullptr;
    QLabel *hint = nullptr;
};

// Builds the fixed parts once: the header, an empty layout for the rows, the add button and the
// hint. The title and sum labels start without text, which the closing rebuildRows() supplies
// through refresh().
ProektSharesField::ProektSharesField(QList<ProektItem> items, QList<ProektShareRow> &rows,
                                     std::function<void()> onChanged, bool enabled, QWidget *parent)
    : QWidget(parent), d(std::make_unique<State>())
{
    d->items = std::move(items);
    d->rows = &rows;
    d->onChanged = std::move(onChanged);
    d->enabled = enabled;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kRowSpacing);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    d->title = plainLabel({}, this);
    d->title->setObjectName(u"title"_s);
    d->title->setFont(Theme::captionFont(13));
    setTextColor(d->title, Theme::kTextSecondary);
    d->sum = plainLabel({}, this);
    d->sum->setObjectName(u"sum"_s);
    d->sum->setFont(Theme::bodyFont(12, QFont::Bold));
    d->deviation = plainLabel({}, this);
    d->deviation->setObjectName(u"deviation"_s);
    d->deviation->setFont(Theme::bodyFont(12));
    setTextColor(d->deviation, Theme::kAccent);
    d->evenButton = new QToolButton(this);
    d->evenButton->setObjectName(u"even"_s);
    d->evenButton->setText(u"поровну"_s);
    d->evenButton->setIcon(taskIcon(TaskIcon::balance, Theme::kTextSecondary, 14));
    d->evenButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    d->evenButton->setAutoRaise(true);
    d->evenButton->setCursor(Qt::PointingHandCursor);
    // The order matters in this and the other button handlers: rows first, then widgets, then the
    // callback, so the owner is told when the field already shows the new state.
    connect(d->evenButton, &QToolButton::clicked, this, [this] {
        even(*d->rows);
        rebuildRows();
        changed();
    });
    header->addWidget(d->title);
    header->addWidget(d->sum);
    header->addWidget(d->deviation);
    header->addStretch(1);
    header->addWidget(d->evenButton);
    layout->addLayout(header);

    d->rowsLayout = new QVBoxLayout;
    d->rowsLayout->setSpacing(kRowSpacing);
    layout->addLayout(d->rowsLayout);

    d->addButton = new QPushButton(taskIcon(TaskIcon::plus, Theme::kText, 14), u"Добавить проект"_s, this);
    d->addButton->setObjectName(u"add"_s);
    d->addButton->setCursor(Qt::PointingHandCursor);
    connect(d->addButton, &QPushButton::clicked, this, [this] {
        add(*d->rows);
        rebuildRows();
        changed();
    });
    layout->addWidget(d->addButton, 0, Qt::AlignLeft);

    d->hint = plainLabel(u"Доли нужны, чтобы потом развести расходы по проектам. Указывайте примерно — важен "
                         u"порядок, а не точность до копейки."_s,
                         this);
    d->hint->setWordWrap(true);
    d->hint->setFont(Theme::bodyFont(12));
    setTextColor(d->hint, Theme::kTextSecondary);
    layout->addWidget(d->hint);

    rebuildRows();
}

// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares that type.
ProektSharesField::~ProektSharesField() = default;

void ProektSharesField::setEditingEnabled(bool enabled)
{
    if (d->enabled == enabled)
        return;
    d->enabled = enabled;
    // A refresh is enough and keeps the line edits alive, so text being typed is not lost when
    // editing is switched off and on.
    refresh();
}

// Accepts a list with at least one row, a project in each row and no project twice. The labels are
// compared, not the numbers.
bool ProektSharesField::valid(const QList<ProektShareRow> &rows)
{
    if (rows.isEmpty())
        return false;
    QStringList seen;
    for (const ProektShareRow &row : rows) {
        if (!row.proekt || seen.contains(*row.proekt))
            return false;
        seen << *row.proekt;
    }
    // A single row passes whatever its percent, since payload() sends it as 100. Two rows of 60
    // and 40 pass, while 60 and 30 do not.
    return rows.size() < 2 || withinHundred(total(rows));
}

double ProektSharesField::total(const QList<ProektShareRow> &rows)
{
    double sum = 0;
    for (const ProektShareRow &row : rows)
        sum += row.percent;
    return sum;
}

// Translates rows into shares without correcting the percents: rows with no project are left out
// and the rest keep their values. Call valid() first when the shares have to add up.
QList<ProektShare> ProektSharesField::payload(const QList<ProektShareRow> &rows,
                                              const QList<ProektItem> &items)
{
    // The percent field is hidden for a lone row, so its stored value may be 0 or a leftover such
    // as 50 after a removal; 100 is sent in its place.
    if (rows.size() == 1 && rows.first().proekt)
        return {ProektShare{.proekt = numOf(*rows.first().proekt, items), .percent = 100}};
    QList<ProektShare> shares;
    for (const ProektShareRow &row : rows) {
        if (row.proekt)
            shares << ProektShare{.proekt = numOf(*row.proekt, items), .percent = row.percent};
    }
    return shares;
}

// Cuts the last character off pctText(), because refresh() appends its own percent sign and the
// line edit has a separate label for it.
QString ProektSharesField::percentText(double percent)
{
    return ProektShare{.percent = percent}.pctText().chopped(1);
}

// Adds an empty row. When it is the second one and no share has been given yet, both get 50. If
// the first row already holds 70, that stays and the new row starts at 0, leaving 30 to be filled
// in.
void ProektSharesField::add(QList<ProektShareRow> &rows)
{
    rows.append(ProektShareRow{});
    if (rows.size() == 2 && total(rows) == 0)
        even(rows);
}

// Gives each row the whole part of an equal split and lets the first row take the remainder. For
// three rows the share is floor(33.33) = 33 and the first gets 100 - 33 * 2 = 34; for seven it is
// 14 and 16.
void ProektSharesField::even(QList<ProektShareRow> &rows)
{
    const auto n = rows.size();
    // With no rows there is nothing to divide by, and first() below needs an element.
    if (n == 0)
        return;
    const double share = std::floor(100.0 / double(n));
    for (ProektShareRow &row : rows)
        row.percent = share;
    // Whole numbers are exact in a double, so the sum is precisely 100 and not just within the
    // tolerance.
    rows.first().percent = 100 - share * double(n - 1);
}

// The other shares keep their values: taking the 20 out of 50, 30 and 20 leaves a sum of 80 for
// the user to settle. An index outside the list is ignored.
void ProektSharesField::remove(QList<ProektShareRow> &rows, int index)
{
    if (index >= 0 && index < rows.size())
        rows.removeAt(index);
}

// The row's own project stays on offer, so it can be shown as the present choice. With ten
// projects and two rows filled, each of those rows is offered nine: its own and the eight that
// nobody has taken.
QStringList ProektSharesField::freeItems(int index) const
{
    QStringList taken;
    for (int i = 0; i < d->rows->size(); ++i) {
        if (i != index && d->rows->at(i).proekt)
            taken << *d->rows->at(i).proekt;
    }
    QStringList free;
    for (const ProektItem &item : d->items) {
        if (!taken.contains(item.label))
            free << item.label;
    }
    return free;
}

// Rows keep the labels they have even if the new list lacks them; what changes is the choice
// offered and which buttons are enabled.
void ProektSharesField::setItems(QList<ProektItem> items)
{
    d->items = std::move(items);
    refresh();
}

// The percent fields are made afresh from the rows: after a removal, an even split or a new row.
void ProektSharesField::rebuildRows()
{
    // The rebuild can be started by the remove button inside one of these lines, so they must
    // outlive its click handler; deleteLater() waits for the event loop. Hiding them at once keeps
    // old and new lines from showing together.
    for (const RowWidgets &row : std::as_const(d->rowWidgets)) {
        row.line->hide();
        row.line->deleteLater();
    }
    d->rowWidgets.clear();
    for (int i = 0; i < d->rows->size(); ++i) {
        RowWidgets row;
        row.line = new QWidget(this);
        auto *lineLayout = new QHBoxLayout(row.line);
        lineLayout->setContentsMargins(0, 0, 0, 0);
        lineLayout->setSpacing(8);

        row.picker = new QPushButton(row.line);
        row.picker->setObjectName(u"picker"_s);
        row.picker->setFixedHeight(kPickerHeight);
        row.picker->setCursor(Qt::PointingHandCursor);
        auto *pickerLayout = new QHBoxLayout(row.picker);
        pickerLayout->setContentsMargins(12, 0, 10, 0);
        row.pickerText = new ElidedLabel({}, row.picker);
        // The text and icon lie on top of the button and would otherwise catch the clicks meant
        // for it.
        row.pickerText->setAttribute(Qt::WA_TransparentForMouseEvents);
        row.pickerIcon = new QLabel(row.picker);
        row.pickerIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
        pickerLayout->addWidget(row.pickerText, 1);
        pickerLayout->addWidget(row.pickerIcon);
        // The handlers of a line hold its position by value. Removing a row shifts the ones after
        // it, which is why the lines are then built again rather than one being taken out.
        connect(row.picker, &QPushButton::clicked, this, [this, i] { pick(i); });
        lineLayout->addWidget(row.picker, 1);

        // A zero share is shown as an empty field, so the placeholder 0 appears and the user need
        // not erase a digit before typing.
        const double percent = d->rows->at(i).percent;
        row.percent = new QLineEdit(percent == 0 ? QString() : percentText(percent), row.line);
        row.percent->setObjectName(u"percent"_s);
        row.percent->setFixedWidth(kPercentWidth);
        row.percent->setFixedHeight(kPickerHeight);
        row.percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row.percent->setFont(Theme::bodyFont(14, QFont::Bold));
        row.percent->setPlaceholderText(u"0"_s);
        row.percent->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // Keeps the typed number clear of the percent sign, which is a label placed inside the
        // field.
        row.percent->setTextMargins(0, 0, 14, 0);
        auto *suffix = plainLabel(u"%"_s, row.percent);
        suffix->setAttribute(Qt::WA_TransparentForMouseEvents);
        setTextColor(suffix, Theme::kTextSecondary);
        // The sign takes x from 92 - 18 = 74 to 88, which leaves 4 pixels before the right edge.
        // The position is fixed, so it relies on the field's fixed width.
        suffix->setGeometry(kPercentWidth - 18, 0, 14, kPickerHeight);
        // textEdited reports the user's typing but not setText() from code.
        connect(row.percent, &QLineEdit::textEdited, this, [this, i](const QString &text) {
            // The owner's list may have become shorter since this line was made.
            if (i >= d->rows->size())
                return;
            (*d->rows)[i].percent = parseMoney(text);
            // Rebuilding here would destroy the field under the cursor. refresh() updates the sum
            // and leaves the typed text as it is.
            refresh();
            changed();
        });
        lineLayout->addWidget(row.percent);

        // This holder keeps its 28 pixels when the button in it is hidden, so the picker's width
        // does not depend on the button.
        row.removePlace = new QWidget(row.line);
        row.removePlace->setFixedSize(28, 28);
        row.remove = new QToolButton(row.removePlace);
        row.remove->setObjectName(u"remove"_s);
        row.remove->setFixedSize(28, 28);
        row.remove->setAutoRaise(true);
        row.remove->setIcon(taskIcon(TaskIcon::close, Theme::kTextSecondary, 14));
        row.remove->setToolTip(u"Убрать проект"_s);
        connect(row.remove, &QToolButton::clicked, this, [this, i] {
            remove(*d->rows, i);
            rebuildRows();
            changed();
        });
        lineLayout->addWidget(row.removePlace);

        d->rowsLayout->addWidget(row.line);
        d->rowWidgets << row;
    }
    refresh();
}

// Brings the existing widgets in line with the rows, without touching the text of the percent
// fields.
void ProektSharesField::refresh()
{
    // Covers an owner that has added or removed rows itself. rebuildRows() calls back here with
    // equal lengths, so this happens once and does not loop.
    if (d->rowWidgets.size() != d->rows->size()) {
        rebuildRows();
        return;
    }
    // Shares have a meaning from two projects on; with one, the sum, the hint, the percent field
    // and the remove button are hidden.
    const bool multi = d->rows->size() >= 2;
    const double sum = total(*d->rows);
    const bool balanced = withinHundred(sum);
    d->title->setText(multi ? u"ПРОЕКТЫ И ДОЛИ"_s : u"ПРОЕКТ"_s);
    d->sum->setVisible(multi);
    d->sum->setText(u"сумма "_s + percentText(sum) + u'%');
    setTextColor(d->sum, balanced ? Theme::kSuccess : Theme::kAccent);
    d->deviation->setVisible(multi && !balanced);
    // The branch keeps the number positive: a sum of 110 reads as 10 too much, a sum of 85 as 15
    // missing.
    d->deviation->setText(sum >= 100 ? u"лишку "_s + percentText(sum - 100) + u'%'
                                     : u"не хватает "_s + percentText(100 - sum) + u'%');
    d->evenButton->setEnabled(d->enabled);
    d->addButton->setEnabled(d->enabled && !d->items.isEmpty());
    d->hint->setVisible(multi);

    for (int i = 0; i < d->rowWidgets.size(); ++i) {
        const RowWidgets &row = d->rowWidgets[i];
        const auto &proekt = d->rows->at(i).proekt;
        const QStringList free = freeItems(i);
        row.pickerText->setFullText(proekt ? *proekt : u"Выберите проект"_s);
        setTextColor(row.pickerText, proekt ? Theme::kText : Theme::kTextSecondary);
        // The icon tells in advance what a click opens, so the threshold must stay the same as in
        // pick().
        row.pickerIcon->setPixmap(
            taskPixmap(free.size() >= kSearchFrom ? TaskIcon::search : TaskIcon::chevronDown,
                       Theme::kTextSecondary, 16));
        // Nothing is left for a row when the other rows hold all the items, for instance a third
        // row with two projects in the list.
        row.picker->setEnabled(d->enabled && !free.isEmpty());
        row.percent->setVisible(multi);
        row.percent->setEnabled(d->enabled);
        row.remove->setVisible(multi);
        row.remove->setEnabled(d->enabled);
    }
}

void ProektSharesField::changed()
{
    // Calling an empty std::function would throw.
    if (d->onChanged)
        d->onChanged();
}

// Opens the chooser for one row: a menu under the picker for a short list, the search dialog for a
// long one.
void ProektSharesField::pick(int index)
{
    if (!d->enabled || index >= d->rows->size())
        return;
    const QStringList free = freeItems(index);
    if (free.size() >= kSearchFrom) {
        // The returned task is dropped on purpose: a QCoro coroutine starts at once and runs on
        // without its task object.
        searchFor(index);
        return;
    }
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setMinimumWidth(std::max(kMenuMinWidth, d->rowWidgets[index].picker->width()));
    menu->setMaximumHeight(kMenuMaxHeight);
    for (const QString &label : free) {
        // A label with "&" must not turn into a shortcut.
        QString shown = label;
        // Just the shown copy has its "&" doubled; the handler captures the untouched label,
        // because that is what the row stores and what is matched against the items.
        menu->addAction(shown.replace(u'&', u"&&"_s), this, [this, index, label] { picked(index, label); });
    }
    // popup() returns at once, so the rows may change while the menu is open; picked() checks the
    // index again.
    menu->popup(d->rowWidgets[index].picker->mapToGlobal(QPoint(0, d->rowWidgets[index].picker->height())));
}

QCoro::Task<> ProektSharesField::searchFor(int index)
{
    // The field can be destroyed while the dialog is open. After the wait, `self` has to be tested
    // before any member is used.
    QPointer self(this);
    const auto current = d->rows->at(index).proekt;
    const QStringList free = freeItems(index);
    const std::optional<QString> label = co_await ProektSearchDialog::choose(this, free, current);
    if (!self || !label)
        co_return;
    picked(index, *label);
}

// The common end of both choosers. Besides this row, refresh() updates the other pickers, since
// the project just taken is no longer free for them and the one given up is.
void ProektSharesField::picked(int index, const QString &label)
{
    if (index >= d->rows->size())
        return;
    (*d->rows)[index].proekt = label;
    refresh();
    changed();
}

// Builds the search field, the filtered list, the note for no matches and, if asked for, the
// counter. A choice by key or by click ends in choose(), while the close button rejects the
// dialog.
ProektSearchDialog::ProektSearchDialog(const QStringList &items, const std::optional<QString> &current,
                                       QWidget *parent, const SearchPickLook &look)
    : CardDialog(parent, {.radius = 12}), m_model(new OptionFilterModel(this))
{
    setModal(true);
    setFixedWidth(look.width);
    setMaximumHeight(look.maxHeight);
    setObjectName(u"proektSearch"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    auto *header = new QHBoxLayout;
    auto *title = plainLabel(look.title, this);
    title->setFont(Theme::captionFont(15));
    auto *close = new QToolButton(this);
    close->setObjectName(u"close"_s);
    close->setAutoRaise(true);
    close->setIcon(taskIcon(TaskIcon::close, Theme::kTextSecondary, 16));
    close->setToolTip(u"Закрыть"_s);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(title, 1);
    header->addWidget(close);
    layout->addLayout(header);

    auto *search = new QLineEdit(this);
    search->setObjectName(u"search"_s);
    search->setPlaceholderText(look.hint);
    search->addAction(taskIcon(TaskIcon::search, Theme::kTextSecondary, 16), QLineEdit::LeadingPosition);
    layout->addWidget(search);

    m_model->setOptions(items);
    auto *list = new QListView(this);
    list->setObjectName(u"list"_s);
    list->setModel(m_model);
    // A view does not take ownership of its delegate, so the list is made its parent.
    list->setItemDelegate(new MarkedLineDelegate(current, list));
    list->setUniformItemSizes(true);
    list->setMouseTracking(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(list, 1);
    m_empty = plainLabel(u"Ничего не найдено"_s, this);
    m_empty->setAlignment(Qt::AlignCenter);
    setTextColor(m_empty, Theme::kTextSecondary);
    layout->addWidget(m_empty, 1);

    QLabel *footer = nullptr;
    if (look.countFooter) {
        footer = plainLabel(QString(), this);
        footer->setObjectName(u"found"_s);
        setTextColor(footer, Theme::kTextSecondary);
        layout->addWidget(footer);
    }
    // Shows either the list or the note, which share the same stretch. `total` is fixed at the
    // full number of options, so the footer can read 3 out of 40 while the filter narrows the
    // list.
    const auto showList = [this, list, footer, total = items.size()] {
        const bool empty = m_model->rowCount() == 0;
        list->setVisible(!empty);
        m_empty->setVisible(empty);
        if (footer)
            footer->setText(u"найдено "_s + QString::number(m_model->rowCount()) + u" из "_s +
                            QString::number(total));
    };
    // Sets the first state, before any query is typed; an empty list of options shows the note
    // straight away.
    showList();
    connect(search, &QLineEdit::textChanged, this, [this, showList](const QString &query) {
        // The filter has to run before showList(), which counts the rows that are left.
        m_model->setQuery(query);
        showList();
    });
    linkSearchKeys(search, list,
                   [this](const QModelIndex &index) { choose(m_model->optionAt(index.row())); });
    // The row number refers to the filtered list, so the model is asked for the option. The
    // displayed text would not do, as it is isolated for its direction and differs from the label.
    connect(list, &QListView::clicked, this,
            [this](const QModelIndex &index) { choose(m_model->optionAt(index.row())); });
    search->setFocus();
}

void ProektSearchDialog::choose(const QString &label)
{
    // Stored before accept(), because closing the dialog wakes the caller that reads it.
    m_chosen = label;
    accept();
}

// Shows the dialog and suspends until it closes, giving the label or nothing. The window of
// `context`, not the widget itself, becomes the parent.
QCoro::Task<std::optional<QString>> ProektSearchDialog::choose(QWidget *context, QStringList items,
                                                               std::optional<QString> current,
                                                               SearchPickLook look)
{
    // The dialog deletes itself on closing and can also go with its parent window, so a guarded
    // pointer is kept across the wait.
    QPointer<ProektSearchDialog> dialog =
        new ProektSearchDialog(items, current, context ? context->window() : nullptr, look);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    const int result = co_await DialogClosed(dialog);
    if (!dialog || result != QDialog::Accepted)
        co_return std::nullopt;
    co_return dialog->chosen();
}
