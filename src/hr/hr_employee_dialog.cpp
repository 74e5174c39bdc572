/*
 * Shows the form for one employee and saves it, as an edit when m_employee is set and as an
 * addition when it is not. The constructor builds the widgets, fills them from the record and
 * leaves the dictionaries to be read on first show. refresh() works out everything that depends on
 * other fields or on a save under way, and the change handlers end in it. save() checks the form,
 * takes its fields from body() and sends them, going through settleEdit() when an edit got no
 * clear answer and through askDuplicate() when the name is already taken.
 */
#include "hr/hr_employee_dialog.h"

#include "core/net/action.h"
#include "core/net/api_json.h"
#include "core/ui/ask_question.h"
#include "core/ui/bring_into_view.h"
#include "core/ui/choices_failed_line.h"
#include "core/ui/first_show.h"
#include "core/ui/label_style.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/theme.h"
#include "core/ui/under_way.h"
#include "hr/hr_api.h"
#include "hr/hr_form_fields.h"
#include "hr/hr_icons.h"
#include "shared/money.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// This word is both what the schedule is compared with and what is sent to the server as the
// schedule, so it is data and not just a caption.
const auto kCasual = u"Приходящий"_s;
constexpr int kWidth = 640;

QLineEdit *input(const QString &hint, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setPlaceholderText(hint);
    return edit;
}

// An unread amount and one of zero or less both give an empty field. noteUnread() is what tells
// the user that the emptiness means "not read".
QString moneyInput(const Api::Read<double> &amount)
{
    return amount && *amount > 0 ? moneyToWire(moneyFull(*amount)) : QString();
}

// A figure of the card goes as typed, or as the server sent it while its unread value is left alone.
void addFigure(Api::JsonBody &body, const QString &key, const QString &typed, const Api::Read<double> *stored)
{
    // When there is nothing to send, the key stays out of the body altogether instead of going as
    // zero.
    if (const std::optional<QJsonValue> value = amountToSend(typed, stored))
        body.add(key, *value);
}

QStringList namesOf(const QList<HrDept> &depts)
{
    QStringList names;
    for (const HrDept &dept : depts)
        names << dept.name;
    return names;
}

} // namespace

// buildForm() has to come before the filling, since the setters below write to widgets it creates.
// It in turn reads m_employee, m_canSeePay and the window title, so those are set before it.
HrEmployeeDialog::HrEmployeeDialog(const QString &actorEmail, std::optional<HrEmployee> employee,
                                   bool canSeePay, QWidget *parent)
    : CardDialog(parent), m_actorEmail(actorEmail), m_employee(std::move(employee)), m_canSeePay(canSeePay)
{
    setModal(true);
    setWindowTitle(m_employee ? u"Карточка сотрудника"_s : u"Новый сотрудник"_s);
    setMinimumWidth(kWidth);
    buildForm();

    // A new person is filled from a blank record, so one run of setters serves both modes.
    const HrEmployee e = m_employee.value_or(HrEmployee{});
    m_fio->setText(e.fio);
    m_phone->setText(e.phone);
    m_userEmail->setText(e.userEmail);
    m_note->setPlainText(e.note);
    m_razryad->setText(e.razryad);
    // The two carried-over figures differ in what counts as empty. Vacation days are shown only
    // above zero, while a debt is shown whenever it is not zero, because a negative one means that
    // the employee owes the enterprise: -300 appears in the field, 0 leaves it blank.
    m_vacationStart->setText(e.vacationStart && *e.vacationStart > 0 ? HrEmployee::showDays(*e.vacationStart)
                                                                     : QString());
    m_debtStart->setText(e.debtStart && *e.debtStart != 0 ? moneyFull(*e.debtStart) : QString());
    // Only the record's own department is known at this point; loadDepts() brings the full list
    // later.
    m_dept->setChoicesUnread(e.dept);
    m_birth->setValue(e.birthDate);
    m_hire->setValue(e.hireDate);
    m_officialDate->setValue(e.officialDate);
    m_official->setChecked(e.official);
    // m_schedule, not the chips, is what save() checks and body() sends, so it has to be filled
    // along with them.
    m_schedule = e.schedule;
    m_chiefChoice->setValues(e.position, e.chiefPosition);
    m_scheduleChips->setValue(e.schedule.trimmed());
    if (m_canSeePay) {
        m_rate->edit()->setText(moneyInput(e.rate));
        m_officialSalary->setText(moneyInput(e.officialSalary));
        m_payMode->setValue(e.payMode);
    }
    if (m_employee)
        noteUnread(*m_employee);
    // A save of this person out from a dialog closed since shows here until it is over.
    followFlights(
        this, [this](const Api::ActionKey &key) { return key == saveKey(); }, [this] { refresh(); });
    refresh();
    // Both loads drop their answer when the form is not visible, so they start on first show and
    // not while the form is being constructed.
    onFirstShow(this, [this] {
        loadPositions();
        loadDepts();
    });
}

