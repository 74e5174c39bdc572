/*
 * Builds the form for a new or corrected hiring request, fills it and sends it. The constructor
 * creates the widgets, copies in the request's values and refreshes once; the positions and
 * departments are read later, on the first show. refresh() redraws whatever depends on the
 * schedule, the pay mode, the message and isBusy(), so code that changes one of these calls it
 * afterwards. save() checks the schedule, takes the body from the widgets and hands it to the base
 * dialog's send() under the key from shownKey(). A refusal is shown through showRefusal(), and the
 * typed values stay in the fields.
 */
#include "hr/hr_hire_dialog.h"

#include "core/ui/bring_into_view.h"
#include "core/ui/choices_failed_line.h"
#include "core/ui/dialog_text_button.h"
#include "core/ui/first_show.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "core/ui/under_way.h"
#include "hr/hire_api.h"
#include "hr/hr_api.h"
#include "hr/hr_form_fields.h"
#include "hr/hr_staff_api.h"
#include "shared/money.h"

#include <QCheckBox>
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

// Both a label and data: the schedule control returns this very text, and body() sends it as the
// schedule. Rewording it breaks the comparisons in build(), refresh() and save().
const auto kCasual = u"Приходящий"_s;
constexpr int kWidth = 600;

QLineEdit *input(const QString &name, const QString &hint, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    return edit;
}

} // namespace

// A new request has its pay shown whatever seesPay says; the flag counts only for a correction.
// m_seesPay tests the member m_request, so m_request must stay declared before it in the class.
HrHireDialog::HrHireDialog(const QString &actor, std::optional<HireRequest> request, bool seesPay,
                           QWidget *parent)
    : HrRequestDialog(parent), m_actor(actor), m_request(std::move(request)), m_seesPay(!m_request || seesPay)
{
    setObjectName(u"hireDialog"_s);
    setModal(true);
    setWindowTitle(m_request ? u"Правка заявки"_s : u"Принять сотрудника на работу"_s);
    // Needs the window title and m_seesPay already set: the heading repeats the title, and the pay
    // block takes its visibility from the flag.
    build();
    // A default request stands in for a missing one, so the same lines fill the form in both
    // cases.
    const HireRequest r = m_request.value_or(HireRequest{});
    m_fio->setText(r.fio);
    m_razryad->setText(r.razryad);
    m_phone->setText(r.phone);
    // No department list has been read at this point, so the request's own department goes in
    // alone; load() brings the choices.
    m_dept->setChoicesUnread(r.dept);
    m_birth->setValue(r.birthDate);
    m_hire->setValue(r.hireDate);
    m_schedule->setValue(r.schedule);
    m_chiefChoice->setValues(r.position, r.chiefPosition);
    m_official->setChecked(r.official);
    m_note->setPlainText(r.note);
    if (m_seesPay) {
        m_payMode->setValue(r.payMode);
        // A zero rate leaves the field empty, and so does one that could not be read; only the
        // second gets the note below.
        if (r.rate && *r.rate > 0)
            m_rate->edit()->setText(moneyToWire(moneyFull(*r.rate)));
    }
    if (m_request && m_seesPay && !m_request->rate) {
        QLabel *note =
            hrNote(u"Не удалось прочитать ставку. Пока поле пустое, на сервере останется её прежнее "
                   u"значение."_s,
                   this);
        note->setObjectName(u"unreadNote"_s);
        setTextColor(note, Theme::kAmber);
        // Index 0 is the heading, so the note lands between it and the scrolling form and stays in
        // sight while the fields scroll.
        static_cast<QVBoxLayout *>(layout())->insertWidget(1, note);
    }
    refresh();
    onFirstShow(this, [this] { load(); });
}

