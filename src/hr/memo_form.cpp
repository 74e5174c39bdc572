/*
 * Builds the form in which a memo is written, or a returned one corrected, and keeps its state.
 * The choices, the busy flag and the message live in members: a setter changes them and calls
 * refresh, which writes them back to the widgets. The reason and the two money texts live only in
 * their inputs, and draft() gathers both sorts into one value. The form sends nothing itself; it
 * emits sendRequested. buildForm has to run before the first refresh, because refresh touches the
 * widgets it creates.
 */
#include "hr/memo_form.h"

#include "core/ui/bring_into_view.h"
#include "core/ui/keys/picker_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "hr/employee_pick_dialog.h"
#include "hr/memo_rules.h"
#include "shared/money.h"
#include "shared/q_date_picker.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The order is shared with m_kindBox: refresh uses a position in this list as the index in the
// box.
const QStringList kKinds{u"premium"_s, u"deduction"_s, u"rate_up"_s, u"rate_down"_s};
const QStringList kMonths{u"Январь"_s, u"Февраль"_s, u"Март"_s,     u"Апрель"_s,  u"Май"_s,    u"Июнь"_s,
                          u"Июль"_s,   u"Август"_s,  u"Сентябрь"_s, u"Октябрь"_s, u"Ноябрь"_s, u"Декабрь"_s};

QLabel *caption(const QString &text, QWidget *parent)
{
    return styledLabel(text, Theme::kTextSecondary, 13, true, parent);
}

QLabel *note(const QString &text, QWidget *parent, const QString &name = {})
{
    auto *label = styledLabel(text, Theme::kTextSecondary, 12, false, parent, name);
    label->setWordWrap(true);
    return label;
}

// A framed box that opens a choice; its frame turns to the accent colour once something is chosen.
QPushButton *choiceBox(const QString &name, QWidget *parent)
{
    auto *box = new QPushButton(parent);
    box->setObjectName(name);
    box->setCursor(Qt::PointingHandCursor);
    box->setMinimumHeight(40);
    return box;
}

void styleChoiceBox(QPushButton *box, bool chosen)
{
    box->setStyleSheet(u"QPushButton { text-align: left; padding: 8px 12px; border-radius: 8px; "
                       u"border: 1px solid %1; background: %2; color: %3; } "
                       u"QPushButton:disabled { color: %4; }"_s.arg(
                           Theme::css(chosen ? Theme::kAccent : Theme::kBorder), Theme::css(Theme::kSurface),
                           Theme::css(chosen ? Theme::kText : Theme::kTextSecondary),
                           Theme::css(Theme::kTextSecondary)));
}

QLineEdit *moneyInput(const QString &name, const QString &hint, QWidget *parent)
{
    auto *input = new QLineEdit(parent);
    input->setObjectName(name);
    input->setPlaceholderText(hint);
    // Asks for the numeric keyboard where there is one; what is typed is checked only on sending.
    input->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return input;
}

} // namespace

MemoForm::MemoForm(QWidget *parent) : QWidget(parent)
{
    // The pay month has to be set before buildForm, whose last step, fillYears, reads m_payYear.
    const QDate today = QDate::currentDate();
    m_payYear = today.year();
    m_payMonth = today.month();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    auto *noRight =
        note(u"У вас нет права формировать служебные записки. Справа видны те, что уже написаны, — "
             u"их можно смотреть и подписывать."_s,
             m_pages, u"noRight"_s);
    noRight->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *noRightPage = new QWidget(m_pages);
    auto *noRightLayout = new QVBoxLayout(noRightPage);
    noRightLayout->setContentsMargins(20, 20, 20, 20);
    noRightLayout->addWidget(noRight);
    noRightLayout->addStretch(1);
    // setCanCreate picks pages by number, so the notice must be added first, as 0, and the form
    // second, as 1. A stacked widget shows its first page until told otherwise, so the form stays
    // hidden until setCanCreate(true).
    m_pages->addWidget(noRightPage);
    auto *scroll = new QScrollArea(m_pages);
    // The form follows the width of the scroll area, so with no horizontal bar the notes wrap to
    // fit instead of running off the side.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(buildForm());
    m_pages->addWidget(scroll);
    layout->addWidget(m_pages);
    refresh();
}

