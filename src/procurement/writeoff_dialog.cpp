/*
 * Shows and edits the sums recorded against one task's invoice. The dialog works on its own copy
 * of the records: adding and removing are coroutines that take a flight under the action's key,
 * wait for the server and put the list from the answer in place of the copy. The totals, messages,
 * buttons and rows are then drawn anew from that state by rebuild(). Whether an action is out is
 * asked of the shared flight registry, so a dialog opened later sees actions begun in one closed
 * since and reads the records again when they end. The opening function reads the records first,
 * so the dialog starts from a list the server gave.
 */
#include "procurement/writeoff_dialog.h"

#include "core/ui/cell_text.h"
#include "core/ui/dialog_text_button.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/second_click.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "core/ui/under_way.h"
#include "procurement/delivery_api.h"
#include "procurement/desk_dialog_look.h"
#include "shared/money.h"
#include "shared/outside_click.h"
#include "shared/task_icons.h"
#include "tasks/task_docs_dialog.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Half a kopeck. The sums are doubles, so an invoice paid in parts can leave a remainder like
// 0.0000001, which must not offer the fill-in button; a real remainder of one kopeck, 0.01, is
// above the limit.
constexpr double kFillFrom = 0.005;

// One record of a task is added at a time, from this dialog or a reopened one.
Api::ActionKey addKey(qint64 taskId)
{
    return {u"supply.writeoff.add"_s, QString::number(taskId)};
}

// A record is removed once, from this dialog or one opened again.
Api::ActionKey removeKey(qint64 writeoffId)
{
    return {u"supply.writeoff.delete"_s, QString::number(writeoffId)};
}

QLabel *label(const QString &text, const QColor &color, int size, bool bold = false)
{
    return styledLabel(text, color, size, bold, nullptr);
}

// One figure of the totals box: the label small and grey over the value.
QWidget *_woStat(const QString &caption, const QString &value, const QColor &color)
{
    // Made without a parent: the totals box takes it over when rebuild() adds it to that box's
    // layout, and the next rebuild() deletes it as a direct child of the box.
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(label(caption, Theme::kTextSecondary, 11));
    QLabel *figure = label(value, color, 17, true);
    figure->setObjectName(u"stat"_s);
    column->addWidget(figure);
    return box;
}

} // namespace

struct WriteoffDialog::State
{
    DeskTask task;
    QList<WriteOff> records;
    Context context;
    // Takes the place of the booked line while it is not empty; both share one label, told apart
    // by colour.
    QString error;
    QString booked;      // what the last booking took in, until the next one is tried
    bool sawOut = false; // an action on these records was out since they were last read

    // The widgets from here on belong to the dialog through Qt's parent chain, so these are plain
    // pointers. The totals and the list are only containers whose contents rebuild() replaces; the
    // other widgets live as long as the dialog.
    QWidget *totals = nullptr;
    QLabel *warning = nullptr;
    QLineEdit *amount = nullptr;
    QLineEdit *description = nullptr;
    QPushButton *addButton = nullptr;
    QLabel *errorLabel = nullptr;
    QPushButton *fill = nullptr;
    QWidget *list = nullptr;
    QPushButton *docs = nullptr;
};