void HrHireDialog::build()
{
    // Three parts from top to bottom: the heading, the scrolling form, the buttons. The local
    // named body below hides the body() method within this function.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(22, 20, 16, 12);
    outer->setSpacing(12);
    outer->addWidget(hrDialogTitle(windowTitle(), this));
    HrScrollForm body(this, true);
    QWidget *form = body.form;
    QVBoxLayout *column = body.column;

    m_fio = input(u"fio"_s, u"Иванов Иван Иванович"_s, form);
    column->addWidget(hrCaptioned(u"Фамилия, имя, отчество *"_s, m_fio, form));

    m_position = new HrDictCombo(
        {.hint = u"Выберите должность"_s, .emptyHint = u"Справочник должностей пуст"_s}, form);
    m_position->setObjectName(u"position"_s);
    m_razryad = input(u"razryad"_s, u"например, 4"_s, form);
    auto *row2 = new QHBoxLayout;
    row2->addWidget(hrCaptioned(u"Должность"_s, m_position, form), 3);
    row2->addWidget(hrCaptioned(u"Разряд"_s, m_razryad, form), 2);
    column->addLayout(row2);

    m_dept = new HrDictCombo({.hint = u"Выберите участок"_s,
                              .emptyHint = u"Справочник «Заказчики» пуст — заведите участки в Настройках"_s},
                             form);
    m_dept->setObjectName(u"dept"_s);
    column->addWidget(hrCaptioned(u"Участок *"_s, m_dept, form));
    // One line serves both dictionaries, since load() reports a failure of either here.
    m_choicesFailed = new ChoicesFailedLine(form);
    column->addWidget(m_choicesFailed);

    m_schedule = new HrScheduleChips(form);
    m_schedule->setObjectName(u"schedule"_s);
    connect(m_schedule, &HrScheduleChips::chosen, this, [this](const QString &schedule) {
        // Casual work is paid by the hour, so a "calendar" mode is changed before refresh() tells
        // the mode buttons about the schedule. Other modes stay as they are, and going back to
        // "5/2" does not bring "calendar" back.
        if (schedule == kCasual && m_payMode->value() == u"calendar")
            m_payMode->setValue(u"hour"_s);
        refresh();
    });
    column->addWidget(hrCaptioned(u"График работы *"_s, m_schedule, form));
    m_casualNote =
        hrNote(u"Приходящий получает только за отработанные часы: нормы месяца у него нет, отпуск не "
               u"начисляется, оплата только почасовая."_s,
               form);
    column->addWidget(m_casualNote);

    // Read once for both limits: a birth date may not be later than today, a hiring date not later
    // than 365 days ahead.
    const QDate today = QDate::currentDate();
    m_birth = new HrDateField(u"Дата рождения"_s, QDate(1940, 1, 1), today, form);
    m_birth->setObjectName(u"birthDate"_s);
    m_phone = input(u"phone"_s, u"+7 ..."_s, form);
    auto *row5 = new QHBoxLayout;
    row5->addWidget(hrCaptioned(u"Дата рождения"_s, m_birth, form), 1);
    row5->addWidget(hrCaptioned(u"Телефон"_s, m_phone, form), 1);
    column->addLayout(row5);

    m_hire = new HrDateField(u"Дата приёма *"_s, QDate(1990, 1, 1), today.addDays(365), form);
    m_hire->setObjectName(u"hireDate"_s);
    column->addWidget(hrCaptioned(u"Дата приёма *"_s, m_hire, form));

    HrDictCombo *chief = hrChiefCombo(form);
    // Ties the position to the chief's position: from here on both are filled through this object,
    // with setValues() and setPositions().
    m_chiefChoice = new HrChiefChoice(m_position, chief);
    connect(m_position, &HrDictCombo::valueChosen, this, [this] { refresh(); });
    column->addWidget(hrCaptioned(u"Должность непосредственного руководителя"_s, chief, form));

    m_official = new QCheckBox(u"Требуется официальное трудоустройство"_s, form);
    m_official->setObjectName(u"official"_s);
    connect(m_official, &QCheckBox::toggled, this, [this] { refresh(); });
    column->addWidget(m_official);

    auto *payBlock = new HrPayBlock(form);
    m_payMode = payBlock->mode();
    m_rate = payBlock->rate();
    connect(m_payMode, &HrPayModeButtons::changed, this, [this] { refresh(); });
    // Hidden but still created when pay may not be seen, because refresh() uses m_payMode and
    // m_rate without a null check.
    payBlock->setVisible(m_seesPay);
    column->addWidget(payBlock);

    m_note = hrNoteEdit(4, form);
    column->addWidget(hrCaptioned(u"Примечание"_s, m_note, form));

    m_messageLabel = body.finish(u"message"_s);
    outer->addWidget(body.scroll, 1);

    const DialogButtons buttons = addDialogButtons(this, outer, QString(), u"save"_s);
    m_cancel = buttons.cancel;
    m_save = buttons.action;
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    resize(kWidth, 720);
    // Only the width is fixed; the height of 720 is a starting size the user can change.
    setFixedWidth(kWidth);
    // Comes last, when the buttons and the label that refresh() touches exist.
    followRequests();
}

void HrHireDialog::refresh()
{
    const bool casual = m_schedule->value() == kCasual;
    m_casualNote->setVisible(casual);
    // The casual state is set first, so the rate field is shown for the mode that holds after it.
    m_payMode->setCasual(casual);
    m_rate->showFor(m_payMode->value());
    // The accent frame of a ticked box marks the request that goes through 1С.
    m_official->setStyleSheet(u"QCheckBox { border: 1px solid %1; border-radius: 6px; padding: 8px; }"_s.arg(
        Theme::css(m_official->isChecked() ? Theme::kAccent : Theme::kBorder)));
    m_messageLabel->setText(m_message);
    m_messageLabel->setVisible(!m_message.isEmpty());
    if (m_request)
        m_save->setText(isBusy() ? u"Отправляю…"_s : u"Сохранить"_s);
    else
        m_save->setText(isBusy() ? u"Отправляю…"_s : u"Отправить на согласование"_s);
    showUnderWay(m_save, isBusy());
    m_cancel->setEnabled(!isBusy());
}

