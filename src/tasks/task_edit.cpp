/*
 * Lets a user correct one existing task in a form and sends only the fields that differ from the
 * values it opened with. The constructor copies those values into State, builds the controls and
 * starts separate reads for the choices, which fill in as their answers come. Choices from
 * drop-downs and date pickers go into State at once, while typed text stays in its widgets until
 * save() gathers it with input(), has taskEditInputError() check it and changes() turn it into an
 * edit. The edit goes out under a flight keyed by the task; that shared flight, not a flag of the
 * dialog, decides whether the controls are enabled. showTaskEditDialog() yields whether the edit
 * was recorded.
 */
#include "tasks/task_edit.h"

#include "core/records/currency.h"
#include "core/records/dict_api.h"
#include "core/records/people_apart.h"
#include "core/records/task_api.h"
#include "core/ui/choices_failed_line.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/keys/picker_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/read_state.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_message.h"
#include "core/ui/theme.h"
#include "shared/money.h"
#include "shared/outside_click.h"
#include "shared/q_date_picker.h"
#include "shared/task_icons.h"
#include "tasks/proekt_shares.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaxWidth = 600;
constexpr int kMinWidth = 560;
// The form scrolls: over a small window the card is shorter, with its buttons still in view.
constexpr int kMinHeight = 360;
constexpr int kMaxHeight = 760;
// The hour, in local time, that pickDeadline() gives to the picked day.
constexpr int kDeadlineHour = 18;
// Whole years on either side of the current one: in 2026 the pickers run from 1 January 2023 to 31
// December 2029.
constexpr int kPickerYears = 3;
constexpr int kTextMaxLines = 6;
const QColor kWarningGround{0x33D32027};

const auto kMoneyHint = u"Например, 2 536,50"_s;

// The name becomes the object name, by which a style sheet can select the label, as the one of the
// person warning does.
QLabel *note(const QString &text, const QColor &color, QWidget *parent, const QString &name = {})
{
    QLabel *label = plainLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(Theme::bodyFont(12));
    label->setObjectName(name);
    setTextColor(label, color);
    return label;
}

// The whole number 0..100 a delivery percent reads as, or -1.
int wholePercent(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // `ok` has to be tested too: toInt() yields 0 for text it can't read, which would otherwise
    // pass as a real 0 percent.
    return ok && value >= 0 && value <= 100 ? value : -1;
}

// Strips the percent sign and the spaces around it: " 50 % " becomes "50 %", then "50 ", then
// "50". The second trim matters because input() compares the result as text with the given number.
QString deliveryPercentText(const QString &typed)
{
    QString text = typed.trimmed();
    text.remove(u'%');
    return text.trimmed();
}

// The day is the one in the local time zone.
QString dmy(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(u"dd.MM.yyyy"_s);
}

// "2026-03-05" as 05.03.2026; a text of another shape as it is.
QString ymdShown(const QString &ymd)
{
    const QStringList parts = ymd.split(u'-');
    return parts.size() == 3 ? parts[2] + u'.' + parts[1] + u'.' + parts[0] : ymd;
}

// Fills a drop-down without firing its change signal; `current` selected when present, else the hint shown.
void fill(QComboBox *combo, const QList<std::pair<QString, QString>> &entries, const QString &current,
          const QString &hint)
{
    const QSignalBlocker block(combo);
    combo->clear();
    for (const auto &[text, value] : entries)
        combo->addItem(text, value);
    combo->setPlaceholderText(hint);
    // Entries are matched by their data, not their text, and the first match wins. An empty
    // `current` selects an entry whose data is empty, such as the first one of the payers; without
    // a match the index stays -1, at which a combo box shows its placeholder.
    int index = -1;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toString() == current) {
            index = i;
            break;
        }
    }
    combo->setCurrentIndex(index);
}

// For lists where the shown text is itself the value that is stored and sent.
QList<std::pair<QString, QString>> plainEntries(const QStringList &texts)
{
    QList<std::pair<QString, QString>> entries;
    entries.reserve(texts.size());
    for (const QString &text : texts)
        entries.append({text, text});
    return entries;
}

QDateTime pickerFirst()
{
    return QDateTime(QDate(QDate::currentDate().year() - kPickerYears, 1, 1), QTime(0, 0));
}

QDateTime pickerLast()
{
    return QDateTime(QDate(QDate::currentDate().year() + kPickerYears, 12, 31), QTime(0, 0));
}

} // namespace