QWidget *MemoForm::buildForm()
{
    auto *form = new QWidget(this);
    auto *col = new QVBoxLayout(form);
    col->setContentsMargins(20, 16, 20, 20);
    col->setSpacing(8);

    m_caption = styledLabel({}, Theme::kText, 14, true, form, u"formCaption"_s);
    col->addWidget(m_caption);
    m_editNote = new QWidget(form);
    auto *editRow = new QHBoxLayout(m_editNote);
    editRow->setContentsMargins(0, 0, 0, 0);
    editRow->addWidget(
        note(u"После сохранения записка пойдёт на согласование заново, с первого шага. Прежние "
             u"подписи стёрты: они стояли под другим текстом."_s,
             m_editNote),
        1);
    m_cancel = new QPushButton(u"Отмена"_s, m_editNote);
    m_cancel->setObjectName(u"cancelEdit"_s);
    connect(m_cancel, &QPushButton::clicked, this, &MemoForm::cancelEdit);
    editRow->addWidget(m_cancel, 0, Qt::AlignTop);
    col->addWidget(m_editNote);

    col->addSpacing(6);
    col->addWidget(caption(u"Вид записки"_s, form));
    m_kindBox = new QComboBox(form);
    m_kindBox->setObjectName(u"kind"_s);
    for (const QString &kind : kKinds) {
        // A throwaway memo gives the title for the kind; the kind itself goes in as item data for
        // the handler below to read back.
        HrMemo sample;
        sample.kind = kind;
        m_kindBox->addItem(sample.kindTitle(), kind);
    }
    // activated fires for a choice by the user, not for setCurrentIndex. With currentIndexChanged,
    // refresh could set off setKind, which calls refresh again.
    connect(m_kindBox, &QComboBox::activated, this,
            [this](int index) { setKind(m_kindBox->itemData(index).toString()); });
    col->addWidget(m_kindBox);

    col->addSpacing(4);
    col->addWidget(caption(u"Сотрудник"_s, form));
    m_employeeBox = choiceBox(u"employee"_s, form);
    // The task can be dropped: a QCoro coroutine starts at once and runs on without its handle.
    connect(m_employeeBox, &QPushButton::clicked, this, [this] { pickEmployee(); });
    pickerKeys(m_employeeBox, [this] { pickEmployee(); });
    col->addWidget(m_employeeBox);

    col->addSpacing(4);
    col->addWidget(caption(u"За что"_s, form));
    m_reason = new QPlainTextEdit(form);
    m_reason->setObjectName(u"reason"_s);
    m_reason->setPlaceholderText(u"Например: за выполнение сменного задания на 130% в августе"_s);
    // Five text lines plus 16 pixels, so a line spacing of 17 gives 101; longer text scrolls
    // inside.
    m_reason->setFixedHeight(QFontMetrics(m_reason->font()).lineSpacing() * 5 + 16);
    col->addWidget(m_reason);

    m_rateBlock = new QWidget(form);
    auto *rate = new QVBoxLayout(m_rateBlock);
    rate->setContentsMargins(0, 4, 0, 0);
    rate->setSpacing(8);
    rate->addWidget(caption(u"Новая ставка, ₽"_s, m_rateBlock));
    m_rate = moneyInput(u"newRate"_s, u"Например: 350 (за час) или 87 500 (оклад)"_s, m_rateBlock);
    rate->addWidget(m_rate);
    rate->addWidget(
        note(u"Ставка вписывается в тех же единицах, что и в карточке сотрудника: почасовику — за "
             u"час, окладнику — оклад за месяц."_s,
             m_rateBlock));
    rate->addWidget(caption(u"Действует с"_s, m_rateBlock));
    m_dateBox = choiceBox(u"fromDate"_s, m_rateBlock);
    connect(m_dateBox, &QPushButton::clicked, this, [this] { pickFromDate(); });
    pickerKeys(m_dateBox, [this] { pickFromDate(); });
    rate->addWidget(m_dateBox);
    rate->addWidget(
        note(u"Новая ставка начнёт действовать именно с этой даты, даже если записку подпишут позже. "
             u"Уже сданные табели не пересчитываются: их расчёт заморожен подписью."_s,
             m_rateBlock));
    col->addWidget(m_rateBlock);

    m_moneyBlock = new QWidget(form);
    auto *money = new QVBoxLayout(m_moneyBlock);
    money->setContentsMargins(0, 4, 0, 0);
    money->setSpacing(8);
    money->addWidget(caption(u"За какой месяц"_s, m_moneyBlock));
    auto *monthRow = new QHBoxLayout;
    m_month = new QComboBox(m_moneyBlock);
    m_month->setObjectName(u"payMonth"_s);
    for (int i = 0; i < kMonths.size(); ++i)
        m_month->addItem(kMonths.at(i), i + 1);
    connect(m_month, &QComboBox::activated, this,
            [this](int index) { setPay(m_payYear, m_month->itemData(index).toInt()); });
    m_year = new QComboBox(m_moneyBlock);
    m_year->setObjectName(u"payYear"_s);
    m_year->setFixedWidth(120);
    // The year is read from the item before setPay runs, which matters because setPay has
    // fillYears clear this very box.
    connect(m_year, &QComboBox::activated, this,
            [this](int index) { setPay(m_year->itemData(index).toInt(), m_payMonth); });
    monthRow->addWidget(m_month, 1);
    monthRow->addWidget(m_year);
    money->addLayout(monthRow);
    money->addWidget(note(u"Деньги попадут в зарплату этого месяца. Если табель по нему уже сдан, записку "
                          u"завести не получится — выберите другой месяц."_s,
                          m_moneyBlock));
    m_amountCaption = caption({}, m_moneyBlock);
    money->addWidget(m_amountCaption);
    m_amount = moneyInput(u"amount"_s, u"Например: 5 000 или 5000,50"_s, m_moneyBlock);
    money->addWidget(m_amount);
    m_amountNote = note({}, m_moneyBlock);
    money->addWidget(m_amountNote);
    col->addWidget(m_moneyBlock);

    m_message = styledLabel({}, Theme::kAmber, 13, false, form, u"formMessage"_s);
    m_message->setWordWrap(true);
    col->addWidget(m_message);

    m_send = new QPushButton(form);
    m_send->setObjectName(u"send"_s);
    m_send->setMinimumHeight(42);
    m_send->setStyleSheet(
        u"QPushButton { background: %1; color: white; border-radius: 8px; font-weight: bold; "
        u"padding: 8px 16px; } QPushButton:disabled { background: %2; color: %3; }"_s.arg(
            Theme::css(Theme::kAccent), Theme::css(Theme::kBorder), Theme::css(Theme::kTextSecondary)));
    connect(m_send, &QPushButton::clicked, this, &MemoForm::sendRequested);
    col->addSpacing(6);
    col->addWidget(m_send);
    col->addStretch(1);
    fillYears();
    return form;
}