// Names the figures that could not be read, so that an empty field is not taken for a zero. The
// pay figures are named only to a user with the pay right, since the others do not see those
// fields at all. When everything was read no note is added.
void HrEmployeeDialog::noteUnread(const HrEmployee &e)
{
    QStringList unread;
    if (m_canSeePay && !e.rate)
        unread << u"ставку"_s;
    if (m_canSeePay && !e.officialSalary)
        unread << u"официальную зарплату"_s;
    if (!e.vacationStart)
        unread << u"неотгулянный отпуск на дату приёма"_s;
    if (!e.debtStart)
        unread << u"долг при приёме"_s;
    if (unread.isEmpty())
        return;
    QLabel *note = hrNote(u"Не удалось прочитать "_s + unread.join(u", "_s) +
                              u". Пока такое поле пустое, на сервере останется его прежнее значение."_s,
                          this);
    note->setObjectName(u"unreadNote"_s);
    setTextColor(note, Theme::kAmber);
    // Position 1 is right under the title, which buildForm() adds first. The cast holds because
    // buildForm() installs a QVBoxLayout as the dialog's layout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, note);
}

// The order of the calls is the order of the fields on screen. refresh() uses widgets from the
// schedule, official, chief, pay and button parts without checking them for null, so it must not
// run before this method has finished.
void HrEmployeeDialog::buildForm()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 16, 18, 12);
    auto *title = styledLabel(windowTitle(), Theme::kText, 17, true, this, u"title"_s);
    outer->addWidget(title);
    HrScrollForm body(this, false);
    QWidget *form = body.form;
    QVBoxLayout *column = body.column;

    m_fio = input(u"Иванов Иван Иванович"_s, form);
    m_fio->setObjectName(u"fio"_s);
    column->addWidget(hrCaptioned(u"Фамилия, имя, отчество *"_s, m_fio, form));

    QWidget *tabColumn = buildTabNumber(form);
    const QDate today = QDate::currentDate();
    // A birth date may lie between 1 January 1940 and today.
    m_birth = new HrDateField(u"Дата рождения"_s, QDate(1940, 1, 1), today, form);
    m_birth->setObjectName(u"birthDate"_s);
    auto *row2 = new QHBoxLayout;
    row2->addWidget(tabColumn, 1);
    row2->addWidget(hrCaptioned(u"Дата рождения"_s, m_birth, form), 1, Qt::AlignTop);
    column->addLayout(row2);

    m_position = new HrDictCombo({.hint = u"Выберите должность"_s,
                                  .emptyHint = u"Справочник должностей пуст — заполните в Настройках"_s},
                                 form);
    m_position->setObjectName(u"position"_s);
    m_razryad = input(u"например, 4"_s, form);
    m_razryad->setObjectName(u"razryad"_s);
    auto *row3 = new QHBoxLayout;
    row3->addWidget(hrCaptioned(u"Должность"_s, m_position, form), 3);
    row3->addWidget(hrCaptioned(u"Разряд"_s, m_razryad, form), 2);
    column->addLayout(row3);
    column->addWidget(hrNote(u"Разряд заполняется не всем: у рабочих специальностей он есть, у инженеров и "
                             u"руководителей его не бывает. Оставьте пустым, если разряда нет."_s,
                             form));

    m_dept = new HrDictCombo({.hint = u"Выберите участок"_s,
                              .emptyHint = u"Справочник «Заказчики» пуст — заведите участки в Настройках"_s,
                              .redWhenEmpty = true},
                             form);
    m_dept->setObjectName(u"dept"_s);
    column->addWidget(hrCaptioned(u"Участок (обязательно)"_s, m_dept, form));
    m_choicesFailed = new ChoicesFailedLine(form);
    column->addWidget(m_choicesFailed);
    column->addWidget(hrNote(u"Это справочник «Заказчики» — тот же, что в снабжении: АСУП, УТО, УМО, СВАРу и "
                             u"прочие. Второй справочник заводить не нужно. Без участка человек не попадёт в "
                             u"табель."_s,
                             form));

    m_scheduleChips = new HrScheduleChips(form);
    m_scheduleChips->setObjectName(u"schedule"_s);
    // The handler uses m_payMode, which is created further down in buildPayBlock(). That works
    // because a schedule can be chosen only once the form is complete.
    connect(m_scheduleChips, &HrScheduleChips::chosen, this, [this](const QString &schedule) {
        m_schedule = schedule;
        // A casual worker has no monthly norm to count a salary from, so choosing that schedule
        // moves the "calendar" mode to "hour". Any other mode stays as it was, and going back to
        // 5/2 or 3/3 does not restore "calendar".
        if (schedule == kCasual && m_payMode->value() == u"calendar")
            m_payMode->setValue(u"hour"_s);
        refresh();
    });
    column->addWidget(hrCaptioned(u"График работы *"_s, m_scheduleChips, form));
    m_scheduleNote = hrNote({}, form);
    column->addWidget(m_scheduleNote);

    buildCarriedOver(form, column);

    // The upper limit is 365 days ahead, so a person can be entered before the first working day.
    m_hire = new HrDateField(u"Дата приёма"_s, QDate(1990, 1, 1), today.addDays(365), form);
    m_hire->setObjectName(u"hireDate"_s);
    m_phone = input(u"+7 ..."_s, form);
    m_phone->setObjectName(u"phone"_s);
    auto *row8 = new QHBoxLayout;
    row8->addWidget(hrCaptioned(u"Дата приёма"_s, m_hire, form), 1);
    row8->addWidget(hrCaptioned(u"Телефон"_s, m_phone, form), 1);
    column->addLayout(row8);

    m_userEmail = input(u"ivanov@quilmo.ru"_s, form);
    m_userEmail->setObjectName(u"userEmail"_s);
    column->addWidget(hrCaptioned(u"Учётная запись КВИЛМО (если есть)"_s, m_userEmail, form));
    column->addWidget(
        hrNote(u"Необязательно. Заполняется только тем, кто заходит в приложение: подтянутся фото "
               u"и отметка «в сети». Рабочие завода учётных записей не имеют — поле для них "
               u"остаётся пустым."_s,
               form));

    HrDictCombo *chief = hrChiefCombo(form);
    // From here on the position and the chief's position are filled together through
    // m_chiefChoice, in the constructor and in loadPositions(), and not combo by combo.
    m_chiefChoice = new HrChiefChoice(m_position, chief);
    connect(m_position, &HrDictCombo::valueChosen, this, [this] { refresh(); });
    connect(chief, &HrDictCombo::valueChosen, this, [this] { refresh(); });
    column->addWidget(hrCaptioned(u"Должность непосредственного руководителя"_s, chief, form));
    m_chiefHint = hrNote({}, form);
    m_chiefHint->setObjectName(u"chiefHint"_s);
    column->addWidget(m_chiefHint);

    buildOfficial(form, column);

    column->addWidget(buildPayBlock(form));

    m_note = hrNoteEdit(2, form);
    column->addWidget(hrCaptioned(u"Примечание"_s, m_note, form));

    // The error label comes from finishing the scroll form, so this line has to follow the last
    // field. setError() later scrolls to that label.
    m_errorLabel = body.finish(u"error"_s);
    outer->addWidget(body.scroll, 1);

    buildButtons(outer);
    resize(kWidth, 720);
}

