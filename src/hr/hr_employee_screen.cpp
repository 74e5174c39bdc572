/*
 * Shows one employee's card and starts what an editor may do with that person. A load asks the
 * server for the card and, if it is still the latest one, copies it into the screen's fields;
 * refresh() then sets the title, the icons and a newly built body from those fields. Every action
 * first makes sure no other about the same person is out, puts its question if it has one, and
 * sends; success leads to a reload, or for a deletion to leaving the screen. The screen can be
 * closed during any wait, so the coroutines hold a QPointer and test it before they touch members
 * again.
 */
#include "hr/hr_employee_screen.h"

#include "core/net/action.h"
#include "core/session/app_session.h"
#include "core/ui/confirm_delete.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/navigator.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_message.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/under_way.h"
#include "hr/hire_api.h"
#include "hr/hr_api.h"
#include "hr/hr_card_body.h"
#include "hr/hr_card_parts.h"
#include "hr/hr_employee_dialog.h"
#include "hr/hr_oform_dialog.h"
#include "hr/hr_screen_kit.h"
#include "shared/money.h"
#include "shared/q_date_picker.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString orDash(const QString &text)
{
    return text.isEmpty() ? u"—"_s : text;
}

// Adds the lines top to bottom in the order they are read on the card. Fields that staff would
// look for get a dash or a sentence when empty, while the grade and the note are left out
// altogether.
void personalLines(QFrame *panel, const HrEmployee &e)
{
    hrCardLine(panel, u"Табельный номер"_s, orDash(e.tabNum));
    hrCardLine(panel, u"Должность"_s, orDash(e.position));
    // A department made of spaces alone counts as not set; any other text is shown as it is
    // stored, spaces included.
    hrCardLine(panel, u"Участок"_s, e.dept.trimmed().isEmpty() ? u"не задан"_s : e.dept);
    hrCardLine(panel, u"График работы"_s, e.scheduleShown());
    if (!e.razryad.isEmpty())
        hrCardLine(panel, u"Разряд"_s, e.razryad);
    // A negative age stands for a birth date that gives none, and then a dash replaces both the
    // date and the years.
    const int age = e.age(QDate::currentDate());
    hrCardLine(panel, u"Дата рождения"_s,
               age < 0 ? u"—"_s
                       : HrEmployee::showDate(e.birthDate) + u"   ("_s + QString::number(age) + u" лет)"_s);
    hrCardLine(panel, u"Дата приёма"_s, HrEmployee::showDate(e.hireDate));
    hrCardLine(panel, u"Телефон"_s, orDash(e.phone));
    hrCardLine(panel, u"Непосредственный руководитель"_s,
               HrEmployee::showChief(e.chiefPosition, e.chiefName));
    if (e.chiefVacant())
        hrCardLine(panel, {}, u"Должность руководителя сейчас никем не занята"_s);

    const bool casual = e.isCasual();
    // The order of the cases matters. A casual worker is told that no vacation is due even when a
    // hire date is present, and the missing hire date is named only for the others. The balance is
    // shown only when neither case holds.
    QString vacation = u"нельзя посчитать — не указана дата приёма"_s;
    if (casual)
        vacation = u"не положен — график «Приходящий»"_s;
    else if (!e.hireDate.isEmpty())
        vacation = HrEmployee::showDays(e.vacationLeft) + u" дн."_s;
    hrCardLine(panel, u"Остаток отпуска"_s, vacation);
    if (casual) {
        hrCardLine(panel, {},
                   u"Такому сотруднику отпуск не начисляется, отметку «О» и компенсацию отпуска в табеле ему "
                   u"поставить нельзя."_s);
    } else if (!e.hireDate.isEmpty()) {
        // Spells out the parts behind the balance above. Nothing is added up here: the total and
        // its parts are separate fields of the record, so a change to one of them does not correct
        // the other.
        hrCardLine(panel, {},
                   u"начальный остаток "_s + HrEmployee::showDays(e.vacationStart) + u" + накоплено "_s +
                       HrEmployee::showDays(e.vacationEarned) + u" за "_s +
                       QString::number(e.vacationMonths) + u" мес. − отгуляно "_s +
                       HrEmployee::showDays(e.vacationUsed));
        // The balance may be missing, so it is tested before it is read. A missing balance or one
        // of exactly 0 gets no remark; -2 does.
        if (e.vacationLeft && *e.vacationLeft < 0)
            hrCardLine(panel, {}, u"Отпуск взят авансом — человек отгулял больше, чем накопил."_s);
    }
    // A missing figure still gets its line, so that it is not taken for a zero debt, which gets
    // none. Otherwise the sign picks the label and the amount is shown without it: 1500 is owed by
    // the employer, -1500 is shown as 1500 owed by the employee.
    if (!e.debtStart)
        hrCardLine(panel, u"Долг при приёме"_s, rubFull(e.debtStart));
    else if (*e.debtStart != 0)
        hrCardLine(
            panel,
            *e.debtStart > 0 ? u"Долг предприятия перед сотрудником"_s
                             : u"Долг сотрудника перед предприятием"_s,
            moneyFull(std::abs(*e.debtStart)) +
                u" ₽  ·  учитывается один раз, в расчёте за месяц приёма"_s);
    hrCardLine(panel, u"Официальное трудоустройство"_s, e.official ? u"да"_s : u"нет"_s);
    // The official flag decides before the date does: without it the line says so even if a date
    // is stored, and with it a missing date becomes a dash.
    hrCardLine(panel, u"Дата официального приёма"_s,
               e.official ? (e.officialDate.isEmpty() ? u"—"_s : HrEmployee::showDate(e.officialDate))
                          : u"—   не трудоустроен официально"_s);
    hrCardLine(panel, u"Учётная запись"_s,
               e.userEmail.isEmpty() ? u"нет — в приложение не заходит"_s : e.userEmail);
    if (!e.note.isEmpty())
        hrCardLine(panel, u"Примечание"_s, e.note);
}