// Offers last year, this year and next, plus m_payYear if it lies outside them: in 2030 with a pay
// year of 2027 the list is 2027, 2029, 2030, 2031. Clearing the box loses the selection, so a
// refresh has to follow to select m_payYear again.
void MemoForm::fillYears()
{
    const int now = QDate::currentDate().year();
    QList<int> years{now - 1, now, now + 1};
    if (!years.contains(m_payYear))
        years << m_payYear;
    std::sort(years.begin(), years.end());
    m_year->clear();
    for (int year : years)
        m_year->addItem(QString::number(year), year);
}

void MemoForm::setCanCreate(bool canCreate)
{
    m_pages->setCurrentIndex(canCreate ? 1 : 0);
}

// m_empId is kept, so an employee set before the list arrives gets a name on the button as soon as
// the list holds that id.
void MemoForm::setEmployees(const QList<HrEmployee> &employees)
{
    m_employees = employees;
    refresh();
}

void MemoForm::setBusy(bool busy)
{
    m_busy = busy;
    refresh();
}

void MemoForm::setMessage(const QString &message)
{
    m_messageText = message;
    // refresh gives the label its text and makes it visible, so it has to come before scrolling to
    // it.
    refresh();
    if (!message.isEmpty())
        bringIntoView(m_message);
}