// The personnel number is the server's: shown, never edited or sent. The column of the box and its note.
QWidget *HrEmployeeDialog::buildTabNumber(QWidget *form)
{
    const bool creating = !m_employee;
    auto *tabBox = new QFrame(form);
    tabBox->setObjectName(u"tabBox"_s);
    // The selector by object name keeps the border on the box itself; a rule without it would also
    // frame the labels inside.
    tabBox->setStyleSheet(
        u"#tabBox { border: 1px solid %1; border-radius: 6px; }"_s.arg(Theme::css(Theme::kBorder)));
    auto *tabRow = new QHBoxLayout(tabBox);
    tabRow->setContentsMargins(10, 6, 10, 6);
    auto *tabText = new QLabel(tabBox);
    tabText->setTextFormat(Qt::PlainText);
    tabText->setObjectName(u"tabNum"_s);
    QString tabNote;
    // A number made of spaces counts as none, so such a record gets the "Не присвоен" text and not
    // an empty box.
    const QString tabNum = m_employee ? m_employee->tabNum.trimmed() : QString();
    if (creating) {
        tabText->setText(u"✦ Присвоится автоматически"_s);
        setTextColor(tabText, Theme::kTextSecondary);
        tabNote = u"Номер выдаётся системой, сквозной нумерацией. Вручную его не задают."_s;
    } else if (!tabNum.isEmpty()) {
        auto *tag = new QLabel(tabBox);
        tag->setPixmap(hrIcon(HrIcon::Badge, Theme::kTextSecondary).pixmap(16, 16));
        tabRow->addWidget(tag);
        tabText->setText(tabNum);
        tabText->setFont(Theme::bodyFont(14, QFont::Bold));
        tabNote = u"Номер выдан системой и не меняется."_s;
    } else {
        tabText->setText(u"Не присвоен"_s);
        setTextColor(tabText, Theme::kTextSecondary);
        tabNote = u"Сотрудник заведён до перехода на автоматическую нумерацию — номера у него нет."_s;
    }
    tabRow->addWidget(tabText, 1);
    auto *tabColumn = new QWidget(form);
    auto *tabLayout = new QVBoxLayout(tabColumn);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->addWidget(hrCaptioned(u"Табельный номер"_s, tabBox, tabColumn));
    tabLayout->addWidget(hrNote(tabNote, tabColumn));
    return tabColumn;
}

