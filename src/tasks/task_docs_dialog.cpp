/*
 * Shows the documents entered for one task against its bill, lets an editor add, change, remove or
 * close them, and sends each change to the server. The path of a change runs from a button through
 * add, edit, remove or setFull into sendOnce, which holds the record's flight while the request is
 * out, and the answered state then replaces the stored one and redraws the window. The widgets
 * follow State through refresh, so code that alters State must call it afterwards. Coroutines
 * watch the dialog with a QPointer and look at it again after each wait before touching members.
 * The small edit dialog sends nothing itself: it hands its checked values back to the documents
 * dialog.
 */
#include "tasks/task_docs_dialog.h"

#include "core/ui/bring_into_view.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/divider_line.h"
#include "core/ui/elided_label.h"
#include "core/ui/kept_room.h"
#include "core/ui/keys/picker_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/read_failed_line.h"
#include "core/ui/read_state.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "shared/money.h"
#include "shared/outside_click.h"
#include "shared/popup_dialog.h"
#include "shared/q_date_picker.h"
#include "shared/task_icons.h"

#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Width of the scrolled column in the documents dialog, in pixels.
constexpr int kContentWidth = 620;
// Shared by the edit dialog, as its fixed width, and by the questions, as their maximum width.
constexpr int kEditWidth = 460;
// Half a kopeck, in roubles. Sums closer than this count as equal, so rounding noise in doubles is
// not taken for a discrepancy.
constexpr double kExactGap = 0.005;
// Share of the bill, in percent, that the documents may miss it by and still bring the offer to
// close: 3 000 on a bill of 100 000.
constexpr double kTolerancePercent = 3;

const auto kUnclearSum = u"Сумма документа набрана непонятно. Можно с пробелами и с копейками: 2 536,50"_s;

// The look both text inputs share: a dense filled field with its label, red border while focused.
void decorate(QLineEdit *input, const QString &label)
{
    input->setPlaceholderText(label);
    input->setStyleSheet(
        u"QLineEdit { background: %1; border: 1px solid %2; border-radius: 8px; padding: 6px 8px; }"
        u"QLineEdit:focus { border-color: %3; }"_s.arg(
            Theme::css(Theme::kSurfaceHover), Theme::css(Theme::kBorder), Theme::css(Theme::kAccent)));
}

// Each entry shows the label and carries the code as its data, so the choice is read back by code
// and a label can change without touching what is sent.
QComboBox *kindChoice(const QString &kind, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(u"kind"_s);
    for (const QString &code : docKindCodes())
        combo->addItem(docKindLabel(code), code);
    if (combo->findData(kind) < 0)
        combo->addItem(kind, kind); // a kind the table lacks stays as it is until another is chosen
    combo->setCurrentIndex(combo->findData(kind));
    return combo;
}

// An entry with no code falls back to "upd", the same kind a new form starts with, so an empty
// kind is never sent.
QString chosenKind(const QComboBox *combo)
{
    const QString code = combo->currentData().toString();
    return code.isEmpty() ? u"upd"_s : code;
}

QPushButton *dateBox(QWidget *parent)
{
    auto *box = new QPushButton(parent);
    box->setObjectName(u"date"_s);
    box->setCursor(Qt::PointingHandCursor);
    box->setMinimumWidth(110);
    return box;
}

// An absent date shows the word "Дата" in the secondary colour, which makes the button read like
// an empty field.
void showDate(QPushButton *box, const std::optional<QDate> &date)
{
    box->setText(date ? date->toString(u"dd.MM.yyyy"_s) : u"Дата"_s);
    setTextColor(box, date ? Theme::kText : Theme::kTextSecondary);
}

// Gives nullopt when the picker is left without a choice, so callers can keep the date they had.
// With no current date the picker starts on today.
QCoro::Task<std::optional<QDate>> pickDocDate(QWidget *context, std::optional<QDate> current)
{
    const QDate today = QDate::currentDate();
    // The range moves with the current year: during 2025 it runs from 1 January 2022 to 31
    // December 2026.
    const QDateTime first(QDate(today.year() - 3, 1, 1), QTime(0, 0));
    const QDateTime last(QDate(today.year() + 1, 12, 31), QTime(0, 0));
    const QDateTime initial(current.value_or(today), QTime(0, 0));
    const auto picked = co_await pickDateDoubleClick(context, first, initial, last, u"Дата документа"_s);
    if (!picked)
        co_return std::nullopt;
    co_return picked->date();
}

// A document's date travels as the local midnight that opens it, in milliseconds. The edit dialog
// turns it back with local time too, so both conversions must stay in the same zone or the day
// could shift by one.
qint64 midnightMs(const QDate &date)
{
    return QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch();
}

QPushButton *textButton(const QString &text, const QColor &color, QWidget *parent, const QString &name)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    button->setFont(Theme::bodyFont(13, QFont::Bold));
    setTextColor(button, color);
    return button;
}

QPushButton *filledButton(const QString &text, const QColor &ground, QWidget *parent, const QString &name)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Theme::bodyFont(13, QFont::Bold));
    button->setStyleSheet(
        u"QPushButton { background: %1; color: %2; border: none; border-radius: 8px; padding: 8px "
        u"16px; } QPushButton:disabled { background: %3; }"_s.arg(
            Theme::css(ground), Theme::css(Theme::kText), Theme::css(Theme::kBorder)));
    return button;
}