WriteoffDialog::WriteoffDialog(const DeskTask &task, QList<WriteOff> records, Context context,
                               QWidget *parent)
    : CardDialog(parent), d(std::make_unique<State>())
{
    // A copy, since the coroutines read the task long after the caller's reference may have ended.
    d->task = task;
    d->records = std::move(records);
    d->context = std::move(context);
    setObjectName(u"writeoffDialog"_s);
    setFixedWidth(620);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 18, 22, 16);
    column->setSpacing(12);

    auto *head = new QHBoxLayout;
    auto *wallet = new QLabel;
    wallet->setPixmap(taskPixmap(TaskIcon::wallet, Theme::kAccent, 22));
    head->addWidget(wallet);
    const QString number = QString::number(task.quilmoNum);
    QLabel *title = label(task.isBalance ? u"Списания с баланса · № "_s + number
                                         : u"Поступления по задаче · № "_s + number,
                          Theme::kText, 16, true);
    title->setObjectName(u"title"_s);
    head->addWidget(title, 1);
    column->addLayout(head);

    // A frame rather than a bare QWidget, because Qt draws style-sheet borders for frames;
    // rebuild() sets the border by this object name.
    d->totals = new QFrame;
    d->totals->setObjectName(u"totals"_s);
    column->addWidget(d->totals);
    d->warning = label(task.isBalance
                           ? u"Списано больше, чем на счёте. Записать это можно — но баланс пора пополнять."_s
                           : u"Пришло больше, чем на счёте. Записать это можно — но стоит сверить суммы."_s,
                       Theme::kAccent, 12);
    d->warning->setObjectName(u"warning"_s);
    d->warning->setWordWrap(true);
    column->addWidget(d->warning);

    auto *inputs = new QHBoxLayout;
    d->amount = deskDialogInput(u"Сумма, ₽"_s, u"amount"_s);
    d->amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    d->amount->setFixedWidth(150);
    inputs->addWidget(d->amount);
    d->description = deskDialogInput(u"За что (детали, услуга)"_s, u"description"_s);
    inputs->addWidget(d->description, 1);
    d->addButton = dialogFilledButton(nullptr, u"ВНЕСТИ"_s, Theme::kAccent);
    d->addButton->setObjectName(u"add"_s);
    // Enter in either field presses this button. The other push buttons give up autoDefault, so
    // that moving the focus to one of them does not make Enter press it instead.
    d->addButton->setDefault(true);
    inputs->addWidget(d->addButton);
    column->addLayout(inputs);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. So add() itself must watch for the dialog going away.
    connect(d->addButton, &QPushButton::clicked, this, [this] { add(); });

    d->errorLabel = label({}, Theme::kAccent, 12);
    d->errorLabel->setObjectName(u"error"_s);
    d->errorLabel->setWordWrap(true);
    column->addWidget(d->errorLabel);

    d->fill = new QPushButton;
    d->fill->setObjectName(u"fill"_s);
    d->fill->setFlat(true);
    d->fill->setAutoDefault(false);
    d->fill->setCursor(Qt::PointingHandCursor);
    d->fill->setIcon(taskIcon(TaskIcon::check, Theme::kSuccess));
    d->fill->setStyleSheet(
        u"QPushButton{color:%1;text-align:left;border:none;padding:4px;}"_s.arg(Theme::css(Theme::kSuccess)));
    // The remainder is worked out at the click from the records held then. With an invoice of 1000
    // and records of 300 and 250 the field gets 450. Nothing is sent: the user still has to press
    // the add button.
    connect(d->fill, &QPushButton::clicked, this, [this] {
        double total = 0;
        for (const WriteOff &record : std::as_const(d->records))
            total += record.summa;
        // Written as every amount of the program is, which the field reads back as typed.
        d->amount->setText(moneyFull(d->task.summaScheta - total));
    });
    column->addWidget(d->fill, 0, Qt::AlignLeft);

    d->list = new QWidget;
    column->addWidget(d->list);

    auto *actions = new QHBoxLayout;
    d->docs = new QPushButton(u"ДОКУМЕНТЫ"_s);
    d->docs->setObjectName(u"docs"_s);
    d->docs->setAutoDefault(false);
    d->docs->setCursor(Qt::PointingHandCursor);
    d->docs->setIcon(taskIcon(TaskIcon::document, Theme::kText));
    connect(d->docs, &QPushButton::clicked, this, [this] { openDocs(); });
    actions->addWidget(d->docs);
    actions->addStretch(1);
    auto *close = new QPushButton(u"ЗАКРЫТЬ"_s);
    close->setObjectName(u"close"_s);
    close->setAutoDefault(false);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(close);
    column->addLayout(actions);

    // An addition or a removal out from a dialog closed since shows here until it is over; then the records
    // are read again, since what it came to is not in the ones this dialog opened with.
    d->sawOut = isBusy();
    // The check finds the moment an action ends. If one was out at opening, the flag is true; the
    // first call that finds nothing out takes the flag, clears it and reads once, and later idle
    // calls find it false and read nothing.
    followFlights(
        this, [this](const Api::ActionKey &key) { return isOwnAction(key); },
        [this] {
            const bool busy = isBusy();
            if (!busy && std::exchange(d->sawOut, false))
                reread();
            // Comes after the test above, so that an action found out now is remembered until a
            // later call finds it over.
            d->sawOut = d->sawOut || busy;
            rebuild();
        });
    // Only now do the widgets it writes into exist.
    rebuild();
    d->amount->setFocus();
}

