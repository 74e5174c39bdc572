/*
 * Builds the search panel: one input for a text field, two for a range, and a footer with the
 * found count and a reset button. The texts live in the host's TaskSearchState, which the panel
 * edits through a reference. Typing or choosing a suggestion goes through _apply(), which stores
 * the text, refreshes the footer and calls onChanged; the count shown is the one last given to
 * setFound(). Suggestion lists are attached to existing inputs, first from local values and again
 * once the fetched ones arrive.
 */
#include "tasks/task_search_panel.h"

#include "core/records/dict_api.h"
#include "core/records/dict_records.h"
#include "core/records/supplier_index.h"
#include "core/ui/keys/escape_closes.h"
#include "core/ui/keys/focus_inside.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "shared/viewer_icons.h"
#include "tasks/task_search.h"
#include "tasks/task_search_button.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using TaskSearch::_norm;

namespace {

constexpr int kInputHeight = 34;
constexpr int kPopupWidth = 320;
constexpr int kPopupHeight = 260;

QPixmap arrowPixmap(const QColor &color, int size)
{
    QPixmap pixmap(QSize(size, size) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(
        QPolygonF{{size * 0.28, size * 0.4}, {size * 0.5, size * 0.62}, {size * 0.72, size * 0.4}});
    return pixmap;
}

// The known values of one criterion under its input: all of them while the input is empty, otherwise those
// containing the typed text. It pops up whenever the input has the focus.
class OptionList : public QObject
{
public:
    // The line edit owns this object, which owns the completer, so they go together. The completer
    // is bound with setWidget() rather than QLineEdit::setCompleter(), which leaves it to show()
    // to decide when the popup opens and what it holds.
    OptionList(QLineEdit *edit, QStringList options, std::function<void(const QString &)> chosen)
        : QObject(edit), m_edit(edit), m_options(std::move(options)), m_chosen(std::move(chosen))
    {
        m_completer = new QCompleter(this);
        m_completer->setModel(new QStringListModel(m_completer));
        // show() has already picked the entries; the completer's default prefix matching would
        // hide options that hold the typed text in the middle.
        m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        m_completer->setWidget(edit);
        // Integer division makes this 260 / 34 + 1 = 8 rows; the maximum size set next still caps
        // the popup.
        m_completer->setMaxVisibleItems(kPopupHeight / kInputHeight + 1);
        m_completer->popup()->setMaximumSize(kPopupWidth, kPopupHeight);
        connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this,
                [this](const QString &option) {
                    // setText() does not emit textEdited, so the choice is reported through
                    // m_chosen; otherwise the state would keep the fragment typed before.
                    m_edit->setText(option);
                    m_chosen(option);
                });
        edit->installEventFilter(this);
    }

    // Both sides are normalised before comparing, so "ел" offers "Ёлка". When nothing fits, the
    // popup is hidden rather than left with the previous entries.
    void show()
    {
        const QString query = _norm(m_edit->text());
        QStringList shown;
        for (const QString &option : std::as_const(m_options)) {
            if (query.isEmpty() || _norm(option).contains(query))
                shown << option;
        }
        static_cast<QStringListModel *>(m_completer->model())->setStringList(shown);
        if (shown.isEmpty()) {
            m_completer->popup()->hide();
            return;
        }
        m_completer->complete(QRect(0, 0, qMin(kPopupWidth, m_edit->width()), m_edit->height()));
    }

    QAbstractItemView *popup() const { return m_completer->popup(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_edit)
            return false;
        if (event->type() == QEvent::FocusIn)
            show();
        // The list itself opening moves the focus away with the popup reason; anything else closes it.
        else if (event->type() == QEvent::FocusOut &&
                 static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            m_completer->popup()->hide();
        // The event is only watched: returning false lets the line edit handle its focus change as
        // usual.
        return false;
    }

private:
    QLineEdit *m_edit;
    QStringList m_options;
    std::function<void(const QString &)> m_chosen;
    QCompleter *m_completer = nullptr;
};

} // namespace

// The search state belongs to the host and must outlive the panel. The widgets and lists are plain
// pointers, since Qt's parent tree owns them.
struct TaskSearchPanel::TaskSearchPanelState
{
    TaskSearchPanelState(TaskSearchState &state, std::function<void()> onChanged,
                         std::function<void()> onClose, int found)
        : state(state), onChanged(std::move(onChanged)), onClose(std::move(onClose)), found(found)
    {}

    TaskSearchState &state;
    std::function<void()> onChanged;
    std::function<void()> onClose;
    int found = 0;