// The unused vacation and the enterprise's debt carried over from the former program.
void HrEmployeeDialog::buildCarriedOver(QWidget *form, QVBoxLayout *column)
{
    const bool creating = !m_employee;
    m_vacationStart = input(u"например, 14 или 12,5"_s, form);
    m_vacationStart->setObjectName(u"vacationStart"_s);
    column->addWidget(hrCaptioned(u"Неотгулянный отпуск на дату приёма, дней"_s, m_vacationStart, form));
    // The same field means different things in the two modes. For a new person it is normally left
    // blank, while on an existing card it is the starting point of the count and not the current
    // balance.
    column->addWidget(hrNote(
        creating ? u"Только для людей, перенесённых из прежней программы. Новому сотруднику оставьте пусто — "
                   u"отпуск начнёт копиться сам, по 2,33 дня за каждый отработанный месяц."_s
                 : u"Дни, накопленные ДО перехода на КВИЛМО. Текущий остаток считается сам и показан в "
                   u"карточке — это поле его не заменяет, а только задаёт начало отсчёта."_s,
        form));

    m_debtStart = input(u"например, 300 или 1 250,50; долг сотрудника — со знаком -"_s, form);
    m_debtStart->setObjectName(u"debtStart"_s);
    column->addWidget(hrCaptioned(u"Долг предприятия перед сотрудником, ₽"_s,
                                  m_debtStart, form));
    column->addWidget(
        hrNote(u"Сколько предприятие должно человеку на его первый рабочий день — хвост из "
               u"прежней программы. Учтётся ОДИН раз, в расчёте за месяц приёма: сумма по табелю "
               u"плюс этот долг. Новому сотруднику оставьте пусто."_s,
               form));
}

// "Требуется официальное трудоустройство" and, while it is ticked, the date of the official hiring.
void HrEmployeeDialog::buildOfficial(QWidget *form, QVBoxLayout *column)
{
    const QDate today = QDate::currentDate();
    m_official = new QCheckBox(u"Требуется официальное трудоустройство"_s, form);
    m_official->setObjectName(u"official"_s);
    m_official->setStyleSheet(u"QCheckBox { border: 1px solid %1; border-radius: 6px; padding: 8px; }"_s.arg(
        Theme::css(Theme::kBorder)));
    // The signal also fires when the constructor sets the tick from the record. By then the whole
    // form is built, so refresh() finds every widget it needs.
    connect(m_official, &QCheckBox::toggled, this, [this] { refresh(); });
    column->addWidget(m_official);
    m_officialDate =
        new HrDateField(u"Дата официального приёма *"_s, QDate(1990, 1, 1), today.addDays(365), form);
    m_officialDate->setObjectName(u"officialDate"_s);
    // The date and its explanation share one box, so refresh() shows or hides them in a single
    // call.
    m_officialDateBox = new QWidget(form);
    auto *officialLayout = new QVBoxLayout(m_officialDateBox);
    officialLayout->setContentsMargins(0, 0, 0, 0);
    officialLayout->addWidget(
        hrCaptioned(u"Дата официального приёма *"_s, m_officialDate, m_officialDateBox));
    officialLayout->addWidget(
        hrNote(u"Это НЕ дата приёма на работу. Дата приёма — когда человек вышел работать, "
               u"эта — когда его провели в 1С. Числа обычно разные."_s,
               m_officialDateBox));
    column->addWidget(m_officialDateBox);
}