// Defined here, where State is complete: the header only declares it, and unique_ptr cannot delete
// an incomplete type.
WriteoffDialog::~WriteoffDialog() = default;

QString WriteoffDialog::_shortDate(qint64 ms)
{
    // Without this a zero would be drawn as a real day of the epoch, "01.01", or "31.12" west of
    // Greenwich.
    if (ms < 1)
        return {};
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().toString(u"dd.MM"_s);
}

const QList<WriteOff> &WriteoffDialog::records() const
{
    return d->records;
}

// The removal keys are made from the records held at the moment of the call. Once a record has
// left the list, its removal no longer counts as this dialog's own.
bool WriteoffDialog::isOwnAction(const Api::ActionKey &key) const
{
    return key == addKey(d->task.id) ||
           std::any_of(d->records.cbegin(), d->records.cend(),
                       [&key](const WriteOff &record) { return key == removeKey(record.id); });
}

// Asks the shared registry and not a flag of this dialog, which is how an action begun elsewhere
// on the same records blocks this one too. A flight still held by add() or remove() counts as
// well, so they release it before their last rebuild().
bool WriteoffDialog::isBusy() const
{
    return Api::Flights::instance().anyUnderWay(
        [this](const Api::ActionKey &key) { return isOwnAction(key); });
}

QString WriteoffDialog::errorText() const
{
    return d->error;
}

QPushButton *WriteoffDialog::addButton() const
{
    return d->addButton;
}

QPushButton *WriteoffDialog::fillButton() const
{
    return d->fill;
}