// A yes/no question over the documents dialog; yes is the accepted result.
QDialog *question(QWidget *parent, const QString &title, QWidget *body, const QString &noText,
                  const QString &yesText, const QColor &yesColor, bool warning = false)
{
    auto *dialog = new CardDialog(parent);
    dialog->setObjectName(u"docsQuestion"_s);
    // The dialog deletes itself on closing, so callers hold it in a QPointer and do not delete it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMaximumWidth(kEditWidth);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    auto *headRow = new QHBoxLayout;
    if (warning) {
        auto *sign = new QLabel(dialog);
        sign->setPixmap(taskPixmap(TaskIcon::warning, Theme::kAccent, 22));
        headRow->addWidget(sign);
    }
    auto *head = styledLabel(title, Theme::kText, 16, true, dialog, u"questionTitle"_s);
    head->setWordWrap(true);
    headRow->addWidget(head, 1);
    layout->addLayout(headRow);
    // The body arrives without a parent; from here the dialog owns it and deletes it with itself.
    body->setParent(dialog);
    layout->addWidget(body);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *no = textButton(noText, Theme::kTextSecondary, dialog, u"no"_s);
    auto *yes = filledButton(yesText, yesColor, dialog, u"yes"_s);
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(no);
    buttons->addWidget(yes);
    layout->addLayout(buttons);
    return dialog;
}

// Lays out the excess as caption and figure pairs. The figures come ready in over and nothing is
// computed here: for a bill of 100 000 with 95 000 already entered and 10 000 being added, the
// rows would read 105 000 as the new total and 5 000 as the excess. The widget returned has no
// parent, so the caller must give it one.
QWidget *overRows(const OverSchet &over, const OverSchetWording &wording)
{
    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    const auto add = [&](const QString &caption, double figure, const QColor &color, bool bold) {
        grid->addWidget(styledLabel(caption, color, 13, bold, body), row, 0);
        // The figure is named after its grid row. The divider takes row 3, so the names are
        // over_0, over_1, over_2, over_4 and over_5.
        auto *value = styledLabel(rubFull(figure), color, 13, bold, body, u"over_%1"_s.arg(row));
        value->setAlignment(Qt::AlignRight);
        grid->addWidget(value, row++, 1);
    };
    add(u"Счёт"_s, over.schet, Theme::kText, false);
    add(wording.already, over.already, Theme::kTextSecondary, false);
    add(wording.adding, over.adding, Theme::kTextSecondary, false);
    grid->addWidget(dividerLine(Theme::kText, body, 1), row++, 0, 1, 2);
    add(u"Станет"_s, over.willBe, Theme::kText, true);
    add(u"Превышение"_s, over.over, Theme::kAccent, true);
    auto *note = styledLabel(
        wording.note + u"\nЕсли всё верно — задача получит статус «Требуется доплата» и "
                       u"вернётся в работу к исполнителю. Автору и исполнителю придёт уведомление."_s,
        Theme::kTextSecondary, 12, false, body);
    note->setWordWrap(true);
    grid->addWidget(note, row, 0, 1, 2);
    return body;
}

} // namespace

// True only when the yes button closed the dialog; the no button and any other way of rejecting it
// give false. The arguments are taken by value because a coroutine may outlive the caller's
// variables.
QCoro::Task<bool> confirmOverSchet(QWidget *parent, OverSchet over, OverSchetWording wording)
{
    QPointer<QDialog> dialog = question(parent, wording.title, overRows(over, wording), u"Отмена, исправлю"_s,
                                        u"Да, указано верно"_s, Theme::kAccent, true);
    dialog->open();
    const int result = co_await DialogClosed(dialog);
    co_return result == QDialog::Accepted;
}

// Returns the first problem found, in the order number, date, sum, or an empty string when all
// three are good. Both the add form and the edit dialog rely on an empty answer meaning that the
// date is set, and dereference it straight after.
QString docInputError(const QString &number, const std::optional<QDate> &date, const QString &sum)
{
    if (number.trimmed().isEmpty())
        return u"Впишите номер документа."_s;
    if (!date)
        return u"Укажите дату документа."_s;
    // Negating the comparison refuses zero and negative sums and also a NaN, which a plain "<= 0"
    // would let through.
    if (!(parseMoney(sum) > 0))
        return kUnclearSum;
    return {};
}

// ---------------------------------------------------------------------------------------------------------

struct TaskDocsDialog::State
{
    qint64 taskId = 0;
    QString title;
    QString actorEmail;
    qint64 number = 0;
    bool canEdit = true;

    // The last state read or answered, with the stage of reading it. Until it has a value, the
    // dialog hides the scroll area and both closing buttons.
    ReadState<DocsState> docs;
    // Text of the error line; empty hides the line.
    QString error;
    // Date chosen for the new document. The button only displays it, so this field is what gets
    // checked and sent.
    std::optional<QDate> date;
    // Set once the offer to close at 100% was made, so a declined offer does not return after each
    // added document. Removing a document clears it.
    bool offerMade = false;
    // Set when a change is known to have gone through; it never goes back to false while the
    // dialog lives.
    bool changed = false;

    QProgressBar *progress = nullptr;
    ReadFailedLine *readFailed = nullptr; // the documents did not read: their words and «Повторить»
    QScrollArea *scroll = nullptr;
    QFrame *head = nullptr;
    QWidget *headNotes = nullptr;
    QComboBox *kind = nullptr;
    QLineEdit *numberInput = nullptr;
    QPushButton *dateButton = nullptr;
    QLineEdit *sumInput = nullptr;
    QPushButton *addButton = nullptr;
    QLabel *errorLabel = nullptr;
    QWidget *list = nullptr;
    QPushButton *fullButton = nullptr;
    QPushButton *unfullButton = nullptr;
};