// "Сохранить" is the default button and "Отмена" gives up auto-default, so Enter in a line edit
// saves and does not close the form. "Отмена" is connected to the virtual reject(), so it goes
// through the check in this class's own version.
void HrEmployeeDialog::buildButtons(QVBoxLayout *outer)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(u"Отмена"_s, this);
    m_cancel->setObjectName(u"cancel"_s);
    m_cancel->setAutoDefault(false);
    m_saveButton = new QPushButton(u"Сохранить"_s, this);
    m_saveButton->setObjectName(u"save"_s);
    m_saveButton->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_saveButton);
    outer->addLayout(buttons);
}

// The block is built even for a user without the pay right and is then only hidden. refresh(),
// body() and the schedule handler use m_payMode with no null check, so leaving the block out would
// break them.
QWidget *HrEmployeeDialog::buildPayBlock(QWidget *parent)
{
    auto *block = new HrPayBlock(parent);
    m_payMode = block->mode();
    m_rate = block->rate();
    connect(m_payMode, &HrPayModeButtons::changed, this, [this] { refresh(); });
    m_casualPayNote =
        hrNote(u"У графика «Приходящий» оплата только почасовая: оклад считается от нормы месяца, "
               u"а нормы у него нет."_s,
               block);
    block->addUnderMode(m_casualPayNote);

    m_officialSalaryBox = new QWidget(block);
    auto *salaryLayout = new QVBoxLayout(m_officialSalaryBox);
    salaryLayout->setContentsMargins(0, 0, 0, 0);
    m_officialSalary = input(u"40000"_s, m_officialSalaryBox);
    m_officialSalary->setObjectName(u"officialSalary"_s);
    salaryLayout->addWidget(hrCaptioned(u"Официальная заработная плата, ₽"_s,
                                        m_officialSalary, m_officialSalaryBox));
    salaryLayout->addWidget(hrNote(u"Та, что уходит в бухгалтерию. При приёме через заявку её заполняет "
                                   u"согласующий; здесь можно поправить."_s,
                                   m_officialSalaryBox));
    block->addUnderRate(m_officialSalaryBox);
    block->addUnderRate(hrNote(u"Здесь задаются только условия оплаты. Отработанные часы и расчёт к выплате "
                               u"появятся в отдельном блоке расчёта зарплаты."_s,
                               block));
    block->setVisible(m_canSeePay);
    return block;
}

// Brings everything derived into line with the fields, m_error and the state of the save. It sends
// nothing and changes no field of the record, so it can be called after any change, as often as
// needed.
void HrEmployeeDialog::refresh()
{
    const bool casual = m_schedule.trimmed() == kCasual;
    m_scheduleNote->setText(
        casual
            ? u"Приходящий получает только за отработанные часы. Нормы месяца у него нет, производственный "
              u"календарь и план выходов ему не нужны, отпуск не начисляется, а из надбавок остаётся одна "
              u"командировка ×1,5. Оплата только почасовая."_s
            : u"По графику берётся норма часов: у пятидневки — из производственного календаря, у сменного "
              u"3/3 — из плана выходов."_s);
    const bool official = m_official->isChecked();
    m_officialDateBox->setVisible(official);
    m_payMode->setCasual(casual);
    m_casualPayNote->setVisible(casual);
    m_rate->showFor(m_payMode->value());
    // The official salary is visible under the same condition under which body() sends it; with
    // the tick off, zero goes instead.
    m_officialSalaryBox->setVisible(official);

    // The name on the record belongs to the chief's position that was saved. It is shown only
    // while the chosen position is still that one; after another is picked the old name would be
    // wrong, so the general text appears.
    const QString chief = m_chiefChoice->chiefPosition().trimmed();
    if (chief.isEmpty()) {
        m_chiefHint->setText(u"Привязка идёт к должности, а не к человеку: сменится начальник — подчинённых "
                             u"переделывать не придётся."_s);
    } else if (m_employee && m_employee->chiefPosition.trimmed() == chief &&
               !m_employee->chiefName.trimmed().isEmpty()) {
        m_chiefHint->setText(u"Сейчас эту должность занимает: "_s + m_employee->chiefName.trimmed());
    } else {
        m_chiefHint->setText(
            u"Сейчас на карточке будет показана только должность. ФИО появится само, как только "
            u"человека на неё оформят."_s);
    }

    m_errorLabel->setText(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());
    // `busy` also covers the namesake check, when no addition is on its way yet. That is why the
    // button is disabled in both cases but is passed as under way only once the check is over.
    const bool busy = saving();
    m_saveButton->setText(busy ? u"Сохраняю…"_s : u"Сохранить"_s);
    showUnderWay(m_saveButton, busy && !m_namesakeCheck, !busy);
    // A check of an unanswered save may wait as long as the server is away: the form may be left meanwhile.
    m_cancel->setEnabled(!busy || checking());
}