// Draws everything that depends on the state, from nothing, so callers change the state first and
// then call this. The two input fields are not touched, and what the user is typing survives a
// redraw caused by another action.
void WriteoffDialog::rebuild()
{
    double total = 0;
    for (const WriteOff &record : std::as_const(d->records))
        total += record.summa;
    // Below zero when more was recorded than invoiced: 1000 less 1200 gives -200, shown as an
    // overrun of 200 with the sign turned. Exactly zero is not an overrun.
    const double remainder = d->task.summaScheta - total;
    const bool overspent = remainder < 0;

    // The layout goes first, as a widget can carry only one and the new one would not be installed
    // beside it. Deleting a layout leaves its widgets alive under the box, so they are deleted
    // separately.
    delete d->totals->layout();
    qDeleteAll(d->totals->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    auto *stats = new QHBoxLayout(d->totals);
    stats->setContentsMargins(14, 10, 14, 10);
    stats->addWidget(_woStat(u"Счёт"_s, rubFull(d->task.summaScheta), Theme::kText), 1);
    stats->addWidget(_woStat(d->task.isBalance ? u"Выбрано"_s : u"Пришло"_s, rubFull(total), Theme::kAccent),
                     1);
    stats->addWidget(overspent ? _woStat(u"ПЕРЕРАСХОД"_s, rubFull(-remainder), Theme::kAccent)
                               : _woStat(u"Остаток"_s, rubFull(remainder), Theme::kSuccess),
                     1);
    d->totals->setStyleSheet(u"#totals{border:1px solid %1;border-radius:10px;}"_s.arg(
        Theme::css(overspent ? Theme::kAccent : Theme::kBorder)));
    d->warning->setVisible(overspent);

    const bool busy = isBusy();
    showUnderWay(d->addButton, busy);
    d->errorLabel->setText(d->error.isEmpty() ? d->booked : d->error);
    setTextColor(d->errorLabel, d->error.isEmpty() ? Theme::kSuccess : Theme::kAccent);
    d->errorLabel->setVisible(!d->errorLabel->text().isEmpty());
    // Hidden also when the invoice is overrun, since a negative remainder is below the limit.
    d->fill->setVisible(remainder > kFillFrom);
    d->fill->setText(u"Пришло всё — подставить остаток "_s + rubFull(remainder));
    d->fill->setEnabled(!busy);
    d->docs->setEnabled(!busy);

    // The rows are nested layouts and go with the outer one; their labels and buttons are direct
    // children of the list widget, so the search one level deep finds them.
    delete d->list->layout();
    qDeleteAll(d->list->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    auto *rows = new QVBoxLayout(d->list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    if (d->records.isEmpty())
        rows->addWidget(label(u"Списаний пока нет."_s, Theme::kTextSecondary, 13));
    for (const WriteOff &record : std::as_const(d->records)) {
        auto *row = new QHBoxLayout;
        QLabel *sum = label(rubFull(record.summa), Theme::kAccent, 13, true);
        sum->setObjectName(u"recordSum"_s);
        row->addWidget(sum);
        QLabel *what = label(record.opisanie.isEmpty() ? u"—"_s : record.opisanie, Theme::kText, 13);
        what->setMinimumWidth(1);
        // The width comes from the row's stretch and not from the text, so a long description
        // cannot push the date and the remove button out of the fixed-width dialog.
        what->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        what->setText(cellText(QFontMetricsF(what->fontMetrics()), what->text(), 300));
        row->addWidget(what, 1);
        row->addWidget(label(_shortDate(record.createdAt), Theme::kTextSecondary, 12));
        auto *removeButton = new QToolButton;
        removeButton->setObjectName(u"remove"_s);
        removeButton->setAutoRaise(true);
        removeButton->setToolTip(u"Убрать списание"_s);
        removeButton->setIcon(taskIcon(TaskIcon::close, Theme::kTextSecondary, 14));
        removeButton->setEnabled(!busy);
        // The id is copied because the record it comes from is gone once the list is replaced,
        // while the button's lambda may still run.
        const qint64 id = record.id;
        // Queued: removing rebuilds the rows, this button among them.
        connect(
            removeButton, &QToolButton::clicked, this, [this, id] { remove(id); }, Qt::QueuedConnection);
        row->addWidget(removeButton);
        rows->addLayout(row);
    }
    // The number of rows and the visible messages change the height needed; the width stays fixed.
    adjustSize();
}

// Runs in steps: check the sum, take the flight, send, ask if the invoice would be exceeded, look
// for the record if no answer came, then take over the returned list. The dialog may be deleted
// during a wait, so self is tested before any member is used again. Once a request or question has
// been out, a dialog merely hidden also ends the run; the flight is a local and goes with it.
QCoro::Task<> WriteoffDialog::add()
{
    if (isBusy()) {
        d->error = QString::fromUtf8(Api::kActionUnderWay);
        rebuild();
        co_return;
    }
    const QString amountText = d->amount->text();
    // The line about the previous record must not stay once a new one is tried, even if the check
    // of the sum fails.
    d->booked.clear();
    // The cash desk's rule: a sum of less than a kopeck is no sum, rather than "0.00" sent to the server.
    const std::optional<qint64> kopecks = typedSum(amountText);
    if (!kopecks) {
        d->error = u"Введите сумму списания."_s;
        rebuild();
        co_return;
    }
    const Api::ActionKey key = addKey(d->task.id);
    const QPointer self(this);
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self)
        co_return;
    // Without a flight nothing is sent. The message is given only when an action under the same
    // key is really out; otherwise the run ends silently.
    if (!flight) {
        if (Api::Flights::instance().underWay(key)) {
            d->error = QString::fromUtf8(Api::kActionUnderWay);
            rebuild();
        }
        co_return;
    }
    d->error.clear();
    rebuild();
    // Made from the text read at the start, as is the kopeck value, so both sends and the closing
    // line use one sum even if the field is edited during a wait.
    const QString wire = moneyToWire(amountText);
    // Gathered before sending. After a lost answer the search for the record gets these ids and
    // the sum, so that an older record of the same sum need not pass for the new one.
    QList<qint64> known;
    for (const WriteOff &record : std::as_const(d->records))
        known << record.id;
    const Api::DoneLook look = ApiClient::writeoffAddedLook(d->task.id, known, *kopecks);
    Api::Result<WriteoffAdded> result = co_await ApiClient::addWriteoff(
        *flight, d->task.id, wire, d->description->text().trimmed(), d->context.actorEmail);
    if (!self || !isVisible())
        co_return;
    if (result && result->over) {
        // The flight is given back while the question is open, so the add button is not drawn as
        // busy and the key is not held for as long as the user thinks. It is taken anew after a
        // yes, and another dialog may have got it by then.
        flight.reset();
        rebuild();
        OverSchetWording wording{u"Сумма превышает счёт"_s, u"Уже внесено"_s, u"Вносим сейчас"_s,
                                 u"Проверьте, верно ли указаны приход и документы."_s};
        const bool confirmed = co_await confirmOverSchet(this, *result->over, std::move(wording));
        if (!self || !isVisible() || !confirmed)
            co_return;
        flight = co_await takeFlight(this, key);
        if (!self)
            co_return;
        if (!flight) {
            if (Api::Flights::instance().underWay(key)) {
                d->error = QString::fromUtf8(Api::kActionUnderWay);
                rebuild();
            }
            co_return;
        }
        d->error.clear();
        rebuild();
        // The last argument carries the user's yes, so the sum is sent as confirmed.
        result = co_await ApiClient::addWriteoff(*flight, d->task.id, wire, d->description->text().trimmed(),
                                                 d->context.actorEmail, true);
        if (!self || !isVisible())
            co_return;
    }
    if (!result && !result.error().refused()) {
        // No answer: the record may be written all the same. It is looked for before anything is said.
        const ActionTold told = [this](const QString &words) {
            d->error = words;
            rebuild();
        };
        const Api::Result<> sent = Api::fail(result.error());
        // Still under the flight taken for the send, which keeps further additions and removals
        // blocked until it is known what became of this one.
        const Api::Result<> ran = co_await settleAction(this, *flight, sent, look, told);
        if (!self || !isVisible())
            co_return;
        if (ran) {
            const Api::Result<QList<WriteOff>> fresh = co_await ApiClient::writeoffs(d->task.id);
            if (!self || !isVisible())
                co_return;
            // The write-off is in: a list that did not read keeps the one shown, which the next read
            // replaces.
            result = WriteoffAdded{.list = fresh ? *fresh : d->records};
        } else {
            result = Api::fail(ran.error());
        }
    }
    d->error.clear();
    // Before rebuild(), or isBusy() would still find this flight and the add button would stay
    // drawn as under way.
    flight.reset();
    if (result && !result->over) {
        d->records = std::move(result->list);
        d->amount->clear();
        d->description->clear();
        // The fields are emptied for the next record: the line says this one went in, and the second click
        // of a double-click on "ВНЕСТИ" does not try the empty form.
        d->booked = u"Внесено: "_s + rubFull(double(*kopecks) / 100);
        SecondClick::passOver(this);
        if (d->context.onAdded)
            d->context.onAdded();
    } else if (!result) {
        d->error = result.error().words;
    }
    rebuild();
}

// Follows the path of add() without the question about the invoice. The key is one record's, yet
// the busy check covers the whole task, so two records cannot be removed side by side from here.
// The answer is the list that is left, which replaces the one shown.
QCoro::Task<> WriteoffDialog::remove(qint64 writeoffId)
{
    if (isBusy()) {
        d->error = QString::fromUtf8(Api::kActionUnderWay);
        rebuild();
        co_return;
    }
    const QPointer self(this);
    // Built outside the coroutine's awaits.
    const Api::ActionKey key = removeKey(writeoffId);
    const Api::DoneLook look = ApiClient::writeoffRemovedLook(d->task.id, writeoffId);
    std::optional<Api::Flight> flight = co_await takeFlight(this, key);
    if (!self)
        co_return;
    if (!flight) {
        if (Api::Flights::instance().underWay(key)) {
            d->error = QString::fromUtf8(Api::kActionUnderWay);
            rebuild();
        }
        co_return;
    }
    // Draws the buttons as disabled while the flight is held. The row whose button was clicked is
    // deleted here, which is why the id was passed by value.
    rebuild();
    auto removal = co_await ApiClient::deleteWriteoff(*flight, writeoffId, d->context.actorEmail);
    if (!self || !isVisible())
        co_return;
    if (!removal && !removal.error().refused()) {
        // No answer: the record may be gone all the same. It is looked for before anything is said.
        const ActionTold told = [this](const QString &words) {
            d->error = words;
            rebuild();
        };
        const Api::Result<> sent = Api::fail(removal.error());
        const Api::Result<> ran = co_await settleAction(this, *flight, sent, look, told);
        if (!self || !isVisible())
            co_return;
        if (ran) {
            // The deletion's own answer would have brought the remaining list; as it was lost, the
            // list is read separately.
            removal = co_await ApiClient::writeoffs(d->task.id);
            if (!self || !isVisible())
                co_return;
        } else {
            removal = Api::fail(ran.error());
        }
    }
    flight.reset();
    d->error.clear();
    if (removal)
        d->records = std::move(*removal);
    else
        d->error = removal.error().words;
    rebuild();
}

// A silent refresh: a failed read changes nothing and shows no error. An answer that arrives while
// an action is out is dropped, since it may be older than what that action changes.
QCoro::Task<> WriteoffDialog::reread()
{
    QPointer self(this);
    const Api::Result<QList<WriteOff>> fresh = co_await ApiClient::writeoffs(d->task.id);
    // A list that did not read keeps the one shown, which the next read replaces.
    if (!self || !fresh || isBusy())
        co_return;
    d->records = *fresh;
    rebuild();
}

QCoro::Task<> WriteoffDialog::openDocs()
{
    if (isBusy())
        co_return;
    co_await openTaskDocs(this, d->task.id, d->task.title, d->context.actorEmail, d->task.quilmoNum,
                          d->context.canMark);
}

// The task and context are taken by value, because the caller's objects may be gone by the time
// the read ends.
QCoro::Task<> _openWriteoffs(QWidget *screen, DeskTask task, WriteoffDialog::Context context)
{
    const QPointer<QWidget> self(screen);
    auto records = co_await ApiClient::writeoffs(task.id);
    if (!self)
        co_return;
    if (!records) {
        // Opening on an empty list would offer the whole invoice as the remainder again.
        QToast::err(screen, records.error().answered()
                                ? u"Не удалось загрузить записи по задаче. Сервер ответил ошибкой."_s
                                : u"Не удалось загрузить записи по задаче. Проверьте связь с сервером."_s);
        co_return;
    }
    QPointer dialog = new WriteoffDialog(task, std::move(*records), std::move(context), screen->window());
    // The dialog frees itself when closed, so the pointer to it here is a QPointer and its
    // coroutines must test for their own dialog after a wait.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    openClosingOnOutsideClick(dialog, screen);
    co_await DialogClosed(dialog);
}