void MemoForm::setKind(const QString &kind)
{
    m_kind = kind;
    refresh();
}

void MemoForm::setEmployee(qint64 id)
{
    m_empId = id;
    refresh();
}

void MemoForm::setFromDate(const QString &iso)
{
    m_fromDate = iso;
    refresh();
}

void MemoForm::setPay(int year, int month)
{
    m_payYear = year;
    m_payMonth = month;
    // The year must be in the box before refresh looks it up with findData.
    fillYears();
    refresh();
}

// Amount and rate go out exactly as typed, and so does the one whose block is hidden, because
// switching the kind clears neither input. The id of a memo being edited is not part of the draft.
HrMemoDraft MemoForm::draft() const
{
    return HrMemoDraft{.kind = m_kind,
                       .empId = m_empId,
                       .reason = m_reason->toPlainText().trimmed(),
                       .amount = m_amount->text(),
                       .newRate = m_rate->text(),
                       .fromDate = m_fromDate,
                       .payYear = m_payYear,
                       .payMonth = m_payMonth};
}

// A positive m_editingId is what switches refresh to its editing texts. The three inputs are
// filled here because refresh does not write to them; a sum or rate of zero leaves its input
// empty, so the hint shows.
void MemoForm::startEdit(const HrMemo &memo)
{
    m_editingId = memo.id;
    m_kind = memo.kind;
    m_empId = memo.empId;
    m_reason->setPlainText(memo.reason);
    m_amount->setText(memo.amount > 0 ? moneyFull(memo.amount) : QString());
    m_rate->setText(memo.newRate > 0 ? moneyFull(memo.newRate) : QString());
    m_fromDate = memo.fromDate;
    m_messageText.clear();
    // The memo's own pay month, so that correcting a March premium in May keeps it in March's pay.
    if (memo.payMonth >= 1 && memo.payMonth <= 12 && memo.payYear > 0 && memo.payYear <= 9999) {
        // The range check above means neither cast can lose anything. A memo that fails it leaves
        // the pay month as it was.
        m_payYear = int(memo.payYear);
        m_payMonth = int(memo.payMonth);
        fillYears();
    }
    refresh();
}

void MemoForm::cancelEdit()
{
    // This leaves the message alone, so it is cleared separately, and the second refresh hides its
    // label.
    clearAfterSend();
    m_messageText.clear();
    refresh();
}

// The kind and the pay month stay, so the next memo starts from the same ones; the message stays
// too. Setting m_editingId to 0 ends the editing.
void MemoForm::clearAfterSend()
{
    m_editingId = 0;
    m_empId = 0;
    m_fromDate.clear();
    m_reason->clear();
    m_amount->clear();
    m_rate->clear();
    refresh();
}

QCoro::Task<> MemoForm::pickEmployee()
{
    // The form can be destroyed while the dialog is open. The guarded pointer turns null then, and
    // testing it first keeps the coroutine from touching a dead this. An empty result changes
    // nothing.
    QPointer self(this);
    const auto id = co_await pickEmployeeDialog(this, m_employees);
    if (self && id)
        setEmployee(*id);
}