// Builds the pay panel without asking whether the reader may see it. That check belongs to the
// caller, and buildBody() makes it through m_canSeePay.
QWidget *payBlock(const HrEmployee &e, QWidget *parent)
{
    QFrame *panel = hrCardPanel(u"Оплата труда"_s, parent);
    panel->setObjectName(u"payBlock"_s);
    if (e.payMode.isEmpty()) {
        hrCardNote(panel, u"Способ оплаты не задан."_s, Theme::kAmber);
    } else {
        // Only "hour" reads as hourly pay; any other mode that is not empty is shown as a monthly
        // salary. The same flag names the rate on the next line, so the two labels cannot
        // disagree.
        const bool hourly = e.payMode == u"hour";
        hrCardLine(panel, u"Способ"_s, hourly ? u"Почасово"_s : u"Оклад"_s);
        hrCardLine(panel, hourly ? u"Ставка за час"_s : u"Оклад за месяц"_s, rubFull(e.rate));
    }
    // A missing official salary goes to rubFull like a positive one, while zero or less becomes a
    // dash. The condition groups as (missing or above zero), then the choice between the two
    // texts.
    if (e.official)
        hrCardLine(panel, u"Официальная заработная плата"_s,
                   !e.officialSalary || *e.officialSalary > 0 ? rubFull(e.officialSalary) : u"—"_s);
    hrCardNote(panel,
               u"Начисления, отработанные часы и расчёт к выплате — в отдельном блоке расчёта зарплаты. "
               u"Здесь только условия оплаты."_s);
    return panel;
}

// What the card starts about its person, and the saves of the person's form: one out holds every other.
const QStringList kPersonActions{u"hr.employee.update"_s, u"hr.employee.fire"_s, u"hr.employee.restore"_s,
                                 u"hr.employee.delete"_s, u"hr.hire.oform-create"_s};

} // namespace