    SearchDicts dicts = SearchDicts::localOnly();
    QHash<QString, QLineEdit *> inputs; // by criterion or bound key
    QHash<QString, OptionList *> lists; // the criteria showing their known values
    QLabel *foundLabel = nullptr;
    QPushButton *resetButton = nullptr;
};

TaskSearchPanel::TaskSearchPanel(TaskSearchState &state, std::function<void()> onChanged,
                                 std::function<void()> onClose, int found, const QString &title,
                                 QWidget *parent)
    : QFrame(parent),
      d(std::make_unique<TaskSearchPanelState>(state, std::move(onChanged), std::move(onClose), found))
{
    setObjectName(u"taskSearchPanel"_s);
    // The name selector keeps the panel's frame off its child widgets, while the QLineEdit rule
    // reaches every input inside.
    setStyleSheet(u"#taskSearchPanel { background: %1; border: 1px solid %2; border-radius: 12px; }"
                  " QLineEdit { background: %3; color: %4; border: 1px solid %2; border-radius: 8px;"
                  " padding: 0 8px; }"_s.arg(Theme::css(Theme::kSurface), Theme::css(Theme::kBorder),
                                             Theme::css(Theme::kBackground), Theme::css(Theme::kText)));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 8, 10);
    layout->setSpacing(8);

    auto *header = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(taskSearchPixmap(Theme::kAccent, 18));
    auto *titleLabel = plainLabel(title, this);
    titleLabel->setFont(Theme::bodyFont(15, QFont::Bold));
    setTextColor(titleLabel, Theme::kText);
    auto *close = new QToolButton(this);
    close->setObjectName(u"close"_s);
    close->setIcon(viewerIcon(ViewerIcon::close, Theme::kTextSecondary, 16));
    close->setToolTip(u"Свернуть"_s);
    close->setAutoRaise(true);
    // The panel does not hide or delete itself; closing is left to the callback, which may be
    // empty. The Escape handler below does the same.
    connect(close, &QToolButton::clicked, this, [this] {
        if (d->onClose)
            d->onClose();
    });
    closeOnEscape(this, [this] {
        if (d->onClose)
            d->onClose();
    });
    header->addWidget(icon);
    header->addWidget(titleLabel, 1);
    header->addWidget(close);
    layout->addLayout(header);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *column = new QWidget(scroll);
    auto *fields = new QVBoxLayout(column);
    fields->setContentsMargins(0, 0, 4, 0);
    fields->setSpacing(4);
    const auto makeInput = [this, column](const QString &key, const QString &hint) {
        // Starts from the stored text, so a new panel over the same state shows the earlier
        // criteria.
        auto *edit = new QLineEdit(d->state.get(key), column);
        edit->setObjectName(key);
        edit->setFixedHeight(kInputHeight);
        edit->setPlaceholderText(hint);
        // textEdited fires for the user's typing only, so setText() and clear() called in code do
        // not reach _apply().
        connect(edit, &QLineEdit::textEdited, this, [this, key](const QString &text) { _apply(key, text); });
        d->inputs.insert(key, edit);
        return edit;
    };
    for (const SearchField &field : searchFields()) {
        auto *label = new QLabel(field.label, column);
        label->setFont(Theme::bodyFont(12));
        setTextColor(label, Theme::kTextSecondary);
        fields->addSpacing(4);
        fields->addWidget(label);
        if (field.kind == FieldKind::text) {
            fields->addWidget(makeInput(field.key, QString()));
            continue;
        }
        const bool isDate = field.kind == FieldKind::date;
        auto *pair = new QHBoxLayout;
        pair->setSpacing(6);
        // The suffixes must equal those in boundKeys(), under which the matcher reads the bounds.
        pair->addWidget(makeInput(field.key + u"_from"_s, isDate ? u"от дд.мм.гггг"_s : u"от"_s));
        pair->addWidget(makeInput(field.key + u"_to"_s, isDate ? u"до дд.мм.гггг"_s : u"до"_s));
        fields->addLayout(pair);
    }
    fields->addStretch();
    scroll->setWidget(column);
    layout->addWidget(scroll, 1);