// Asks for the two dictionaries one after the other, the second even if the first failed, and
// fills the fields only when both were read. The dialog may be closed during either wait, hence a
// check after each.
QCoro::Task<> HrHireDialog::load()
{
    QPointer self(this);
    const Api::Result<QStringList> positions = co_await hrPositionNames();
    if (!self)
        co_return;
    const Api::Result<QList<HrDept>> depts = co_await HrApi::depts(m_actor);
    if (!self)
        co_return;
    // A failed read is never an empty dictionary: the request's own values stay the ones offered, and the
    // line under the fields says the failure with «Повторить», which reads both again.
    if (!positions || !depts) {
        // If both reads failed, the words are those of the department failure.
        m_choicesFailed->failed(!depts ? depts.error() : positions.error(), [this] { load(); });
        co_return;
    }
    QStringList deptNames;
    for (const HrDept &dept : *depts)
        deptNames << dept.name;
    m_chiefChoice->setPositions(*positions);
    // The value is taken now, not before the waits, so a department chosen while the lists were
    // loading is kept.
    m_dept->setChoices(deptNames, m_dept->value());
}

Api::JsonBody HrHireDialog::body() const
{
    Api::JsonBody body;
    body.add(u"fio"_s, m_fio->text().trimmed())
        .add(u"position"_s, m_position->value())
        .add(u"razryad"_s, m_razryad->text().trimmed())
        .add(u"phone"_s, m_phone->text().trimmed())
        .add(u"birthDate"_s, m_birth->value())
        .add(u"hireDate"_s, m_hire->value());
    // Without the right to see pay, neither key is in the body, so an author's correction carries
    // no pay at all.
    if (m_seesPay) {
        const QString mode = m_payMode->value();
        body.add(u"payMode"_s, mode);
        // With no pay mode the rate goes as 0, whatever the field holds. Otherwise amountToSend()
        // decides from the text and the rate last read, with a null pointer for a new request;
        // when it returns nothing, the key is left out.
        const std::optional<QJsonValue> rate =
            mode.isEmpty() ? std::optional(QJsonValue(0))
                           : amountToSend(m_rate->edit()->text(), m_request ? &m_request->rate : nullptr);
        if (rate)
            body.add(u"rate"_s, *rate);
    }
    body.add(u"official"_s, m_official->isChecked())
        .add(u"chiefPosition"_s, m_chiefChoice->chiefPosition())
        .add(u"schedule"_s, m_schedule->value())
        .add(u"dept"_s, m_dept->value())
        .add(u"note"_s, m_note->toPlainText().trimmed());
    return body;
}

QCoro::Task<> HrHireDialog::save()
{
    // A second click while a request is out must not send it again.
    if (isBusy())
        co_return;
    const QString schedule = m_schedule->value();
    // An unchosen schedule ends here too. Nothing is sent, and the department is marked here as
    // well because this path returns before the marking below.
    if (schedule != u"5/2" && schedule != u"3/3" && schedule != kCasual) {
        m_dept->setRedWhenEmpty(true);
        showRefusal(HireApi::errorText(u"bad_schedule"_s));
        co_return;
    }
    // The previous refusal goes away before the new attempt, so it is not read as the answer to
    // it.
    m_message.clear();
    // From the first try on, an empty department is marked as missing.
    m_dept->setRedWhenEmpty(true);
    refresh();
    // The body, name and date are read before the wait, so the look and the request describe the
    // same values even if the fields change meanwhile.
    const Api::JsonBody fields = body();
    const QString fio = m_fio->text().trimmed();
    const QString hireDate = m_hire->value();
    // A correction keeps the request's own kind; only a new one is "hire".
    const QString kind = m_request ? m_request->kind : u"hire"_s;
    Api::DoneLook look = HireApi::listedLook(m_actor, kind, fio, u"hireDate"_s, hireDate);
    if (m_request) {
        const qint64 id = m_request->id;
        const Request update = [this, id, fields](Api::Flight &flight) {
            return HireApi::update(flight, m_actor, id, fields);
        };
        // Named before the await: GCC 12 destroys the temporaries of an awaited call twice.
        Api::ActionKey key = shownKey();
        co_await send(std::move(key), update, std::move(look));
    } else {
        // A new request is told apart by the person and the day of hiring.
        const Request create = [this, fields](Api::Flight &flight) {
            return HireApi::create(flight, m_actor, fields);
        };
        Api::ActionKey key = shownKey();
        co_await send(std::move(key), create, std::move(look));
    }
}

// A new request is told apart by the person and the day of hiring.
Api::ActionKey HrHireDialog::shownKey() const
{
    // A correction is known by its id, so retyping the name leaves its key unchanged. For a new
    // request, a different name or date gives a different key; the line break keeps the two parts
    // from running together.
    if (m_request)
        return {u"hr.hire.update"_s, QString::number(m_request->id)};
    return {u"hr.hire.create"_s, m_fio->text().trimmed() + u'\n' + m_hire->value()};
}

// The text must be set and refreshed first: until then the label may be hidden, with nothing to
// scroll to.
void HrHireDialog::showRefusal(const QString &text)
{
    m_message = text;
    refresh();
    bringIntoView(m_messageLabel);
}