// The title bar, the five buttons and the body must all exist before the first refresh(), which
// uses them without checking for null.
HrEmployeeScreen::HrEmployeeScreen(const QString &actorEmail, qint64 employeeId, QWidget *parent)
    : QWidget(parent), actorEmail(actorEmail), employeeId(employeeId)
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_title = new ScreenTitleBar(u"Сотрудник"_s, this, {.bell = true, .elide = true});
    // Makes one title button, names it, connects it and adds it to the bar. Buttons are added in
    // the order of the calls below.
    const auto action = [this](HrIcon icon, const QColor &color, const QString &tip, const QString &name,
                               auto slot) {
        auto *button = hrTitleAction(icon, color, tip, m_title);
        button->setObjectName(name);
        connect(button, &QToolButton::clicked, this, slot);
        m_title->addControl(button);
        return button;
    };
    m_edit = action(HrIcon::Pencil, Theme::kText, u"Править карточку"_s, u"edit"_s, [this] { edit(); });
    m_oform = action(HrIcon::DocumentTick, Theme::kText, u"Официальное трудоустройство"_s, u"oform"_s,
                     [this] { oform(); });
    m_restore = action(HrIcon::Undo, Theme::kText, u"Вернуть в строй"_s, u"restore"_s, [this] { restore(); });
    m_fire = action(HrIcon::PersonRemove, Theme::kText, u"Уволить"_s, u"fire"_s, [this] { fire(); });
    m_delete = action(HrIcon::Bin, Theme::kAccent, u"Удалить насовсем"_s, u"delete"_s, [this] { remove(); });
    layout->addWidget(m_title);

    m_body = new HrCardBody(this);
    // load() does not touch the body until its answer is in, so the loading state is set here;
    // otherwise the failure would stay on screen during the new attempt.
    connect(m_body, &LoadStatePage::retryRequested, this, [this] {
        m_body->showLoading();
        load();
    });
    layout->addWidget(m_body, 1);
    // The filter is the same test as in actionOut(). The two have to stay alike: an action known
    // to one alone would either hold the icons without their being redrawn or redraw them for
    // nothing.
    followFlights(
        this,
        [this](const Api::ActionKey &key) {
            return key.record == QString::number(this->employeeId) && kPersonActions.contains(key.action);
        },
        [this] { refresh(); });
    // With nothing read yet, this hides the action icons and puts the state of the read in place
    // of the card.
    refresh();
    hrLoadAndFollow(this, [this] { return load(); });
}

// Both halves of the key must match. For employee 42 a dismissal keyed "42" counts, one keyed "43"
// does not, and neither does an action outside kPersonActions that happens to carry the record
// "42".
bool HrEmployeeScreen::actionOut() const
{
    const QString record = QString::number(employeeId);
    return Api::Flights::instance().anyUnderWay([&record](const Api::ActionKey &key) {
        return key.record == record && kPersonActions.contains(key.action);
    });
}

// A true result means that the user has already been told, so callers simply stop.
bool HrEmployeeScreen::heldBack()
{
    if (!actionOut())
        return false;
    snack(QString::fromUtf8(Api::kActionUnderWay));
    return true;
}

QCoro::Task<> HrEmployeeScreen::load()
{
    QPointer self(this);
    const auto ticket = m_loads.take();
    const Api::Result<HrCard> result = co_await HrApi::employee(actorEmail, employeeId);
    // The pointer is tested first, because m_loads is itself a member and is gone with the screen.
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    // Worked out before take(), which stores the new outcome: the question is whether a card had
    // been read before this answer.
    const bool refreshFailed = !result && m_read.hasValue();
    // After a failed first read the fields stay unset, so refresh() shows the failure and no
    // action icon.
    if (m_read.take(result) == ReadStatus::Stage::Shown) {
        m_employee = m_read->employee;
        m_canSeePay = m_read->canSeePay;
        m_canEdit = m_read->canEdit;
    }
    // A read that fails while the person's deletion is out finds the record gone: the deletion says what
    // became of it, and the card closes when it is done.
    if (refreshFailed && !deletionOut())
        showRefreshFailed(this, m_read.failure().kind);
    refresh();
}

// Narrower than actionOut() on purpose: a reload that fails during a dismissal or a correction is
// still reported, and only a deletion keeps load() quiet.
bool HrEmployeeScreen::deletionOut() const
{
    const QString record = QString::number(employeeId);
    return Api::Flights::instance().anyUnderWay([&record](const Api::ActionKey &key) {
        return key.record == record && key.action == u"hr.employee.delete"_s;
    });
}