// Yields the words for the first problem found, or an empty string when the input may be sent. An
// unset optional field is not checked, so a paid total or percent that the form lacks can't block
// the save.
QString taskEditInputError(const TaskEditInput &input)
{
    // Blank text is not an error: an emptied sum is a valid edit, which changes() reads as zero.
    const auto unreadable = [](const QString &typed) {
        return !typed.trimmed().isEmpty() && !looksLikeMoney(typed);
    };
    if (unreadable(input.summaScheta))
        return u"Сумма счёта набрана непонятно. Можно с пробелами и с копейками: 2 536,50"_s;
    if (unreadable(input.summaKOplate))
        return u"Сумма к оплате набрана непонятно. Можно с пробелами и с копейками: 2 536,50"_s;
    // Unchecked, a paid total typed past the ceiling or with an exponent would be sent as zero.
    if (input.paidTotal && unreadable(*input.paidTotal))
        return u"Оплачено всего набрано непонятно. Можно с пробелами и с копейками: 2 536,50"_s;
    if (input.deliveryPercent && wholePercent(*input.deliveryPercent) < 0)
        return u"Приход товара — целое число от 0 до 100."_s;
    // With a single row only the choice of a project can be missing, so the rules on repeats and
    // shares are told from two rows on.
    if (!input.proektyValid)
        return input.proektRows < 2 ? u"Выберите проект."_s
                                    : u"Проекты: выберите каждый, без повторов, доли — ровно 100 %."_s;
    if (input.taskText.trimmed().isEmpty())
        return u"Текст задачи не может быть пустым."_s;
    return {};
}

// A text for comparing two sets of shares: A at 60 and B at 40 give "A=60.00|B=40.00". Order
// counts, so swapped rows read as a change, while percents that print the same at two decimals do
// not.
QString sharesSignature(const QList<ProektShare> &payload)
{
    QStringList parts;
    for (const ProektShare &share : payload)
        parts << share.proekt + u'=' + QString::number(share.percent, 'f', 2);
    return parts.join(u'|');
}

// `given` stays as the form received it and is what changes() compares against; the fields after
// it hold the current choices. A value picked in the form must therefore go into those fields,
// never into `given`.
struct TaskEditDialog::State
{
    TaskEditFields given;

    QString supplier;
    QString payer;
    QString currency = u"RUB"_s;
    QString authorEmail;
    QString assigneeEmail;
    QString prioritet;
    // Milliseconds since the epoch; anything below 1 means that no deadline is set.
    qint64 deadline = 0;
    // In the form yyyy-MM-dd, or empty when no date is set.
    QString deliveryDate;

    QStringList suppliers;
    QStringList payers;
    QStringList prioritety;
    QList<Employee> employees;
    QList<ProektItem> directory;
    // The project rows as they stand now. They live here and not in the shares field, which is
    // deleted and made anew when the directory is read again.
    QList<ProektShareRow> rows;

    // The edit of this task is out, from this dialog or one opened before it: the flight holds that state.
    bool saving() const
    {
        return Api::Flights::instance().underWay({u"task.edit"_s, ApiClient::taskRecord(given.taskId)});
    }
    // The project directory. Its first answer, read or failed, sets the task's project rows: without the
    // directory the shares still take the projects as they stand.
    ReadStatus directoryRead;
    bool proektyShown() const { return directoryRead.stage() != ReadStatus::Stage::Reading; }
    QList<ProektShareRow> initialRows; // the task's projects as the form opened with them
    QString initialSignature;
    // Set by save() just before it accepts, and read by showTaskEditDialog() once the dialog has
    // closed.
    bool recorded = false;

    QLineEdit *title = nullptr;
    QLineEdit *zakazchik = nullptr;
    QLineEdit *nomerScheta = nullptr;
    QLineEdit *summaScheta = nullptr;
    QLineEdit *summaKOplate = nullptr;
    // Null when given.isBalance is set, just as paidTotal is null without given.hasPayments.
    // input() tests the same conditions before it reads the two, so the conditions there and in
    // the constructor must change together.
    QLineEdit *deliveryPercent = nullptr;
    QLineEdit *paidTotal = nullptr;
    QPlainTextEdit *taskText = nullptr;
    QLineEdit *otk = nullptr;

    ChoicesFailedLine *choicesFailed = nullptr;
    QVBoxLayout *proektPlace = nullptr;
    QLabel *proektLoading = nullptr;
    // Null until loadProekty() has its first answer, so refresh() tests it before use.
    ProektSharesField *shares = nullptr;
    QComboBox *prioritetBox = nullptr;
    QPushButton *deadlineButton = nullptr;
    QComboBox *supplierBox = nullptr;
    QPushButton *deliveryButton = nullptr;
    QToolButton *deliveryClear = nullptr;
    QComboBox *payerBox = nullptr;
    QComboBox *currencyBox = nullptr;
    QComboBox *authorBox = nullptr;
    QComboBox *assigneeBox = nullptr;
    QLabel *error = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *saveButton = nullptr;
};