// The text is kept in m_error because refresh() rewrites the label each time, and a text set on
// the label alone would be lost at the next change of a field. An empty string clears the error.
// Scrolling comes after refresh(), which is what makes the label visible.
void HrEmployeeDialog::setError(const QString &error)
{
    m_error = error;
    refresh();
    if (!error.isEmpty())
        bringIntoView(m_errorLabel);
}

QCoro::Task<> HrEmployeeDialog::loadPositions()
{
    // The pointer turns null if the dialog is destroyed during the wait. It has to be tested
    // before isVisible(), which already reads the object; the same pair of checks follows the
    // other waits in this class.
    QPointer self(this);
    const Api::Result<QStringList> positions = co_await hrPositionNames();
    if (!self || !isVisible())
        co_return;
    // A failed read offers no positions but the record's own, and says so with «Повторить».
    if (m_choicesFailed->take(positions, [this] { loadPositions(); }))
        m_chiefChoice->setPositions(*positions);
}

// When the list arrives, the value the field holds at that moment is passed along with it, so a
// department picked during the wait is not replaced by the record's.
QCoro::Task<> HrEmployeeDialog::loadDepts()
{
    QPointer self(this);
    const Api::Result<QList<HrDept>> depts = co_await HrApi::depts(m_actorEmail);
    if (!self || !isVisible())
        co_return;
    // A failed read is never an empty dictionary: the record's own department stays the one offered, and the
    // line under the field says the failure with «Повторить».
    if (m_choicesFailed->take(depts, [this] { loadDepts(); }))
        m_dept->setChoices(namesOf(*depts), m_dept->value());
}

// Collects what goes to the server for both an addition and an edit. Plain fields go even when
// empty, so clearing the phone sends an empty phone. The money and day figures go through
// addFigure(), which may leave a key out.
Api::JsonBody HrEmployeeDialog::body() const
{
    const bool official = m_official->isChecked();
    const QString mode = m_payMode->value();
    Api::JsonBody body;
    body.add(u"fio"_s, m_fio->text().trimmed())
        .add(u"birthDate"_s, m_birth->value())
        .add(u"position"_s, m_position->value())
        .add(u"razryad"_s, m_razryad->text().trimmed())
        .add(u"phone"_s, m_phone->text().trimmed())
        .add(u"hireDate"_s, m_hire->value())
        .add(u"userEmail"_s, m_userEmail->text().trimmed())
        .add(u"note"_s, m_note->toPlainText().trimmed());
    // Without the pay right the pay keys stay out: the server keeps what it has.
    const auto stored = [this](Api::Read<double> HrEmployee::*field) {
        // A new person has no stored figure, so the pointer is null. For an edit it points into
        // m_employee and is used only during this call.
        return m_employee ? &((*m_employee).*field) : nullptr;
    };
    if (m_canSeePay) {
        body.add(u"payMode"_s, mode);
        // With no pay mode the rate goes as zero whatever its field still holds: 500 typed before
        // the mode was cleared is not sent.
        if (mode.isEmpty())
            body.add(u"rate"_s, QJsonValue(0));
        else
            addFigure(body, u"rate"_s, m_rate->edit()->text(), stored(&HrEmployee::rate));
        // Unticking the official hiring clears what belongs to it: the salary goes as zero here
        // and the date as an empty string below, even if both fields are still filled while
        // hidden.
        if (official)
            addFigure(body, u"officialSalary"_s, m_officialSalary->text(),
                      stored(&HrEmployee::officialSalary));
        else
            body.add(u"officialSalary"_s, QJsonValue(0));
    }
    body.add(u"chiefPosition"_s, m_chiefChoice->chiefPosition()).add(u"schedule"_s, m_schedule);
    addFigure(body, u"vacationStart"_s, m_vacationStart->text(), stored(&HrEmployee::vacationStart));
    addFigure(body, u"debtStart"_s, m_debtStart->text(), stored(&HrEmployee::debtStart));
    body.add(u"officialDate"_s, official ? m_officialDate->value() : QString())
        .add(u"official"_s, official)
        .add(u"dept"_s, m_dept->value());
    return body;
}