void HrEmployeeScreen::refresh()
{
    // False without a person, which is what lets the lines below read m_employee->official behind
    // this flag without a check of their own.
    const bool actions = m_canEdit && m_employee;
    const bool fired = m_employee && m_employee->isFired();
    // A card that did not read names nobody.
    m_title->setTitle(m_employee ? m_employee->fio : m_read.failed() ? QString() : u"Сотрудник"_s);
    m_edit->setVisible(actions);
    m_oform->setVisible(actions && !m_employee->official && !fired && AppSession::canHrHire);
    // The fired state picks one of restore and dismiss, so they are never shown together. An
    // editor sees pencil, restore and bin for a dismissed person; pencil, dismiss and bin for a
    // working one, plus the employment request where its own conditions hold.
    m_restore->setVisible(actions && fired);
    m_fire->setVisible(actions && !fired);
    m_delete->setVisible(actions);
    const bool out = actionOut();
    for (QToolButton *button : {m_edit, m_oform, m_restore, m_fire, m_delete})
        showUnderWay(button, out);
    // Once a person has been read the card wins over the state of the read, so a later failure
    // does not wipe it. The whole body is built anew on each call, so its widgets must not be kept
    // from one refresh to the next.
    if (m_employee)
        m_body->setContent(buildBody());
    else
        m_body->showRead(m_read);
}

// Needs m_employee to be set, since it is read unchecked; refresh(), the caller, tests it first.
// The page is made without a parent and is handed straight to setContent().
QWidget *HrEmployeeScreen::buildBody()
{
    const HrEmployee &e = *m_employee;
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);
    if (e.isFired()) {
        QFrame *notice = hrCardPanel({}, page);
        notice->setObjectName(u"firedNotice"_s);
        hrCardNote(notice,
                   u"Сотрудник уволен "_s + HrEmployee::showDate(e.fireDate) +
                       u". Карточка сохранена: она нужна для расчётов за прошлые месяцы."_s,
                   Theme::kText);
        column->addWidget(notice);
    }
    QFrame *card = hrCardPanel(u"Личные данные"_s, page);
    card->setObjectName(u"card"_s);
    personalLines(card, e);
    column->addWidget(card);
    // Without the right, a note takes the place of the block, so the reader learns that pay is
    // hidden and not that none was entered.
    if (m_canSeePay)
        column->addWidget(payBlock(e, page));
    else
        column->addWidget(hrPayHidden(u"Оплата труда скрыта. Нужно право «Кадры: оплата труда» — выдаёт "
                                      u"администратор в Настройках → Доступы."_s,
                                      page));
    column->addStretch(1);
    return page;
}

void HrEmployeeScreen::snack(const QString &text)
{
    showMessage(this, text);
}

// The common ending of fire() and restore(). The parameters are taken by value so that they live
// in the coroutine's own frame for as long as the request is out.
QCoro::Task<> HrEmployeeScreen::act(Api::ActionKey key, ActionSend send, Api::DoneLook look)
{
    // Another may have gone out while the date was being picked.
    if (heldBack())
        co_return;
    QPointer self(this);
    // Words may arrive after the card was closed, so this holds the guarded pointer and not a bare
    // one.
    const ActionTold told = [self](const QString &words) {
        if (self)
            self->snack(words);
    };
    const Api::Result<> answer = co_await runAction(this, key, send, look, told);
    if (!self)
        co_return;
    // The reload is started and not waited for. A failure without words shows nothing.
    if (answer)
        load();
    else if (!answer.error().words.isEmpty())
        snack(answer.error().words);
}