    auto *footer = new QHBoxLayout;
    d->foundLabel = new QLabel(this);
    d->foundLabel->setObjectName(u"found"_s);
    d->foundLabel->setFont(Theme::bodyFont(13, QFont::Bold));
    setTextColor(d->foundLabel, Theme::kText);
    d->resetButton = new QPushButton(u"Сбросить"_s, this);
    d->resetButton->setObjectName(u"reset"_s);
    d->resetButton->setFlat(true);
    d->resetButton->setCursor(Qt::PointingHandCursor);
    d->resetButton->setIcon(viewerIcon(ViewerIcon::close, Theme::kAccent, 14));
    d->resetButton->setStyleSheet(
        u"QPushButton { color: %1; border: none; padding: 4px 6px; }"_s.arg(Theme::css(Theme::kAccent)));
    connect(d->resetButton, &QPushButton::clicked, this, &TaskSearchPanel::reset);
    footer->addWidget(d->foundLabel, 1);
    footer->addWidget(d->resetButton);
    layout->addLayout(footer);

    refreshFooter();
    // Opening the panel is the start of typing: the focus given to the panel goes to its first field.
    handFocusInside(this, d->inputs.value(searchFields().first().key));
    // Until the server's lists arrive only the currencies are known.
    attachLists();
    // The task is not awaited: the constructor returns and the inputs work as plain ones while the
    // lists are being fetched.
    _loadDicts();
}

// Defined here, where TaskSearchPanelState is a complete type, because std::unique_ptr needs that
// to delete it.
TaskSearchPanel::~TaskSearchPanel() = default;

void TaskSearchPanel::setFound(int found)
{
    d->found = found;
    refreshFooter();
}

QLineEdit *TaskSearchPanel::input(const QString &key) const
{
    // Null for an unknown key, and also for the bare key of a range, whose inputs are stored under
    // the two suffixed keys.
    return d->inputs.value(key);
}

bool TaskSearchPanel::isListInput(const QString &key) const
{
    return d->lists.contains(key);
}

// The lists only suggest values: one that failed to read leaves its field a plain input, which searches by
// the text typed all the same, so nothing of the read is shown but the lists it brought.
QCoro::Task<> TaskSearchPanel::_loadDicts()
{
    // The panel may be deleted while the coroutine waits, so the guard is checked after each
    // co_await before d is touched. Until then the fetched lists stay in the coroutine's own
    // frame.
    QPointer self(this);
    SearchDicts fresh = co_await ApiClient::fetchSearchDicts();
    if (!self)
        co_return;
    co_await ApiClient::reloadSupplierInn();
    if (!self)
        co_return;
    d->dicts = std::move(fresh);
    attachLists();
}

// Turns the inputs of the criteria whose lists are known into list inputs; the typed text and the focus stay.
void TaskSearchPanel::attachLists()
{
    for (const SearchField &field : searchFields()) {
        // Makes a repeated call harmless: a field that has its list is skipped, as it would
        // otherwise get a second arrow and popup. It also means the options attached first are
        // kept.
        if (!field.dict || d->lists.contains(field.key))
            continue;
        const QStringList options = d->dicts.forField(field.key);
        if (options.isEmpty())
            continue;
        QLineEdit *edit = d->inputs.value(field.key);
        edit->setPlaceholderText(u"выберите или начните вводить"_s);
        auto *arrow =
            edit->addAction(QIcon(arrowPixmap(Theme::kTextSecondary, 16)), QLineEdit::TrailingPosition);
        const QString key = field.key;
        auto *list = new OptionList(edit, options, [this, key](const QString &text) { _apply(key, text); });
        // Connected after the handler that calls _apply(), and Qt runs slots in that order, so the
        // state has the new text before the list appears.
        connect(edit, &QLineEdit::textEdited, list, [list] { list->show(); });
        connect(arrow, &QAction::triggered, list, [edit, list] {
            // Gaining the focus opens the list by itself; the explicit show() serves an input that
            // already had it.
            edit->setFocus();
            list->show();
        });
        d->lists.insert(key, list);
    }
}

void TaskSearchPanel::_apply(const QString &key, const QString &text)
{
    // The state is written before onChanged runs, because a filter refreshed from that callback
    // reads its criteria from the state.
    d->state.set(key, text);
    refreshFooter();
    if (d->onChanged)
        d->onChanged();
}

void TaskSearchPanel::reset()
{
    d->state.clear();
    // Clearing the 32 inputs emits no textEdited, so _apply() is not involved and onChanged runs
    // once for the whole reset instead of once per input.
    for (QLineEdit *edit : std::as_const(d->inputs))
        edit->clear();
    refreshFooter();
    if (d->onChanged)
        d->onChanged();
}

void TaskSearchPanel::refreshFooter()
{
    d->foundLabel->setText(u"Найдено: "_s + QString::number(d->found));
    // Blank texts do not count as filled, so an input holding only spaces does not bring up the
    // button.
    d->resetButton->setVisible(d->state.isNotEmpty());
}
