/*
 * Builds the search form from SupplySearch::fields() and keeps what is typed in m_filters. Typing
 * goes through edited(), a picked option through chooseHint() and clearing through reset(); each
 * updates m_filters first and then emits changed(), which carries no data, so a listener reads
 * filters(). At most one option list is open, named by m_hintsOpenFor. refreshFieldLooks() and
 * refreshHints() redraw the toggles and lists from that key and m_dicts, so they have to run after
 * either changes.
 */
#include "procurement/supply_search_panel.h"

#include "core/ui/keys/focus_inside.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "shared/task_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {} // namespace

SupplySearchPanel::SupplySearchPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"searchPanel"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    auto *head = new QHBoxLayout(header);
    head->setContentsMargins(14, 10, 8, 10);
    auto *icon = new QLabel(header);
    icon->setPixmap(taskPixmap(TaskIcon::search, Theme::kAccent, 20));
    auto *title = new QLabel(u"Поиск по счетам"_s, header);
    title->setFont(Theme::bodyFont(15, QFont::Bold));
    auto *close = new QToolButton(header);
    close->setObjectName(u"searchClose"_s);
    close->setIcon(taskIcon(TaskIcon::close, Theme::kTextSecondary, 18));
    close->setToolTip(u"Свернуть"_s);
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &SupplySearchPanel::closeRequested);
    head->addWidget(icon);
    head->addWidget(title, 1);
    head->addWidget(close);
    column->addWidget(header);

    // Created without a parent because the scroll area takes ownership in setWidget() below.
    auto *body = new QWidget;
    auto *fieldsColumn = new QVBoxLayout(body);
    fieldsColumn->setContentsMargins(14, 6, 14, 14);
    fieldsColumn->setSpacing(10);
    for (const SupplySearch::Field &field : SupplySearch::fields())
        fieldsColumn->addWidget(field.kind == SupplySearch::FieldKind::Text ? searchField(field)
                                                                            : rangeField(field));
    fieldsColumn->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    auto *footer = new QWidget(this);
    auto *foot = new QHBoxLayout(footer);
    foot->setContentsMargins(14, 8, 14, 10);
    m_found = new QLabel(u"Найдено: 0"_s, footer);
    m_found->setObjectName(u"searchFound"_s);
    m_reset = new QPushButton(u"Сбросить"_s, footer);
    m_reset->setObjectName(u"searchReset"_s);
    m_reset->setVisible(false);
    connect(m_reset, &QPushButton::clicked, this, &SupplySearchPanel::reset);
    foot->addWidget(m_found, 1);
    foot->addWidget(m_reset);
    column->addWidget(footer);
    // Needs the fields built above, as it walks the maps they filled. It gives the toggles their
    // arrows and the inputs their placeholders before setDicts() is first called.
    refreshFieldLooks();
    // Opening the panel is the start of typing: the focus given to the panel goes to its first field.
    handFocusInside(this, m_inputs.value(SupplySearch::fields().first().key));
}

// A field with an option key registers its input, toggle and list under the same key. The refresh
// methods look one up by the key of another, so the maps must be filled together.
QWidget *SupplySearchPanel::searchField(const SupplySearch::Field &field)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(styledLabel(field.label, Theme::kTextSecondary, 12, false, box));
    auto *row = new QHBoxLayout;
    QLineEdit *input = miniInput(field.key, u"фильтр…"_s, box);
    row->addWidget(input, 1);
    if (SupplySearch::hasOptionKey(field.key)) {
        auto *toggle = new QToolButton(box);
        toggle->setAutoRaise(true);
        // Stays hidden until refreshFieldLooks() finds options for the field in the dictionaries.
        toggle->setVisible(false);
        // A click on the open field's toggle closes its list; on another field's toggle it moves
        // the single open list there.
        connect(toggle, &QToolButton::clicked, this,
                [this, key = field.key] { setHintsOpen(m_hintsOpenFor == key ? QString() : key); });
        m_toggles.insert(field.key, toggle);
        row->addWidget(toggle);
        auto *hints = new QListWidget(box);
        hints->setMaximumHeight(kHintsMaxHeight);
        hints->setTextElideMode(Qt::ElideRight);
        hints->setVisible(false);
        // Reads the option from the item's data, because the shown text may carry a tick mark.
        connect(hints, &QListWidget::itemClicked, this,
                [this](QListWidgetItem *item) { chooseHint(item->data(Qt::UserRole).toString()); });
        m_hintLists.insert(field.key, hints);
        // A line edit has no signal for a mouse press, so eventFilter() catches it to open the
        // list.
        input->installEventFilter(this);
        column->addLayout(row);
        column->addWidget(hints);
    } else {
        column->addLayout(row);
    }
    return box;
}

// The two inputs have filter keys of their own, such as "deadline_from" and "deadline_to"; Matcher
// takes the field and the side from these suffixes, so they must stay the same in both places.
QWidget *SupplySearchPanel::rangeField(const SupplySearch::Field &field)
{
    const bool isDate = field.kind == SupplySearch::FieldKind::DateRange;
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(styledLabel(field.label, Theme::kTextSecondary, 12, false, box));
    auto *row = new QHBoxLayout;
    row->addWidget(miniInput(field.key + u"_from"_s, isDate ? u"от (дд.мм.гггг)"_s : u"от"_s, box));
    row->addWidget(miniInput(field.key + u"_to"_s, isDate ? u"до (дд.мм.гггг)"_s : u"до"_s, box));
    column->addLayout(row);
    return box;
}