QCoro::Task<> HrEmployeeScreen::edit()
{
    if (!m_employee || heldBack())
        co_return;
    QPointer self(this);
    // The form receives its own copy of the record, so a reload of the card behind it does not
    // change what is being edited. It sends the save itself.
    auto *dialog = new HrEmployeeDialog(actorEmail, m_employee, m_canSeePay, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    // The dialog deletes itself on closing, so only its result is used after this line.
    const int result = co_await DialogClosed(dialog);
    if (self && result == QDialog::Accepted)
        load();
}

QCoro::Task<> HrEmployeeScreen::fire()
{
    if (!m_employee || heldBack())
        co_return;
    QPointer self(this);
    const QDateTime now = QDateTime::currentDateTime();
    const QString title = u"Дата увольнения"_s;
    // The bounds run from 1 January 1990 to 365 days ahead, so a dismissal can be entered before
    // it takes effect: on 10 March 2025 the last day offered is 10 March 2026.
    const QDateTime first(QDate(1990, 1, 1), QTime(0, 0));
    const QDateTime last = now.addDays(365);
    const auto date = co_await pickDateDoubleClick(this, first, now, last, title);
    // No date means that the picker was closed without a choice, and nothing is sent.
    if (!self || !date)
        co_return;
    const QString iso = HrEmployee::toIso(date->date());
    // Copied out of the screen so that the sender below captures plain values and does not depend
    // on the card still being open.
    const QString actor = actorEmail;
    const qint64 id = employeeId;
    const Api::ActionKey key{u"hr.employee.fire"_s, QString::number(id)};
    const ActionSend send = [actor, id, iso](Api::Flight &flight) {
        return HrApi::fire(flight, actor, id, iso);
    };
    // The last argument is the state this action should leave behind: true for dismissed here,
    // false in restore().
    const Api::DoneLook look = HrApi::firedLook(actor, id, true);
    co_await act(key, send, look);
}

// Asks nothing and needs no loaded record, since the id alone makes the request.
QCoro::Task<> HrEmployeeScreen::restore()
{
    if (heldBack())
        co_return;
    const QString actor = actorEmail;
    const qint64 id = employeeId;
    const Api::ActionKey key{u"hr.employee.restore"_s, QString::number(id)};
    const ActionSend send = [actor, id](Api::Flight &flight) { return HrApi::restore(flight, actor, id); };
    const Api::DoneLook look = HrApi::firedLook(actor, id, false);
    co_await act(key, send, look);
}

// Does not go through act(), which would reload after success: here the record is gone, so the
// screen has to close instead.
QCoro::Task<> HrEmployeeScreen::remove()
{
    if (!m_employee || heldBack())
        co_return;
    QPointer self(this);
    ConfirmDeleteOptions options;
    options.extra = u"Если человек работал — не удаляйте, а УВОЛЬТЕ: уволенный остаётся в базе и нужен для "
                    u"расчётов за прошлые месяцы. Удаление насовсем годится только для ошибочно заведённой "
                    u"карточки."_s;
    const QString title = u"Удалить сотрудника насовсем?"_s;
    const QString text = u"Карточка «"_s + m_employee->fio + u"» и вся история оплаты труда будут стёрты."_s;
    const bool yes = co_await confirmDelete(this, title, text, options);
    if (!self || !yes)
        co_return;
    const QString actor = actorEmail;
    const qint64 id = employeeId;
    const Api::ActionKey key{u"hr.employee.delete"_s, QString::number(id)};
    const ActionSend send = [actor, id](Api::Flight &flight) {
        return HrApi::deleteEmployee(flight, actor, id);
    };
    const Api::DoneLook look = HrApi::staffLacksLook(actor, id);
    const ActionTold told = [self](const QString &words) {
        if (self)
            self->snack(words);
    };
    const Api::Result<> answer = co_await runAction(this, key, send, look, told);
    if (!self)
        co_return;
    // A refused or failed deletion leaves the card open, with the reason shown if there is one.
    if (!answer) {
        if (!answer.error().words.isEmpty())
            snack(answer.error().words);
        co_return;
    }
    // Where no navigator is found there is nothing to go back to, and the card stays.
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop();
}

QCoro::Task<> HrEmployeeScreen::oform()
{
    if (!m_employee || heldBack())
        co_return;
    QPointer self(this);
    // Only a missing note cancels; a note whose text is empty would still be sent.
    const auto note = co_await HrOformDialog::ask(this, *m_employee);
    if (!self || !note)
        co_return;
    const QString actor = actorEmail;
    const qint64 id = employeeId;
    const QString text = *note;
    const Api::ActionKey key{u"hr.hire.oform-create"_s, QString::number(id)};
    const ActionSend send = [actor, id, text](Api::Flight &flight) {
        return HireApi::createOform(flight, actor, id, text);
    };
    const Api::DoneLook look; // no read tells this request from an earlier one of the person
    const ActionTold told = [self](const QString &words) {
        if (self)
            self->snack(words);
    };
    const Api::Result<> answer = co_await runAction(this, key, send, look, told);
    if (!self)
        co_return;
    // Unlike act(), success is told in words before the reload, which is why this does its own
    // sending.
    if (answer) {
        snack(u"Заявка отправлена на согласование"_s);
        load();
    } else if (!answer.error().words.isEmpty()) {
        snack(answer.error().words);
    }
}