TaskEditDialog::TaskEditDialog(TaskEditFields fields, QWidget *parent)
    : CardDialog(parent), d(std::make_unique<State>())
{
    d->given = std::move(fields);
    // `fields` has been moved from, so the rest of the constructor reads the stored copy.
    const TaskEditFields &g = d->given;
    d->supplier = g.supplier;
    d->payer = g.payer;
    // An empty currency is shown as RUB. changes() applies the same fallback to the given value;
    // without it, saving an untouched form would send a change of currency.
    d->currency = g.currency.isEmpty() ? u"RUB"_s : g.currency;
    d->authorEmail = g.authorEmail;
    d->assigneeEmail = g.assigneeEmail;
    d->prioritet = g.prioritet;
    d->deadline = g.deadline;
    d->deliveryDate = g.deliveryDate;

    setObjectName(u"taskEdit"_s);
    // The edit out from any dialog shows here as saving, and its end frees the form.
    connect(&Api::Flights::instance(), &Api::Flights::changed, this, [this](const Api::ActionKey &key) {
        if (key.record == ApiClient::taskRecord(d->given.taskId))
            refresh();
    });
    setMaximumSize(kMaxWidth, kMaxHeight);
    setMinimumSize(kMinWidth, kMinHeight);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 16, 20, 16);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    auto *form = new QVBoxLayout(content);
    form->setContentsMargins(0, 0, 8, 0);
    form->setSpacing(6);

    const auto caption = [&](const QString &text) {
        auto *label = note(text, Theme::kTextSecondary, content);
        form->addSpacing(4);
        form->addWidget(label);
    };
    const auto field = [&](const QString &label, const QString &text, const QString &name,
                           const QString &hint = {}) {
        caption(label);
        auto *input = new QLineEdit(text, content);
        input->setObjectName(name);
        input->setPlaceholderText(hint);
        form->addWidget(input);
        return input;
    };
    const auto combo = [&](const QString &label, const QString &name) {
        caption(label);
        auto *box = new QComboBox(content);
        box->setObjectName(name);
        box->setMaxVisibleItems(16);
        form->addWidget(box);
        return box;
    };
    // A zero sum opens as an empty field, and changes() reads an empty field as zero kopecks, so
    // leaving it alone sends nothing.
    const auto moneyText = [](double amount) { return amount > 0 ? moneyFull(amount) : QString(); };

    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(content);
    icon->setPixmap(taskPixmap(TaskIcon::pencil, Theme::kAccent, 20));
    auto *heading = new QLabel(u"Редактировать задачу"_s, content);
    heading->setFont(Theme::bodyFont(18, QFont::Bold));
    titleRow->addWidget(icon);
    titleRow->addWidget(heading, 1);
    form->addLayout(titleRow);
    d->choicesFailed = new ChoicesFailedLine(content);
    form->addWidget(d->choicesFailed);
    form->addWidget(
        note(u"Правка идёт в обход маршрута. Каждое изменение попадает в историю задачи: кто, когда, "
             u"было и стало."_s,
             Theme::kTextSecondary, content));

    d->title = field(u"Название задачи"_s, g.title, u"title"_s);

    caption(u"Проект"_s);
    d->proektPlace = new QVBoxLayout;
    d->proektLoading =
        note(u"Загружаю справочник проектов…"_s, Theme::kTextSecondary, content, u"proektLoading"_s);
    d->proektPlace->addWidget(d->proektLoading);
    form->addLayout(d->proektPlace);

    d->prioritetBox = combo(u"Приоритет"_s, u"prioritet"_s);
    // `activated` comes only from a choice by the user, not from code that sets the index.
    // Refilling the box when a read arrives thus can't overwrite the value held in State. The
    // other drop-downs are wired the same way.
    connect(d->prioritetBox, &QComboBox::activated, this,
            [this](int index) { d->prioritet = d->prioritetBox->itemData(index).toString(); });

    caption(u"Дедлайн"_s);
    d->deadlineButton = new QPushButton(content);
    d->deadlineButton->setObjectName(u"deadline"_s);
    connect(d->deadlineButton, &QPushButton::clicked, this, [this] { pickDeadline(); });
    pickerKeys(d->deadlineButton, [this] { pickDeadline(); });
    form->addWidget(d->deadlineButton);

    caption(u"Текст задачи"_s);
    d->taskText = new QPlainTextEdit(g.taskText, content);
    d->taskText->setObjectName(u"taskText"_s);
    // The box grows from one line to kTextMaxLines: with a line spacing of 20 its height may range
    // from 34 to 134.
    const int line = d->taskText->fontMetrics().lineSpacing();
    d->taskText->setMinimumHeight(line + 14);
    d->taskText->setMaximumHeight(line * kTextMaxLines + 14);
    form->addWidget(d->taskText);

    d->zakazchik = field(u"Заказчик"_s, g.zakazchik, u"zakazchik"_s);
    d->supplierBox = combo(u"Поставщик"_s, u"supplier"_s);
    connect(d->supplierBox, &QComboBox::activated, this,
            [this](int index) { d->supplier = d->supplierBox->itemData(index).toString(); });
    d->nomerScheta = field(u"Номер счёта"_s, g.nomerScheta, u"nomerScheta"_s);
    d->summaScheta = field(u"Сумма счёта"_s, moneyText(g.summaScheta), u"summaScheta"_s, kMoneyHint);
    d->summaKOplate = field(u"Сумма к оплате"_s, moneyText(g.summaKOplate), u"summaKOplate"_s, kMoneyHint);
    if (g.hasPayments)
        d->paidTotal = field(u"Оплачено всего"_s, moneyText(g.paidTotal), u"paidTotal"_s,
                             u"Сколько реально ушло денег"_s);

    caption(u"Дата предполагаемой доставки"_s);
    auto *deliveryRow = new QHBoxLayout;
    d->deliveryButton = new QPushButton(content);
    d->deliveryButton->setObjectName(u"deliveryDate"_s);
    connect(d->deliveryButton, &QPushButton::clicked, this, [this] { pickDeliveryDate(); });
    pickerKeys(d->deliveryButton, [this] { pickDeliveryDate(); });
    d->deliveryClear = new QToolButton(content);
    d->deliveryClear->setObjectName(u"clearDeliveryDate"_s);
    d->deliveryClear->setAutoRaise(true);
    d->deliveryClear->setIcon(taskIcon(TaskIcon::close, Theme::kTextSecondary, 14));
    d->deliveryClear->setToolTip(u"Очистить дату"_s);
    // The date is emptied in State and the controls follow from there: refresh() puts the prompt
    // back on the date button and hides this one.
    connect(d->deliveryClear, &QToolButton::clicked, this, [this] {
        d->deliveryDate.clear();
        refresh();
    });
    deliveryRow->addWidget(d->deliveryButton, 1);
    deliveryRow->addWidget(d->deliveryClear);
    form->addLayout(deliveryRow);

    d->payerBox = combo(u"Плательщик"_s, u"payer"_s);
    connect(d->payerBox, &QComboBox::activated, this,
            [this](int index) { d->payer = d->payerBox->itemData(index).toString(); });
    d->otk = field(u"ОТК"_s, g.otk, u"otk"_s);

    d->currencyBox = combo(u"Валюта"_s, u"currency"_s);
    QList<std::pair<QString, QString>> currencies;
    for (const Currency &currency : Currency::all())
        currencies.append({currency.name + u"  "_s + currency.sign, currency.code});
    // A currency outside the known list gets an entry under its bare code. Otherwise fill() would
    // find no match and the box would look unset although a currency is held.
    if (!Currency::codes().contains(d->currency))
        currencies.append({d->currency, d->currency});
    fill(d->currencyBox, currencies, d->currency, {});
    connect(d->currencyBox, &QComboBox::activated, this,
            [this](int index) { d->currency = d->currencyBox->itemData(index).toString(); });

    if (!g.isBalance) {
        d->deliveryPercent = field(u"Приход товара, %"_s, QString::number(g.deliveryPercent),
                                   u"deliveryPercent"_s, u"Целое число от 0 до 100"_s);
        form->addWidget(
            note(u"Сотня закрывает работы участка по этой задаче — ставьте её только по факту полного "
                 u"прихода."_s,
                 Theme::kTextSecondary, content));
    }
    form->addSpacing(6);
    form->addWidget(
        note(u"Номера, даты и суммы документов правятся в окне «Документы» на карточке задачи. Процент "
             u"по документам там же пересчитается сам."_s,
             Theme::kTextSecondary, content));
    auto *warning =
        note(u"Смена автора или исполнителя уберёт задачу из списка прежнего сотрудника и покажет её "
             u"новому. Доступ к обсуждению у прежнего останется."_s,
             Theme::kText, content, u"personWarning"_s);
    warning->setStyleSheet(u"#personWarning { background: %1; border-radius: 8px; padding: 8px; }"_s.arg(
        Theme::css(kWarningGround)));
    form->addWidget(warning);

    d->authorBox = combo(u"Автор задачи"_s, u"author"_s);
    connect(d->authorBox, &QComboBox::activated, this,
            [this](int index) { d->authorEmail = d->authorBox->itemData(index).toString(); });
    d->assigneeBox = combo(u"Исполнитель"_s, u"assignee"_s);
    connect(d->assigneeBox, &QComboBox::activated, this,
            [this](int index) { d->assigneeEmail = d->assigneeBox->itemData(index).toString(); });
    form->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // Placed in the outer layout below the scroll area, so an error stays in view wherever the
    // form is scrolled.
    d->error = note({}, Theme::kAccent, this, u"error"_s);
    d->error->hide();
    outer->addWidget(d->error);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    d->cancel = new QPushButton(u"Отмена"_s, this);
    d->cancel->setObjectName(u"cancel"_s);
    d->cancel->setFlat(true);
    d->saveButton = new QPushButton(u"Сохранить"_s, this);
    d->saveButton->setObjectName(u"save"_s);
    d->saveButton->setDefault(true);
    d->saveButton->setStyleSheet(
        u"QPushButton { background: %1; color: %2; border: none; border-radius: 8px; "
        u"padding: 8px 18px; font-weight: bold; } QPushButton:disabled { background: %3; }"_s.arg(
            Theme::css(Theme::kAccent), Theme::css(Theme::kText), Theme::css(Theme::kBorder)));
    // Calls the base class directly, past the check in the override; refresh() keeps this button
    // disabled while an edit is out.
    connect(d->cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    connect(d->saveButton, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(d->cancel);
    buttons->addWidget(d->saveButton);
    outer->addLayout(buttons);
    resize(kMaxWidth, kMaxHeight);
    // Enter in a field must neither save nor cancel: no button takes it as the default.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);

    // Filled once before any read has answered, so the task's own values are on show while the
    // lists load, and remain so if a read fails.
    fillSuppliers();
    fillPayers();
    fillPersons();
    fillPrioritety();
    refresh();

    // Each of these coroutines runs up to its first wait and returns here; the answers may come in
    // any order, and one failed read doesn't hold up the others.
    loadSuppliers();
    loadPayers();
    loadEmployees();
    loadPrioritety();
    loadProekty();
}

TaskEditDialog::~TaskEditDialog()
{
    // An action freed while the dialog goes (its check ends with it) must not refresh what is already gone.
    disconnect(&Api::Flights::instance(), nullptr, this, nullptr);
}

bool TaskEditDialog::recorded() const
{
    return d->recorded;
}

// Escape and the window's close button end up here as well, so an edit under way keeps the dialog
// open against them too.
void TaskEditDialog::reject()
{
    // While the task is read again the check may wait as long as the server is away: the dialog may close.
    if (d->saving() &&
        !Api::Flights::instance().checking({u"task.edit"_s, ApiClient::taskRecord(d->given.taskId)}))
        return;
    QDialog::reject();
}

// Falls back to the number itself when the directory doesn't hold it, so the rows still have
// something to show after a failed read.
QString TaskEditDialog::labelOf(const QString &num) const
{
    for (const ProektItem &item : d->directory) {
        if (item.num == num)
            return item.label;
    }
    return num;
}

void TaskEditDialog::fillSuppliers()
{
    // Works on a copy, so the supplier added for display doesn't become part of the list that was
    // read. Before the first answer the copy holds the current supplier alone.
    QStringList names = d->suppliers;
    if (!d->supplier.isEmpty() && !names.contains(d->supplier))
        names.prepend(d->supplier);
    fill(d->supplierBox, plainEntries(names), d->supplier, u"Не выбран"_s);
}

void TaskEditDialog::fillPayers()
{
    // The first entry carries empty data and stands for no payer. fill() selects it when d->payer
    // is empty, and choosing it empties d->payer again.
    QList<std::pair<QString, QString>> entries{{u"— не указан —"_s, QString()}};
    if (!d->payer.isEmpty() && !d->payers.contains(d->payer))
        entries.append({d->payer, d->payer});
    entries += plainEntries(d->payers);
    fill(d->payerBox, entries, d->payer, {});
}

void TaskEditDialog::fillPersons()
{
    const auto persons = [this](const QString &current) {
        QList<std::pair<QString, QString>> entries;
        bool exact = false;
        QList<ShownPerson> people;
        for (const Employee &employee : std::as_const(d->employees))
            people.append({employee.name, employee.email});
        // names.at(i) is paired with people.at(i) below, which needs one name per person in the
        // same order.
        const QStringList names = namesTellingApart(people);
        for (qsizetype i = 0; i < people.size(); ++i) {
            entries.append({names.at(i), people.at(i).email});
            exact = exact || people.at(i).email == current;
        }
        // The comparison is by exact text because fill() selects that way. An address that differs
        // from the listed one only in letter case gets an entry of its own here; without it the
        // box would show nobody as chosen.
        if (!current.isEmpty() && !exact)
            entries.prepend({current, current});
        return entries;
    };
    fill(d->authorBox, persons(d->authorEmail), d->authorEmail, u"Не выбран"_s);
    fill(d->assigneeBox, persons(d->assigneeEmail), d->assigneeEmail, u"Не выбран"_s);
}

void TaskEditDialog::fillPrioritety()
{
    // Unlike the suppliers, a missing value is not added here. Until the list is read the box has
    // no entries and shows the current priority as its placeholder; afterwards loadPrioritety()
    // has made sure that the given one is listed.
    fill(d->prioritetBox, plainEntries(d->prioritety), d->prioritet,
         d->prioritet.isEmpty() ? u"Не выбран"_s : d->prioritet);
}

// Derives the texts, colours and enabled state from State and the flight. It has to run after each
// change of a date, and again whenever the flight of this task starts or ends.
void TaskEditDialog::refresh()
{
    const bool editable = !d->saving();
    d->deadlineButton->setText(d->deadline >= 1 ? dmy(d->deadline) : u"Не указан — выбрать"_s);
    setTextColor(d->deadlineButton, d->deadline >= 1 ? Theme::kText : Theme::kTextSecondary);
    d->deliveryButton->setText(d->deliveryDate.isEmpty() ? u"Не указана — выбрать"_s
                                                         : ymdShown(d->deliveryDate));
    setTextColor(d->deliveryButton, d->deliveryDate.isEmpty() ? Theme::kTextSecondary : Theme::kText);
    d->deliveryClear->setVisible(!d->deliveryDate.isEmpty());
    for (QWidget *control :
         {static_cast<QWidget *>(d->prioritetBox), static_cast<QWidget *>(d->deadlineButton),
          static_cast<QWidget *>(d->supplierBox), static_cast<QWidget *>(d->deliveryButton),
          static_cast<QWidget *>(d->deliveryClear), static_cast<QWidget *>(d->payerBox),
          static_cast<QWidget *>(d->currencyBox), static_cast<QWidget *>(d->authorBox),
          static_cast<QWidget *>(d->assigneeBox), static_cast<QWidget *>(d->cancel),
          static_cast<QWidget *>(d->saveButton)})
        control->setEnabled(editable);
    if (d->shares)
        d->shares->setEditingEnabled(editable);
    d->saveButton->setText(d->saving() ? u"Сохранение…"_s : u"Сохранить"_s);
}

QCoro::Task<> TaskEditDialog::loadSuppliers()
{
    QPointer self(this);
    const auto read = co_await ApiClient::dictList(u"supplier"_s);
    // `self` must be tested first: the dialog may have been destroyed during the wait, and `d`
    // with it. take() is handed the call that reads the list again, and *read is used only when it
    // returns true. The other loaders keep the same order.
    if (!self || !d->choicesFailed->take(read, [this] { loadSuppliers(); }))
        co_return;
    d->suppliers.clear();
    for (const DictItem &item : *read) {
        if (!item.name.isEmpty())
            d->suppliers << item.name;
    }
    // Fills from d->supplier, not from the given one, so a choice made while the list was loading
    // is kept.
    fillSuppliers();
}

QCoro::Task<> TaskEditDialog::loadPayers()
{
    QPointer self(this);
    const auto read = co_await ApiClient::dictList(u"payer"_s);
    if (!self || !d->choicesFailed->take(read, [this] { loadPayers(); }))
        co_return;
    d->payers.clear();
    for (const DictItem &item : *read) {
        if (!item.name.isEmpty())
            d->payers << item.name;
    }
    fillPayers();
}

QCoro::Task<> TaskEditDialog::loadEmployees()
{
    QPointer self(this);
    const auto read = co_await ApiClient::fetchEmployees();
    if (!self || !d->choicesFailed->take(read, [this] { loadEmployees(); }))
        co_return;
    d->employees.clear();
    for (const Employee &employee : *read) {
        if (!employee.email.isEmpty())
            d->employees << employee;
    }
    for (const QString &email : {d->given.authorEmail, d->given.assigneeEmail}) {
        if (email.isEmpty())
            continue;
        // Letter case is ignored so that a listed person isn't added a second time. The second
        // pass also sees what the first one added: an unlisted author who is the assignee too gets
        // a single entry.
        const bool known =
            std::any_of(d->employees.cbegin(), d->employees.cend(), [&](const Employee &employee) {
                return employee.email.toLower() == email.toLower();
            });
        if (!known)
            d->employees.prepend(Employee{.id = {}, .name = email, .email = email});
    }
    fillPersons();
}

QCoro::Task<> TaskEditDialog::loadPrioritety()
{
    QPointer self(this);
    const auto dicts = co_await ApiClient::fetchDicts();
    if (!self || !d->choicesFailed->take(dicts, [this] { loadPrioritety(); }))
        co_return;
    d->prioritety.clear();
    for (const QString &entry : dicts->prioritety) {
        if (!entry.isEmpty())
            d->prioritety << entry;
    }
    // The given priority stays on offer even when the list no longer has it, so the user can
    // return to it after choosing another.
    if (!d->given.prioritet.isEmpty() && !d->prioritety.contains(d->given.prioritet))
        d->prioritety.prepend(d->given.prioritet);
    fillPrioritety();
}

QCoro::Task<> TaskEditDialog::loadProekty()
{
    QPointer self(this);
    const auto directory = co_await ApiClient::proektList();
    if (!self)
        co_return;
    // Without the directory the shares still take the task's projects as they stand; its failure is said,
    // and a read that succeeds later puts the directory under the rows as they were edited meanwhile.
    const bool first = !d->proektyShown();
    // `first` is taken before this call because noting the answer changes what proektyShown()
    // returns. Taken afterwards, it would be false on the first answer and the rows would never be
    // set.
    d->directoryRead.noteRead(directory);
    if (d->choicesFailed->take(directory, [this] { loadProekty(); }))
        d->directory = *directory;
    if (first) {
        const QList<ProektShare> &shares = d->given.proekty;
        // The rows come from the shares, else from the single project, else one blank row gives
        // the user something to fill in. A sole share becomes 100 whatever percent it came with;
        // since initialRows is copied after that, the adjustment doesn't count as an edit.
        if (!shares.isEmpty()) {
            for (const ProektShare &share : shares)
                d->rows << ProektShareRow{labelOf(share.proekt), shares.size() == 1 ? 100 : share.percent};
        } else if (!d->given.proekt.isEmpty()) {
            d->rows << ProektShareRow{labelOf(d->given.proekt), 100};
        } else {
            d->rows << ProektShareRow{};
        }
        d->initialRows = d->rows;
        d->proektLoading->hide();
    }
    // What counts as a change of the projects is measured against the task's rows under the directory held.
    d->initialSignature = sharesSignature(ProektSharesField::payload(d->initialRows, d->directory));
    // The field receives its directory when it is made, so each answer replaces it. On the first
    // answer the pointer is null and the delete does nothing; later the new field starts from
    // d->rows.
    delete d->shares;
    d->shares =
        new ProektSharesField(d->directory, d->rows, {}, !d->saving(), d->proektLoading->parentWidget());
    d->proektPlace->addWidget(d->shares);
}

QCoro::Task<> TaskEditDialog::pickDeadline()
{
    QPointer self(this);
    const QDateTime start = d->deadline >= 1 ? QDateTime::fromMSecsSinceEpoch(d->deadline)
                                             : QDateTime(QDate::currentDate(), QTime(0, 0));
    const auto picked =
        co_await pickDateDoubleClick(this, pickerFirst(), start, pickerLast(), u"Дедлайн задачи"_s);
    // `saving` is asked again after the wait: an edit of this task may have gone out while the
    // picker was open, and the form must not change under it.
    if (!self || !picked || d->saving())
        co_return;
    // The time of day of the earlier deadline is dropped. Picking the day it already had still
    // counts as a change unless it stood at exactly 18:00.
    d->deadline = QDateTime(picked->date(), QTime(kDeadlineHour, 0)).toMSecsSinceEpoch();
    refresh();
}

QCoro::Task<> TaskEditDialog::pickDeliveryDate()
{
    QPointer self(this);
    const QDate current = QDate::fromString(d->deliveryDate, u"yyyy-MM-dd"_s);
    // An empty or unreadable date yields an invalid QDate, and the picker then opens at today.
    const QDateTime start(current.isValid() ? current : QDate::currentDate(), QTime(0, 0));
    const auto picked = co_await pickDateDoubleClick(this, pickerFirst(), start, pickerLast(),
                                                     u"Дата предполагаемой доставки"_s);
    if (!self || !picked || d->saving())
        co_return;
    d->deliveryDate = picked->date().toString(u"yyyy-MM-dd"_s);
    refresh();
}

// Gathers what needs checking as it was typed, without converting it, so that taskEditInputError()
// can judge the text itself.
TaskEditInput TaskEditDialog::input() const
{
    const TaskEditFields &g = d->given;
    TaskEditInput input;
    input.summaScheta = d->summaScheta->text();
    input.summaKOplate = d->summaKOplate->text();
    if (g.hasPayments)
        input.paidTotal = d->paidTotal->text();
    if (!g.isBalance) {
        const QString percent = deliveryPercentText(d->deliveryPercent->text());
        // Set only when it differs from the given percent: with 40 given, "40 %" is reduced to
        // "40" and stays unset, while "55" is set. An emptied field is set as well, and the check
        // then refuses it.
        if (percent != QString::number(g.deliveryPercent))
            input.deliveryPercent = percent;
    }
    // Until the directory read has answered there are no rows to judge. They pass as valid so that
    // the other fields can be saved, and changes() leaves the projects out.
    input.proektyValid = !d->proektyShown() || ProektSharesField::valid(d->rows);
    input.proektRows = d->rows.size();
    input.taskText = d->taskText->toPlainText();
    return input;
}

// Builds the edit field by field; one left unset was not changed. It relies on
// taskEditInputError() having passed the same input.
TaskEdit TaskEditDialog::changes(const TaskEditInput &input) const
{
    const TaskEditFields &g = d->given;
    TaskEdit changes;
    const auto text = [](const QLineEdit *field, const QString &given) -> std::optional<QString> {
        // Both sides are trimmed, so added spaces alone are no change. An emptied field yields a
        // set but empty string, which clears the value, as opposed to the unset one that leaves it
        // alone.
        const QString typed = field->text().trimmed();
        return typed != given.trimmed() ? std::optional(typed) : std::nullopt;
    };
    // An empty field reads as zero kopecks; a given sum past what kopecks hold matches no typed one.
    const auto money = [](const QString &typed, double given) -> std::optional<QString> {
        // Compared in whole kopecks, not as text or doubles: "2 536,50" typed and 2536.5 given are
        // both 253650, so nothing is sent. Unreadable text was refused earlier, which leaves the
        // fallback to zero for blank fields.
        return std::optional(typedKopecks(typed).value_or(0)) != kopecksOf(given)
                   ? std::optional(moneyToWire(typed))
                   : std::nullopt;
    };
    changes.title = text(d->title, g.title);
    changes.zakazchik = text(d->zakazchik, g.zakazchik);
    changes.nomerScheta = text(d->nomerScheta, g.nomerScheta);
    if (const QString typed = input.taskText.trimmed(); typed != g.taskText.trimmed())
        changes.taskText = typed;
    changes.otk = text(d->otk, g.otk);
    changes.summaScheta = money(input.summaScheta, g.summaScheta);
    changes.summaKOplate = money(input.summaKOplate, g.summaKOplate);
    if (input.paidTotal)
        changes.paidTotal = money(*input.paidTotal, g.paidTotal);
    if (d->supplier != g.supplier)
        changes.supplier = d->supplier;
    if (d->payer != g.payer)
        changes.payer = d->payer;
    if (d->currency != (g.currency.isEmpty() ? u"RUB"_s : g.currency))
        changes.currency = d->currency;
    // Letter case is ignored, so the same address written differently is not a change of person.
    if (d->authorEmail.toLower() != g.authorEmail.toLower())
        changes.authorEmail = d->authorEmail;
    if (d->assigneeEmail.toLower() != g.assigneeEmail.toLower())
        changes.assigneeEmail = d->assigneeEmail;
    // An empty date counts as a change too, which is how clearing it is sent. Priority and
    // deadline differ: an empty priority or a deadline below 1 is left out, so the form can
    // replace them but not remove them.
    if (d->deliveryDate != g.deliveryDate)
        changes.deliveryDate = d->deliveryDate;
    if (d->prioritet != g.prioritet && !d->prioritet.isEmpty())
        changes.prioritet = d->prioritet;
    if (d->deadline >= 1 && d->deadline != g.deadline)
        changes.deadline = d->deadline;
    if (d->proektyShown()) {
        const QList<ProektShare> payload = ProektSharesField::payload(d->rows, d->directory);
        // Both signatures come from payload() with the same directory, so rows put back by hand to
        // what they were send nothing.
        if (sharesSignature(payload) != d->initialSignature)
            changes.proekty = payload;
    }
    if (input.deliveryPercent)
        changes.deliveryPercent = wholePercent(*input.deliveryPercent);
    return changes;
}

QCoro::Task<> TaskEditDialog::save()
{
    if (d->saving())
        co_return;
    QPointer self(this);
    // This reference points into the dialog's State. After each wait below `self` has to be tested
    // before it is used again.
    const TaskEditFields &g = d->given;
    const auto fail = [this](const QString &message) {
        d->error->setText(message);
        d->error->show();
    };
    const TaskEditInput typed = input();
    if (const QString error = taskEditInputError(typed); !error.isEmpty()) {
        fail(error);
        co_return;
    }
    // Worked out before the first wait, so what was checked is exactly what is sent, whatever is
    // typed in the meantime.
    const TaskEdit edit = changes(typed);

    // Built outside the coroutine's awaited calls (GCC 12).
    const Api::ActionKey key{u"task.edit"_s, ApiClient::taskRecord(g.taskId)};
    // From here the flight is held by this coroutine, and saving() is true for every dialog of
    // this task. Without a flight nothing is sent and the form stays as it is.
    std::optional<Api::Flight> flight = co_await takeRecordFlight(this, key);
    if (!self || !flight)
        co_return;
    d->error->clear();
    d->error->hide();
    refresh();
    const Api::Result<QString> details = co_await ApiClient::editTask(*flight, g.taskId, g.actorEmail, edit);
    if (!self)
        co_return;
    // Settling needs only success or failure, so the server's summary is dropped from this copy.
    // `details` keeps it for the end, and may still hold a failure when `ran` is a success.
    const Api::Result<> sent = details.map([](const QString &) {});
    const Api::DoneLook look = ApiClient::taskEdited(g.taskId, edit);
    const ActionTold told = fail;
    const Api::Result<> ran = co_await settleAction(this, *flight, sent, look, told);
    // Released before refresh(), since a flight still held would keep saving() true and the
    // controls disabled.
    flight.reset();
    // The dialog may have been closed during the check, which reject() permits, and be hidden but
    // not yet deleted. Nothing more is shown then.
    if (!self || !isVisible())
        co_return;
    refresh();
    if (!ran) {
        // A failure without words of its own leaves the form open and usable again, with no error
        // line.
        if (saysSomething(ran))
            fail(ran.error().words);
        co_return;
    }
    // Settled by a read, the edit has no summary of the server's: it is in the task's history all the same.
    if (!details) {
        d->recorded = true;
        accept();
        co_return;
    }
    // An empty summary is treated as nothing recorded: the dialog closes as if cancelled, and the
    // caller gets false.
    if (details->isEmpty()) {
        QDialog::reject();
        co_return;
    }
    d->recorded = true;
    // The message goes to the parent because this dialog closes right after; shown on the dialog,
    // it would vanish with it. The dialog itself serves only when there is no parent.
    QWidget *below = parentWidget() ? parentWidget() : this;
    showMessage(below, u"Записано в историю задачи. "_s + *details,
                {.placement = MessageBar::Placement::Floating, .time = MessageTime::kLonger});
    accept();
}

// Yields true only when an edit was recorded; closing without saving gives false. Without a
// context the dialog has no parent window.
QCoro::Task<bool> showTaskEditDialog(QWidget *context, TaskEditFields fields)
{
    QPointer dialog = new TaskEditDialog(std::move(fields), context ? context->window() : nullptr);
    // The dialog deletes itself after closing, and the QPointer turns null when that happens. That
    // is why the last line tests it before asking recorded(); a dialog already gone yields false.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    openClosingOnOutsideClick(dialog, context);
    co_await DialogClosed(dialog);
    co_return dialog && dialog->recorded();
}