// Builds the window once, then calls refresh before load, so the first state is drawn from an
// unread ReadState and the answer fills it in later. With canEdit false the form is not built and
// its pointers stay null.
TaskDocsDialog::TaskDocsDialog(qint64 taskId, const QString &title, const QString &actorEmail, qint64 number,
                               bool canEdit, QWidget *parent)
    : CardDialog(parent), d(std::make_unique<State>())
{
    d->taskId = taskId;
    d->title = title;
    d->actorEmail = actorEmail;
    d->number = number;
    d->canEdit = canEdit;
    setObjectName(u"taskDocs"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(taskPixmap(TaskIcon::document, Theme::kAccent, 20));
    titleRow->addWidget(icon);
    titleRow->addWidget(styledLabel(number >= 1 ? u"Документы по задаче № "_s + QString::number(number)
                                                : u"Документы по задаче"_s,
                                    Theme::kText, 17, true, this, u"dialogTitle"_s),
                        1);
    layout->addLayout(titleRow);

    d->progress = new QProgressBar(this);
    // An equal minimum and maximum turn the bar into Qt's busy indicator, as there is no measure
    // of how far the reading has gone.
    d->progress->setRange(0, 0);
    d->progress->setTextVisible(false);
    d->progress->setFixedHeight(4);
    layout->addWidget(d->progress);
    d->readFailed = new ReadFailedLine(this);
    connect(d->readFailed, &ReadFailedLine::retryRequested, this, [this] {
        // The failed reading is forgotten and redrawn first, so its words do not stand on the
        // screen while the new request is out.
        d->docs.forget();
        refresh();
        load();
    });
    layout->addWidget(d->readFailed);

    d->scroll = new QScrollArea(this);
    d->scroll->setWidgetResizable(true);
    d->scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(d->scroll);
    content->setFixedWidth(kContentWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *taskTitle = styledLabel(title, Theme::kTextSecondary, 13, false, content, u"taskTitle"_s);
    taskTitle->setWordWrap(true);
    // Caps the wrapped title at about two lines, so a long one does not push the figures and the
    // form down.
    taskTitle->setMaximumHeight(taskTitle->fontMetrics().lineSpacing() * 2 + 2);
    column->addWidget(taskTitle);
    d->head = new QFrame(content);
    d->head->setObjectName(u"head"_s);
    column->addWidget(d->head);
    // The form appends itself to the layout of content, so this call must come after column
    // exists, and its place here puts the form between the head and the error line.
    if (canEdit)
        buildForm(content);
    d->errorLabel = styledLabel({}, Theme::kAccent, 13, false, content, u"error"_s);
    d->errorLabel->setWordWrap(true);
    column->addWidget(d->errorLabel);
    d->list = new QWidget(content);
    d->list->setObjectName(u"list"_s);
    // The layout installs itself on the list, and refreshList later casts it back to QVBoxLayout,
    // so the type must stay the same in both places.
    new QVBoxLayout(d->list);
    d->list->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(d->list);
    column->addStretch(1);
    d->scroll->setWidget(content);
    // The column is 620 wide; the extra 16 leaves room beside it for a vertical scroll bar.
    d->scroll->setMinimumSize(kContentWidth + 16, 420);
    // The column keeps its room while the progress stands in for it, so the window opens at its loaded size
    // and stays where it was centred.
    keepRoomWhileHidden(d->scroll);
    layout->addWidget(d->scroll, 1);

    auto *buttons = new QHBoxLayout;
    d->fullButton = textButton(u"Закрыть на 100%"_s, Theme::kGreen, this, u"full"_s);
    d->unfullButton = textButton(u"Снять закрытие"_s, Theme::kAccent, this, u"unfull"_s);
    auto *close = textButton(u"ЗАКРЫТЬ"_s, Theme::kText, this, u"close"_s);
    // The coroutine runs on after its returned task is dropped here. The busy check stands in
    // front of it because a click can come before the button is redrawn as disabled.
    connect(d->fullButton, &QPushButton::clicked, this, [this] {
        if (!busy())
            setFull(true);
    });
    connect(d->unfullButton, &QPushButton::clicked, this, [this] {
        if (!busy())
            setFull(false);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(d->fullButton);
    buttons->addWidget(d->unfullButton);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // A documents action out from any dialog shows here, and its end frees the form.
    connect(&Api::Flights::instance(), &Api::Flights::changed, this, [this](const Api::ActionKey &key) {
        // Flights is shared by the whole program, so changes for other tasks are passed over by
        // comparing the record.
        if (key.record == ApiClient::taskDocsRecord(d->taskId))
            refresh();
    });
    refresh();
    load();
}

TaskDocsDialog::~TaskDocsDialog()
{
    // An action freed while the dialog goes (its check ends with it) must not refresh what is already gone.
    disconnect(&Api::Flights::instance(), nullptr, this, nullptr);
}

// An action still under way counts as a change: its result is not known yet when the dialog
// closes, and a caller told false might keep showing old figures.
bool TaskDocsDialog::changedSomething() const
{
    return d->changed || busy();
}

const DocsState &TaskDocsDialog::state() const
{
    return d->docs.value();
}

// Tells a small discrepancy from an exact match and from a real gap, in either direction. For a
// bill of 100 000 a documents' sum of 98 000 passes, as the gap of 2 000 is within 3 000; 96 000
// does not, and neither does exactly 100 000. Without a bill there is nothing to compare with, so
// the answer is false.
bool TaskDocsDialog::withinTolerance(double summaScheta, double docsSum)
{
    if (!(summaScheta > 0))
        return false;
    const double gap = std::abs(summaScheta - docsSum);
    return gap >= kExactGap && gap <= summaScheta * kTolerancePercent / 100;
}

// Builds the row for a new document and appends it to the parent's layout, which must exist
// already. Called once, and only for a user who may edit, so code that touches these inputs
// outside the form's own actions must check canEdit first.
void TaskDocsDialog::buildForm(QWidget *parent)
{
    auto *form = new QWidget(parent);
    form->setObjectName(u"form"_s);
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel *caption = styledLabel(u"НОВЫЙ ДОКУМЕНТ"_s, Theme::kTextSecondary, 11, true, form);
    caption->setFont(Theme::captionFont(11));
    layout->addWidget(caption);
    auto *row = new QHBoxLayout;
    d->kind = kindChoice(u"upd"_s, form);
    d->numberInput = new QLineEdit(form);
    d->numberInput->setObjectName(u"number"_s);
    decorate(d->numberInput, u"Номер"_s);
    d->dateButton = dateBox(form);
    showDate(d->dateButton, d->date);
    connect(d->dateButton, &QPushButton::clicked, this, [this] {
        if (!busy())
            pickDate();
    });
    d->sumInput = new QLineEdit(form);
    d->sumInput->setObjectName(u"sum"_s);
    d->sumInput->setFixedWidth(130);
    d->sumInput->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    decorate(d->sumInput, u"Сумма, ₽"_s);
    d->addButton = filledButton(u"ВНЕСТИ"_s, Theme::kAccent, form, u"add"_s);
    // As the default button of the dialog it also answers Enter pressed in one of the text inputs.
    d->addButton->setDefault(true);
    connect(d->addButton, &QPushButton::clicked, this, [this] {
        if (!busy())
            add();
    });
    row->addWidget(d->kind);
    row->addWidget(d->numberInput, 1);
    row->addWidget(d->dateButton);
    row->addWidget(d->sumInput);
    row->addWidget(d->addButton);
    layout->addLayout(row);
    auto *hint = styledLabel(u"Номер, дата и сумма обязательны — по ним потом ищется задача."_s,
                             Theme::kTextSecondary, 11, false, form);
    layout->addWidget(hint);
    parent->layout()->addWidget(form);
}

// Brings the existing widgets in line with State and may be called at any moment after
// construction. It is also run from the Flights signal, so it must not start an action or change
// State itself.
void TaskDocsDialog::refresh()
{
    // Nothing of the documents is shown before they read: no sums, no list, no way to close them.
    const bool shown = d->docs.hasValue();
    d->progress->setVisible(d->docs.stage() == ReadStatus::Stage::Reading);
    d->scroll->setVisible(shown);
    if (d->docs.stage() == ReadStatus::Stage::FailedFirst)
        d->readFailed->say(d->docs.failure().words);
    else
        d->readFailed->hide();
    d->errorLabel->setText(d->error);
    d->errorLabel->setVisible(!d->error.isEmpty());
    // The two buttons depend on different fields. When the sums alone reach 100 percent and
    // docsFull is not set, neither shows: there is nothing left to close and no manual closing to
    // lift.
    d->fullButton->setVisible(d->canEdit && shown && d->docs->docsPercent < 100);
    d->unfullButton->setVisible(d->canEdit && shown && d->docs->docsFull);
    d->fullButton->setEnabled(!busy());
    d->unfullButton->setEnabled(!busy());
    // Without the right to edit these pointers are null, since buildForm was never called.
    if (d->canEdit) {
        d->kind->setEnabled(!busy());
        d->dateButton->setEnabled(!busy());
        d->addButton->setEnabled(!busy());
        showDate(d->dateButton, d->date);
    }
    if (!shown)
        return;
    refreshHead();
    refreshList();
}

// Rebuilds the summary from nothing on each refresh. It needs a value in d->docs, which refresh
// has checked before calling.
void TaskDocsDialog::refreshHead()
{
    // The old layout goes first because a widget keeps the layout it has and would not accept the
    // new one below. Deleting a layout leaves its labels alive, so they are deleted separately.
    delete d->head->layout();
    qDeleteAll(d->head->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    const DocsState &s = d->docs.value();
    const bool hasSum = s.summaScheta > 0;
    // Positive while documents are still missing, negative when they exceed the bill. With a bill
    // of 100 000 and documents of 102 000 it is -2 000, and the head shows 2 000 under "ПЕРЕБОР"
    // instead of "Остаток".
    const double difference = s.summaScheta - s.docsSum;
    const bool over = difference < 0;
    const bool closed = s.docsPercent >= 100;
    d->head->setStyleSheet(u"#head { border: 1px solid %1; border-radius: 10px; }"_s.arg(
        Theme::css(closed ? Theme::kGreen : Theme::kBorder)));

    auto *layout = new QVBoxLayout(d->head);
    layout->setContentsMargins(14, 10, 14, 10);
    auto *row = new QHBoxLayout;
    const auto stat = [&](const QString &caption, const QString &figure, const QColor &color,
                          const QString &name) {
        auto *column = new QVBoxLayout;
        column->addWidget(
            styledLabel(caption, Theme::kTextSecondary, 11, false, d->head, name + u"Caption"_s));
        column->addWidget(styledLabel(figure, color, 15, true, d->head, name));
        row->addLayout(column, 1);
    };
    stat(u"Счёт"_s, hasSum ? moneyFull(s.summaScheta) : u"—"_s, Theme::kText, u"schet"_s);
    stat(u"Документов"_s, moneyFull(s.docsSum), Theme::kAccent, u"docsSum"_s);
    // The excess caption needs a bill as well: with none the difference is negative as soon as a
    // document is entered, though nothing was exceeded, so the caption stays "Остаток" with a
    // dash.
    stat(hasSum && over ? u"ПЕРЕБОР"_s : u"Остаток"_s, hasSum ? moneyFull(std::abs(difference)) : u"—"_s,
         over     ? Theme::kAccent
         : closed ? Theme::kGreen
                  : Theme::kText,
         u"rest"_s);
    stat(u"Закрыто"_s, QString::number(s.docsPercent) + u'%', closed ? Theme::kGreen : Theme::kYellow,
         u"percent"_s);
    layout->addLayout(row);
    if (s.docsFull) {
        auto *note =
            styledLabel(u"✓ Закрыто вручную: остаток признан расхождением. Суммы в реестре — как есть."_s,
                        Theme::kGreen, 12, false, d->head, u"fullNote"_s);
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    if (!hasSum) {
        auto *note =
            styledLabel(u"Сумма счёта у задачи не заполнена — процент считать не от чего. Документы вносить "
                        u"можно, закрыть — только вручную."_s,
                        Theme::kTextSecondary, 12, false, d->head, u"noSumNote"_s);
        note->setWordWrap(true);
        layout->addWidget(note);
    }
}

// Replaces the rows with new ones built from the current state. The edit and remove buttons exist
// only when editing is allowed, and take their enabled state from busy at the moment of building,
// so a refresh is needed when an action starts and when it ends.
void TaskDocsDialog::refreshList()
{
    auto *layout = static_cast<QVBoxLayout *>(d->list->layout());
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // A refresh may start inside the click of one of these row buttons, so the widgets are
            // deleted later, when control is back in the event loop. Hiding them at once keeps the
            // old rows from showing beside the new ones.
            widget->hide();
            widget->deleteLater();
        }
        // Frees only the layout item; the widget it held is not deleted with it.
        delete item;
    }
    const QList<SupplyDoc> &docs = d->docs->docs;
    if (docs.isEmpty()) {
        layout->addWidget(
            styledLabel(u"Документов пока нет."_s, Theme::kTextSecondary, 13, false, d->list, u"noDocs"_s));
        return;
    }
    layout->addWidget(styledLabel(u"ВНЕСЕНО (%1)"_s.arg(docs.size()), Theme::kTextSecondary, 11, true,
                                  d->list, u"listCaption"_s));
    for (const SupplyDoc &doc : docs) {
        auto *line = new QWidget(d->list);
        line->setObjectName(u"docRow"_s);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 2, 0, 2);
        // The label that came with the document wins; the local table is used only when that label
        // is empty.
        auto *chip = styledLabel(doc.kindLabel.isEmpty() ? docKindLabel(doc.kind) : doc.kindLabel,
                                 Theme::kText, 11, true, line, u"kindChip"_s);
        chip->setStyleSheet(
            u"background: %1; border-radius: 5px; padding: 2px 6px;"_s.arg(Theme::css(Theme::kSurfaceHover)));
        row->addWidget(chip);
        auto *number = new ElidedLabel(u"№ "_s + doc.number, line);
        number->setObjectName(u"docNumber"_s);
        row->addWidget(number, 1);
        row->addWidget(
            styledLabel(docDate(doc.docDate), Theme::kTextSecondary, 12, false, line, u"docDate"_s));
        auto *sum = styledLabel(moneyFull(doc.summa), Theme::kAccent, 13, true, line, u"docSum"_s);
        sum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sum->setMinimumWidth(110);
        row->addWidget(sum);
        if (d->canEdit) {
            auto *editButton = new QToolButton(line);
            editButton->setObjectName(u"editDoc"_s);
            editButton->setAutoRaise(true);
            editButton->setIcon(taskIcon(TaskIcon::pencil, Theme::kTextSecondary, 16));
            editButton->setToolTip(u"Изменить документ"_s);
            editButton->setEnabled(!busy());
            // The document is copied into the handler, since the loop's reference points into a
            // list that the next answer replaces.
            connect(editButton, &QToolButton::clicked, this, [this, doc] {
                if (!busy())
                    edit(doc);
            });
            auto *removeButton = new QToolButton(line);
            removeButton->setObjectName(u"removeDoc"_s);
            removeButton->setAutoRaise(true);
            removeButton->setIcon(taskIcon(TaskIcon::close, Theme::kTextSecondary, 16));
            removeButton->setToolTip(u"Убрать документ"_s);
            removeButton->setEnabled(!busy());
            connect(removeButton, &QToolButton::clicked, this, [this, doc] {
                if (!busy())
                    remove(doc);
            });
            row->addWidget(editButton);
            row->addWidget(removeButton);
        }
        layout->addWidget(line);
    }
}

// Asks the shared Flights rather than a flag of this dialog, so an action on the same task's
// documents started elsewhere blocks this form as well.
bool TaskDocsDialog::busy() const
{
    return Api::Flights::instance().recordUnderWay(ApiClient::taskDocsRecord(d->taskId));
}

// An empty text clears the line. The refresh comes first because the label must be visible and
// laid out with its new text before it can be scrolled to.
void TaskDocsDialog::setError(const QString &error)
{
    d->error = error;
    refresh();
    if (!error.isEmpty())
        bringIntoView(d->errorLabel);
}

// Stores a state answered to a change and marks the dialog as changed. It does not redraw, so the
// caller must refresh afterwards; load stores its answer without this method because reading
// changes nothing.
void TaskDocsDialog::apply(const DocsState &state)
{
    d->docs.take(state);
    d->changed = true;
}

// True only when the answer was a saved state and has been stored. A failure is shown in the error
// line, and false lets add keep what was typed.
bool TaskDocsDialog::saveAnswered(const Api::Result<DocsState> &answer)
{
    if (!answer) {
        setError(answer.error().words);
        return false;
    }
    // The question asked again after it was confirmed saves nothing and has nothing new to say.
    if (answer->overSchet)
        return false;
    apply(*answer);
    return true;
}

// Reads the documents and stores either the state or the failure, which refresh then draws. An
// answer that arrives once the dialog is gone or hidden is dropped.
QCoro::Task<> TaskDocsDialog::load()
{
    QPointer self(this);
    const Api::Result<DocsState> answer = co_await ApiClient::taskDocs(d->taskId);
    if (!self || !isVisible())
        co_return;
    // The error line is cleared only when the state is really shown; after a failed reading the
    // earlier words stay.
    if (d->docs.take(answer) == ReadStatus::Stage::Shown)
        d->error.clear();
    refresh();
}

QCoro::Task<> TaskDocsDialog::pickDate()
{
    QPointer self(this);
    const auto picked = co_await pickDocDate(this, d->date);
    // Leaving the picker without a choice keeps the date chosen earlier.
    if (!self || !picked)
        co_return;
    d->date = picked;
    refresh();
}

// Sends one action and turns its outcome into one of three: nullopt when there is nothing for the
// caller to do or say, a state when it went through, or a failure with words to show. When no
// clear answer comes, look is used to find out whether the action took effect before anything is
// reported.
QCoro::Task<std::optional<Api::Result<DocsState>>> TaskDocsDialog::sendOnce(QString action, DocSend send,
                                                                            bool confirm, Api::DoneLook look)
{
    QPointer self(this);
    const qint64 taskId = d->taskId;
    const Api::ActionKey key{action, ApiClient::taskDocsRecord(taskId)};
    // Nothing is sent without the flight. It is a local, destroyed before the awaiting caller
    // resumes, so a second sendOnce for the same record can take its own.
    std::optional<Api::Flight> flight = co_await takeRecordFlight(this, key);
    if (!self || !flight)
        co_return std::nullopt;
    d->error.clear();
    refresh();
    Api::Result<DocsState> answer = co_await send(*flight, confirm);
    if (!self || !isVisible())
        co_return std::nullopt;
    // A state or a plain refusal is a definite answer and goes back as it is. Any other failure
    // leaves open whether the server did the work, and the steps below settle that.
    if (answer || answer.error().refused())
        co_return answer;
    const ActionTold told = [this](const QString &words) { setError(words); };
    const Api::Result<> sent = Api::fail(answer.error());
    const Api::Result<> ran = co_await settleAction(this, *flight, sent, look, told);
    // The flight is let go before the documents are read again, since reading needs no hold on the
    // record.
    flight.reset();
    // A failure with no words of its own ends quietly, like a dialog that has gone.
    if (!self || !isVisible() || (!ran && !saysSomething(ran)))
        co_return std::nullopt;
    if (!ran)
        co_return Api::fail(ran.error());
    // Done: the words of the check are over.
    d->error.clear();
    // The answer that never came carried the documents' state: they are read once more for it.
    Api::Result<DocsState> read = co_await ApiClient::taskDocs(taskId);
    if (!self || !isVisible())
        co_return std::nullopt;
    // Set before looking at the reading, because the action itself is already known to be done
    // even if its state cannot be fetched.
    d->changed = true;
    if (read)
        co_return read;
    // Done, but the state did not read: said as done.
    Api::Failure failure = answer.error();
    failure.words = QString::fromUtf8(Api::kActionDone);
    co_return Api::fail(failure);
}

// Sends with confirm false first. If the answer carries overSchet, nothing was saved yet: the user
// is asked, and on yes the same send is repeated with confirm true. A declined question gives
// nullopt, so the caller stops without a message and the typed values remain.
QCoro::Task<std::optional<Api::Result<DocsState>>>
TaskDocsDialog::sendConfirming(QString action, DocSend send, Api::DoneLook look)
{
    QPointer self(this);
    std::optional<Api::Result<DocsState>> answer = co_await sendOnce(action, send, false, look);
    if (!self || !answer)
        co_return std::nullopt;
    if (*answer && (*answer)->overSchet) {
        OverSchetWording wording{u"Документы превышают счёт"_s, u"Уже в документах"_s, u"Добавляем"_s,
                                 u"Проверьте сумму документа."_s};
        const bool confirmed = co_await confirmOverSchet(this, *(*answer)->overSchet, std::move(wording));
        if (!self || !isVisible() || !confirmed)
            co_return std::nullopt;
        // The second answer is returned without another question; if it still carries overSchet,
        // saveAnswered turns it into a quiet false.
        answer = co_await sendOnce(action, send, true, look);
    }
    co_return answer;
}

// Checks the form, sends the new document and, when it is saved, clears the inputs and may offer
// to close. The values are read from the widgets before the first wait, so a repeat after the
// confirmation sends exactly what was checked.
QCoro::Task<> TaskDocsDialog::add()
{
    QPointer self(this);
    if (const QString problem = docInputError(d->numberInput->text(), d->date, d->sumInput->text());
        !problem.isEmpty()) {
        setError(problem);
        co_return;
    }
    // The date has a value here, because docInputError returns a message when it is missing.
    const qint64 dateMs = midnightMs(*d->date);
    const QString kind = chosenKind(d->kind);
    const QString number = d->numberInput->text().trimmed();
    const DocSend send = [taskId = d->taskId, actor = d->actorEmail, dateMs, kind, number,
                          summa = moneyToWire(d->sumInput->text())](Api::Flight &flight, bool confirm) {
        return ApiClient::addTaskDoc(flight, taskId, actor, dateMs, kind, number, summa, confirm);
    };
    // A new document has no id yet, so 0 is passed, and the kind, number and date are what it can
    // be recognised by. edit passes the real id in the same place.
    const Api::DoneLook look = ApiClient::taskDocHeld(d->taskId, 0, kind, number, dateMs);
    const std::optional<Api::Result<DocsState>> answer =
        co_await sendConfirming(u"task.doc-add"_s, send, look);
    if (!self || !answer)
        co_return;
    const bool saved = saveAnswered(*answer);
    // Only a saved document empties the form. The kind is kept for the next document, but the date
    // must be chosen again.
    if (saved) {
        d->numberInput->clear();
        d->sumInput->clear();
        d->date.reset();
    }
    refresh();
    if (saved)
        co_await maybeOfferFull();
}

// Offers to close the documents by hand when the sums nearly match the bill. It stops if the offer
// was already made, the documents are closed or at 100 percent, or the gap is outside the
// tolerance. It runs only after a document was added, not after an edit.
QCoro::Task<> TaskDocsDialog::maybeOfferFull()
{
    QPointer self(this);
    if (!d->docs.hasValue())
        co_return;
    // A reference into d->docs, whose value can be replaced while the question is open, so all
    // texts are built from it before the wait and it is not used after.
    const DocsState &s = d->docs.value();
    if (d->offerMade || s.docsFull || s.docsPercent >= 100 || !withinTolerance(s.summaScheta, s.docsSum))
        co_return;
    // Marked before the question opens, so a refusal counts as an answer too.
    d->offerMade = true;
    const QString gap = s.docsSum > s.summaScheta
                            ? u" — больше на "_s + moneyFull(s.docsSum - s.summaScheta)
                            : u" — не хватает "_s + moneyFull(s.summaScheta - s.docsSum);
    auto *body = styledLabel(
        u"Документов на "_s + moneyFull(s.docsSum) + u" при счёте "_s + moneyFull(s.summaScheta) + gap +
            u".\nРасхождение мелкое — обычно это округление. Закрыть получение документов "
            u"на 100%?"_s,
        Theme::kText, 13, false, nullptr, u"offerText"_s);
    body->setWordWrap(true);
    QPointer<QDialog> dialog = question(this, u"Кажется, документы получены все"_s, body, u"Нет, ещё ждём"_s,
                                        u"Да, закрыть на 100%"_s, Theme::kGreen);
    openAsPopup(dialog, this);
    const int result = co_await DialogClosed(dialog);
    if (!self || !isVisible() || result != QDialog::Accepted)
        co_return;
    co_await setFull(true);
}

// Closes the documents by hand or lifts that closing, depending on value. The sender ignores its
// confirm argument, as this action has no excess to ask about, and so goes through sendOnce
// directly. The toast comes only after a state was received.
QCoro::Task<> TaskDocsDialog::setFull(bool value)
{
    QPointer self(this);
    const DocSend send = [taskId = d->taskId, value, actor = d->actorEmail](Api::Flight &flight, bool) {
        return ApiClient::setDocsFull(flight, taskId, value, actor);
    };
    const Api::DoneLook look = ApiClient::taskDocsFull(d->taskId, value);
    const std::optional<Api::Result<DocsState>> sent =
        co_await sendOnce(u"task.docs-full"_s, send, false, look);
    if (!self || !sent)
        co_return;
    const Api::Result<DocsState> &answer = *sent;
    if (answer)
        apply(*answer);
    else
        setError(answer.error().words);
    refresh();
    if (answer)
        QToast::ok(this, value ? u"Документы закрыты на 100%."_s : u"Закрытие снято."_s);
}

// Removes one document and stores the state that comes back. The document is taken by value
// because the row it came from is rebuilt while the request is out.
QCoro::Task<> TaskDocsDialog::remove(SupplyDoc doc)
{
    QPointer self(this);
    const DocSend send = [docId = doc.id, taskId = d->taskId, actor = d->actorEmail](Api::Flight &flight,
                                                                                     bool) {
        return ApiClient::deleteTaskDoc(flight, docId, taskId, actor);
    };
    const Api::DoneLook look = ApiClient::taskDocGone(d->taskId, doc.id);
    const std::optional<Api::Result<DocsState>> sent =
        co_await sendOnce(u"task.doc-delete"_s, send, false, look);
    if (!self || !sent)
        co_return;
    const Api::Result<DocsState> &answer = *sent;
    if (answer) {
        apply(*answer);
        // With a document gone the sums are different, so the offer to close may be made again
        // after the next addition.
        d->offerMade = false;
    } else {
        setError(answer.error().words);
    }
    refresh();
}

// Opens the editor, waits for it to close, then sends the values it left. Cancelling leaves no
// result, and nothing is sent. The request starts only after the editor has closed, so errors show
// in the documents dialog, not in the editor.
QCoro::Task<> TaskDocsDialog::edit(SupplyDoc doc)
{
    QPointer self(this);
    QPointer editor = new DocEditDialog(doc, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    openAsPopup(editor, this);
    co_await DialogClosed(editor);
    // The editor deletes itself on closing, so its pointer is tested before the result is read
    // from it.
    if (!self || !editor || !isVisible())
        co_return;
    const std::optional<DocEdit> change = editor->result();
    if (!change)
        co_return;
    const DocSend send = [docId = doc.id, actor = d->actorEmail, change = *change](Api::Flight &flight,
                                                                                   bool confirm) {
        return ApiClient::editTaskDoc(flight, docId, actor, change.docDate, change.kind, change.number,
                                      change.summa, confirm);
    };
    const Api::DoneLook look =
        ApiClient::taskDocHeld(d->taskId, doc.id, change->kind, change->number, change->docDate);
    const std::optional<Api::Result<DocsState>> answer =
        co_await sendConfirming(u"task.doc-edit"_s, send, look);
    if (!self || !answer)
        co_return;
    // The returned flag is not needed here: there is no form to clear, and no offer to close
    // follows an edit.
    saveAnswered(*answer);
    refresh();
}

// Opens the dialog and waits for it to close; true tells the caller that its own figures may be
// out of date. How the dialog was closed does not matter, only changedSomething does, and a dialog
// already destroyed gives false. The strings are taken by value so they live as long as the
// coroutine.
QCoro::Task<bool> openTaskDocs(QWidget *context, qint64 taskId, QString title, QString actorEmail,
                               qint64 number, bool canEdit)
{
    QPointer dialog =
        new TaskDocsDialog(taskId, title, actorEmail, number, canEdit, context ? context->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    openClosingOnOutsideClick(dialog, context);
    co_await DialogClosed(dialog);
    co_return dialog && dialog->changedSomething();
}

// ---------------------------------------------------------------------------------------------------------

struct DocEditDialog::State
{
    QComboBox *kind = nullptr;
    QLineEdit *number = nullptr;
    QPushButton *dateButton = nullptr;
    QLineEdit *sum = nullptr;
    QLabel *error = nullptr;
    std::optional<QDate> date;
    // Stays empty until submit accepts the input, which is how a cancelled edit is told from a
    // saved one.
    std::optional<DocEdit> result;
};

// Fills the inputs from a copy of the document's values and changes nothing outside itself.
DocEditDialog::DocEditDialog(const SupplyDoc &doc, QWidget *parent)
    : CardDialog(parent), d(std::make_unique<State>())
{
    setObjectName(u"docEdit"_s);
    setFixedWidth(kEditWidth);
    // A stored date below 1 means there is none, so the button shows "Дата" and submit asks for a
    // date instead of sending one from 1970.
    if (doc.docDate >= 1)
        d->date = QDateTime::fromMSecsSinceEpoch(doc.docDate).date();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(taskPixmap(TaskIcon::pencil, Theme::kAccent, 18));
    titleRow->addWidget(icon);
    titleRow->addWidget(styledLabel(u"Изменить документ"_s, Theme::kText, 16, true, this), 1);
    layout->addLayout(titleRow);
    auto *note =
        styledLabel(u"Правка попадёт в историю задачи: кто, когда, было и стало. Процент по документам "
                    u"пересчитается сам."_s,
                    Theme::kTextSecondary, 12, false, this);
    note->setWordWrap(true);
    layout->addWidget(note);

    d->kind = kindChoice(doc.kind.isEmpty() ? u"upd"_s : doc.kind, this);
    d->number = new QLineEdit(doc.number, this);
    d->number->setObjectName(u"number"_s);
    decorate(d->number, u"Номер"_s);
    d->dateButton = dateBox(this);
    showDate(d->dateButton, d->date);
    connect(d->dateButton, &QPushButton::clicked, this, [this] { pickDate(); });
    pickerKeys(d->dateButton, [this] { pickDate(); });
    // The sum is shown through moneyFull and read back through parseMoney and moneyToWire, so what
    // moneyFull writes must stay readable to them, or an untouched sum would be refused.
    d->sum = new QLineEdit(moneyFull(doc.summa), this);
    d->sum->setObjectName(u"sum"_s);
    decorate(d->sum, u"Сумма, ₽"_s);
    layout->addWidget(d->kind);
    layout->addWidget(d->number);
    layout->addWidget(d->dateButton);
    layout->addWidget(d->sum);
    d->error = styledLabel({}, Theme::kError, 12, false, this, u"error"_s);
    d->error->setWordWrap(true);
    d->error->hide();
    layout->addWidget(d->error);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = textButton(u"Отмена"_s, Theme::kTextSecondary, this, u"cancel"_s);
    auto *save = filledButton(u"Сохранить"_s, Theme::kAccent, this, u"save"_s);
    save->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &DocEditDialog::submit);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    layout->addLayout(buttons);
}

// Defined here, where State is complete, because std::unique_ptr needs the full type to delete it.
DocEditDialog::~DocEditDialog() = default;

// Hides QDialog::result, which returns the accept or reject code; through a DocEditDialog pointer
// this name gives the edited values instead.
std::optional<DocEdit> DocEditDialog::result() const
{
    return d->result;
}

// Leaves the dialog open with the problem shown until the input passes. The result must be stored
// before accept, because closing is what wakes the waiting edit.
void DocEditDialog::submit()
{
    const QString problem = docInputError(d->number->text(), d->date, d->sum->text());
    d->error->setText(problem);
    d->error->setVisible(!problem.isEmpty());
    if (!problem.isEmpty())
        return;
    d->result = DocEdit{.kind = chosenKind(d->kind),
                        .number = d->number->text().trimmed(),
                        .docDate = midnightMs(*d->date),
                        .summa = moneyToWire(d->sum->text())};
    accept();
}

// Unlike the picker of the documents dialog it needs no busy check or full refresh: this dialog
// sends nothing, and only the date button depends on the date.
QCoro::Task<> DocEditDialog::pickDate()
{
    QPointer self(this);
    const auto picked = co_await pickDocDate(this, d->date);
    if (!self || !picked)
        co_return;
    d->date = picked;
    showDate(d->dateButton, d->date);
}