// An edit is known by the person's id, so two dialogs open on person 42 share the key "42" and see
// each other's save. An addition has no id yet: its key is m_added, which stays empty until
// addNew() is about to send.
Api::ActionKey HrEmployeeDialog::saveKey() const
{
    return m_employee ? Api::ActionKey{u"hr.employee.update"_s, QString::number(m_employee->id)} : m_added;
}

// The flag covers the stretches of an addition in which nothing has been sent: the reading of
// namesakes and the question to the user. The test for an empty action keeps a new form that was
// never sent from looking up a blank key.
bool HrEmployeeDialog::saving() const
{
    const Api::ActionKey key = saveKey();
    return m_namesakeCheck || (!key.action.isEmpty() && Api::Flights::instance().underWay(key));
}

// A narrower state than saving(): the save got no answer and its outcome is being looked up.
// refresh() and reject() let the user leave the form in this state.
bool HrEmployeeDialog::checking() const
{
    const Api::ActionKey key = saveKey();
    return !key.action.isEmpty() && Api::Flights::instance().checking(key);
}

// The checks that need no server come first, then the fields are collected, then the edit or the
// addition is sent. The form closes only on a confirmed success; a failure puts its words on the
// form and leaves the input as typed. The first line stops a second click from starting another
// save.
QCoro::Task<> HrEmployeeDialog::save()
{
    if (saving())
        co_return;
    const QString schedule = m_schedule;
    // A new form starts with an empty schedule, so this check also makes the user choose one.
    if (schedule != u"5/2" && schedule != u"3/3" && schedule != kCasual) {
        setError(HrApi::errorText(u"bad_schedule"_s));
        co_return;
    }
    if (m_official->isChecked() && m_officialDate->value().trimmed().isEmpty()) {
        setError(HrApi::errorText(u"bad_official_date"_s));
        co_return;
    }
    setError({});
    QPointer self(this);
    // The fields are collected once, before the first wait, so the repeat after the namesake
    // question sends the same set the first attempt did.
    const Api::JsonBody fields = body();
    Api::Result<> answer;
    if (m_employee) {
        // Built outside the coroutine's awaited call: GCC 12 destroys braced temporaries there twice.
        const Api::ActionKey key = saveKey();
        std::optional<Api::Flight> flight = co_await takeFlight(this, key);
        if (!self)
            co_return;
        // No flight means that this save may not go out. The message appears only if another save
        // of the same person is still on its way; otherwise the attempt ends without words.
        if (!flight) {
            if (Api::Flights::instance().underWay(key))
                setError(QString::fromUtf8(Api::kActionUnderWay));
            co_return;
        }
        refresh();
        answer = co_await HrApi::update(*flight, m_actorEmail, m_employee->id, fields);
        // A refusal is a definite answer and falls through to the error below. With any other
        // failure the server may have made the edit, so the flight is handed over to settleEdit()
        // to find out, and this coroutine stops using it.
        if (!answer && !answer.error().refused() && self && isVisible()) {
            co_await settleEdit(std::move(*flight), fields, answer.error());
            co_return;
        }
    } else {
        std::optional<HrEmployee> namesake;
        // The first attempt goes without `force`, which lets the server object to a name already
        // on the staff.
        answer = co_await addNew(fields, false, namesake);
        if (!self || !isVisible())
            co_return;
        // A success that carries a namesake means that nobody was added yet. Taking it for a plain
        // success would close the form with the person missing.
        if (answer && namesake) {
            // No request is out while the question is open, so this flag alone keeps saving() true
            // and a second save from starting.
            m_namesakeCheck = true;
            const bool again = co_await askDuplicate(*namesake);
            if (!self || !isVisible())
                co_return;
            m_namesakeCheck = false;
            if (!again) {
                refresh();
                co_return;
            }
            // The user has confirmed a different person, so this attempt is forced and its result
            // is final: a failure goes to the form and no second question follows.
            answer = co_await addNew(fields, true, namesake);
        }
    }
    if (!self || !isVisible())
        co_return;
    if (answer) {
        accept();
        co_return;
    }
    setError(answer.error().words);
}