QLineEdit *SupplySearchPanel::miniInput(const QString &filterKey, const QString &placeholder, QWidget *parent)
{
    auto *input = new QLineEdit(m_filters.value(filterKey), parent);
    input->setObjectName(u"filter_"_s + filterKey);
    input->setPlaceholderText(placeholder);
    input->setClearButtonEnabled(true);
    // textEdited, unlike textChanged, is not sent for setText() or clear(). So chooseHint() and
    // reset() can write to the inputs without coming back through edited(), and changed() goes out
    // once for each action.
    connect(input, &QLineEdit::textEdited, this,
            [this, filterKey](const QString &text) { edited(filterKey, text); });
    m_inputs.insert(filterKey, input);
    return input;
}

void SupplySearchPanel::edited(const QString &filterKey, const QString &text)
{
    // An emptied input stays in the hash as "", which anyActive() and Matcher both pass over.
    m_filters.insert(filterKey, text);
    // Typing in a field that has options opens its list. Typing elsewhere leaves the open list as
    // it is, so a supplier list stays open while a number is typed.
    if (m_toggles.contains(filterKey) && !m_dicts.forField(filterKey).isEmpty())
        setHintsOpen(filterKey);
    else
        refreshHints();
    m_reset->setVisible(SupplySearch::anyActive(m_filters));
    Q_EMIT changed();
}

// Typed texts and the open field survive new dictionaries; only the options are redrawn. The
// filters do not change, so changed() is not emitted.
void SupplySearchPanel::setDicts(const SearchDicts &dicts)
{
    m_dicts = dicts;
    refreshFieldLooks();
    refreshHints();
}

void SupplySearchPanel::setFound(int count)
{
    m_found->setText(u"Найдено: "_s + QString::number(count));
}

// An empty key closes whichever list is open.
void SupplySearchPanel::setHintsOpen(const QString &key)
{
    m_hintsOpenFor = key;
    refreshFieldLooks();
    refreshHints();
}

QStringList SupplySearchPanel::shownHints() const
{
    if (m_hintsOpenFor.isEmpty())
        return {};
    return SupplySearch::hintsFor(m_dicts.forField(m_hintsOpenFor), m_filters.value(m_hintsOpenFor));
}

void SupplySearchPanel::chooseHint(const QString &option)
{
    // Copied because setHintsOpen({}) below clears m_hintsOpenFor. With no list open there is no
    // field to write to, and the call does nothing.
    const QString key = m_hintsOpenFor;
    if (key.isEmpty())
        return;
    m_filters.insert(key, option);
    QLineEdit *input = m_inputs.value(key);
    input->setText(option);
    input->setCursorPosition(int(option.size()));
    setHintsOpen({});
    m_reset->setVisible(SupplySearch::anyActive(m_filters));
    Q_EMIT changed();
}

// The filters are emptied before changed() is emitted, so listeners run once and see the final
// state rather than once per cleared input.
void SupplySearchPanel::reset()
{
    m_filters.clear();
    for (QLineEdit *input : std::as_const(m_inputs))
        input->clear();
    setHintsOpen({});
    m_reset->setVisible(false);
    Q_EMIT changed();
}

void SupplySearchPanel::refreshFieldLooks()
{
    for (auto it = m_toggles.cbegin(); it != m_toggles.cend(); ++it) {
        const bool hasOptions = !m_dicts.forField(it.key()).isEmpty();
        QToolButton *toggle = it.value();
        toggle->setVisible(hasOptions);
        const bool open = m_hintsOpenFor == it.key();
        toggle->setText(open ? u"▲"_s : u"▼"_s);
        toggle->setToolTip(open ? u"Свернуть список"_s : u"Показать все"_s);
        setTextColor(toggle, open ? Theme::kAccent : Theme::kTextSecondary);
        // Relies on searchField() having stored an input for each toggle; a missing one would give
        // a null pointer here.
        m_inputs.value(it.key())->setPlaceholderText(hasOptions ? u"выберите или впишите…"_s : u"фильтр…"_s);
    }
}

void SupplySearchPanel::refreshHints()
{
    for (auto it = m_hintLists.cbegin(); it != m_hintLists.cend(); ++it) {
        QListWidget *list = it.value();
        // A closed list is hidden but keeps its items. chooseHint() runs from the list's own
        // itemClicked signal, so clearing here would delete the clicked item while that signal is
        // still being handled.
        if (it.key() != m_hintsOpenFor) {
            list->setVisible(false);
            continue;
        }
        const QStringList shown = shownHints();
        // The tick needs an exact match apart from outer blanks: for the option "Abc", typing
        // "abc" still lists it but does not mark it.
        const QString current = m_filters.value(it.key()).trimmed();
        list->clear();
        for (const QString &option : shown) {
            auto *item = new QListWidgetItem(option == current ? u"✓ "_s + option : option, list);
            item->setData(Qt::UserRole, option);
            if (option == current) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
                item->setForeground(Theme::kAccent);
            }
        }
        // When nothing matches, the list hides but m_hintsOpenFor stays set, so deleting a letter
        // can bring it back.
        list->setVisible(!shown.isEmpty());
    }
}

bool SupplySearchPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // setHintsOpen() changes no entry of m_toggles, so the loop's iterator stays valid. A
        // press on the field that is already open does nothing, which leaves closing to the toggle
        // or a choice.
        for (auto it = m_toggles.cbegin(); it != m_toggles.cend(); ++it)
            if (m_inputs.value(it.key()) == watched && !m_dicts.forField(it.key()).isEmpty() &&
                m_hintsOpenFor != it.key())
                setHintsOpen(it.key());
    }
    // The press is passed on, so the input still takes the focus and places its cursor.
    return QWidget::eventFilter(watched, event);
}