QCoro::Task<> MemoForm::pickFromDate()
{
    QPointer self(this);
    const QDate today = QDate::currentDate();
    const QDate first(today.year() - 1, 1, 1);
    const QDate last(today.year() + 1, 12, 31);
    // When parseDate yields nothing, the picker starts from today.
    const QDate initial = HrEmployee::parseDate(m_fromDate).value_or(today);
    // These locals live in the coroutine frame, so they outlast the wait even if the picker holds
    // them by reference.
    const QDateTime firstAt = first.startOfDay();
    const QDateTime initialAt = initial.startOfDay();
    const QDateTime lastAt = last.startOfDay();
    const QString title = u"С какой даты действует новая ставка"_s;
    const auto picked = co_await pickDateDoubleClick(this, firstAt, initialAt, lastAt, title);
    if (self && picked)
        setFromDate(HrEmployee::toIso(picked->date()));
}

// Writes the members to the widgets and takes no value back from them, so it can be called after
// any change. The reason, amount and rate inputs are left out, which is why typed text survives a
// change of kind, employee or month.
void MemoForm::refresh()
{
    const bool editing = m_editingId > 0;
    const bool rate = memoIsRateKind(m_kind);
    m_caption->setText(editing ? u"ПРАВКА ВОЗВРАЩЁННОЙ ЗАПИСКИ"_s : u"НОВАЯ СЛУЖЕБНАЯ ЗАПИСКА"_s);
    m_editNote->setVisible(editing);
    const int kindIndex = kKinds.indexOf(m_kind);
    m_kindBox->setCurrentIndex(kindIndex < 0 ? 0 : kindIndex);

    // Points into m_employees and is used only within this call. The text goes by the list and the
    // frame by the id, so an id not in the list shows the prompt in an accented frame.
    const HrEmployee *chosen = nullptr;
    for (const HrEmployee &e : m_employees) {
        if (e.id == m_empId) {
            chosen = &e;
            break;
        }
    }
    m_employeeBox->setText(chosen ? chosen->fio : u"Выбрать сотрудника"_s);
    styleChoiceBox(m_employeeBox, m_empId > 0);

    m_rateBlock->setVisible(rate);
    m_moneyBlock->setVisible(!rate);
    m_dateBox->setText(m_fromDate.isEmpty() ? u"Выбрать дату"_s : memoShowDate(m_fromDate));
    styleChoiceBox(m_dateBox, !m_fromDate.isEmpty());
    // Looks up the number stored with the item, not its position: month 3 sits at index 2.
    m_month->setCurrentIndex(m_month->findData(m_payMonth));
    m_year->setCurrentIndex(m_year->findData(m_payYear));
    const bool deduction = m_kind == u"deduction";
    m_amountCaption->setText(deduction ? u"Сумма удержания, ₽"_s
                                       : u"Сумма премии, ₽"_s);
    m_amountNote->setText(deduction ? u"Депремирование уйдёт в расчёт зарплаты МИНУСОМ."_s
                                    : u"Премия уйдёт в расчёт зарплаты ПЛЮСОМ."_s);

    m_message->setText(m_messageText);
    m_message->setVisible(!m_messageText.isEmpty());
    m_send->setText(m_busy    ? u"Отправляю…"_s
                    : editing ? u"Сохранить и отправить заново"_s
                              : u"Отправить на согласование"_s);
    // The three text inputs are not listed and stay enabled while busy, which is what lets the
    // reason take the focus below.
    const std::initializer_list<QWidget *> choices{m_kindBox, m_month,  m_year, m_employeeBox,
                                                   m_dateBox, m_cancel, m_send};
    for (QWidget *control : choices) {
        // Focus that a disabled control drops would land on the list's search; it stays in the form.
        if (m_busy && control->hasFocus())
            m_reason->setFocus();
        control->setEnabled(!m_busy);
    }
}