// The staff is read before the person is added: one added without an answer is a namesake not there before,
// whether the name was new or a namesake's was confirmed.
QCoro::Task<Api::Result<>> HrEmployeeDialog::addNew(Api::JsonBody fields, bool force,
                                                    std::optional<HrEmployee> &namesake)
{
    QPointer self(this);
    const QString actor = m_actorEmail;
    const QString fio = m_fio->text().trimmed();
    // The name is lower-cased, so "Иванов Иван" and "иванов иван" with one birth date are the same
    // addition and cannot be on their way together. With different birth dates the keys differ and
    // neither blocks the other.
    const Api::ActionKey key{u"hr.employee.add"_s, fio.toLower() + u'|' + m_birth->value()};
    if (Api::Flights::instance().underWay(key)) {
        setError(QString::fromUtf8(Api::kActionUnderWay));
        co_return Api::fail(Api::Failure{Api::FailureKind::Refused, QString::fromUtf8(Api::kActionUnderWay)});
    }
    // There is no flight during this read, so the flag is what blocks the button and the closing
    // of the form. It is dropped just before the send, when m_added gives saveKey() a key to look
    // up.
    m_namesakeCheck = true;
    refresh();
    const Api::Result<QSet<qint64>> before = co_await HrApi::namesakeIds(actor, fio);
    if (!self)
        co_return Api::fail(Api::Failure{});
    m_namesakeCheck = false;
    m_added = key;
    // The result type of an action has no room for a person, so the namesake leaves through the
    // reference. It points at a local of save(), which is suspended on this call and so keeps it
    // alive.
    const ActionSend send = [actor, fields, force,
                             &namesake](Api::Flight &flight) -> QCoro::Task<Api::Result<>> {
        const Api::Result<HrAdded> added = co_await HrApi::add(flight, actor, fields, force);
        if (added)
            namesake = added->namesake;
        co_return added.map([](const HrAdded &) {});
    };
    // If the ids were {7} before and a later read gives {7, 31}, then 31 is the person just added.
    // When the first read failed there is nothing to compare with, so an empty look is passed and
    // an unanswered addition cannot be recognised this way.
    const Api::DoneLook look = before ? HrApi::namesakeAddedLook(actor, fio, *before) : Api::DoneLook{};
    // The words may arrive after the dialog is gone, hence the test of the pointer before the
    // call.
    const ActionTold told = [self](const QString &words) {
        if (self)
            self->setError(words);
    };
    co_return co_await runAction(this, key, send, look, told);
}

// The save stays under way while the card is read again: an edit the server made without answering closes
// the form as saved; only one the card does not carry is offered again.
QCoro::Task<> HrEmployeeDialog::settleEdit(Api::Flight flight, Api::JsonBody fields, Api::Failure failure)
{
    QPointer self(this);
    const ActionTold told = [this](const QString &words) { setError(words); };
    // The body is turned back into an object so that the card read again can be compared with the
    // values that were sent.
    const QJsonObject sent = Api::parseObject(fields.toJson()).value_or(QJsonObject{});
    const Api::DoneLook look = HrApi::carriesLook(m_actorEmail, m_employee->id, sent);
    const Api::Result<> answer = Api::fail(failure);
    const Api::Result<> ran = co_await settleAction(this, flight, answer, look, told);
    // Nothing more is done for a form already closed, or for a failure that has nothing to say to
    // the user.
    if (!self || !isVisible() || (!ran && !saysSomething(ran)))
        co_return;
    if (ran) {
        accept();
        co_return;
    }
    setError(ran.error().words);
}

// Position and birth date are added only when the record has them, so the sentence has no empty
// places between commas. True means that the user confirmed a different person, and save() then
// sends the addition again with `force`.
QCoro::Task<bool> HrEmployeeDialog::askDuplicate(HrEmployee other)
{
    QString text = u"В списке уже числится "_s + other.fio;
    if (!other.position.isEmpty())
        text += u", "_s + other.position;
    if (!other.birthDate.isEmpty())
        text += u", "_s + HrEmployee::showDate(other.birthDate);
    text += u".\n\nЭто другой человек — полный тёзка?"_s;
    co_return co_await askQuestion(this, u"Такой сотрудник уже есть"_s, text, u"Да, это другой человек"_s);
}

// The namesake check also holds the form open, since saving() is true then and checking() is not.
// Once an unanswered save is only being looked up, closing is allowed, in step with the "Отмена"
// button that refresh() enables. accept() does not pass through here, so a successful save closes
// the form regardless.
void HrEmployeeDialog::reject()
{
    // Escape and "Отмена" wait while a save is on its way.
    if (saving() && !checking())
        return;
    QDialog::reject();
}
