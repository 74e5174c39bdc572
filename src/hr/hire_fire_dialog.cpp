/*
 * Builds and runs the dialog that sends a dismissal request. The constructor lays out the widgets,
 * the first show starts load(), and load() fills the combo with the employees who are not fired.
 * The user's choices are kept in m_chosenId and m_fireDate, and refresh() redraws the dialog from
 * them and from the state of the read, so a change to that state must be followed by a refresh().
 * submit() copies the values and hands them to the base dialog's send() with a key and a look; a
 * refusal returns through showRefusal().
 */
#include "hr/hire_fire_dialog.h"

#include "core/ui/accent_frame.h"
#include "core/ui/bring_into_view.h"
#include "core/ui/dialog_text_button.h"
#include "core/ui/first_show.h"
#include "core/ui/keys/picker_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/read_failed_line.h"
#include "core/ui/theme.h"
#include "core/ui/under_way.h"
#include "hr/hire_api.h"
#include "hr/hr_api.h"
#include "hr/hr_card_parts.h"
#include "hr/hr_form_fields.h"
#include "shared/q_date_picker.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWidth = 560;

// The position is joined only when there is one, so an entry never ends in a dangling separator.
QString entryText(const HrEmployee &e)
{
    return e.position.isEmpty() ? e.fio : e.fio + u"   ·   "_s + e.position;
}

} // namespace

// The date starts as today in ISO form, the form that is also sent; the button shows it through
// HrEmployee::showDate.
FireDialog::FireDialog(const QString &actor, QWidget *parent)
    : HrRequestDialog(parent), m_actor(actor), m_fireDate(HrEmployee::toIso(QDate::currentDate()))
{
    setObjectName(u"fireDialog"_s);
    setModal(true);
    setWindowTitle(u"Уволить сотрудника"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(22, 20, 16, 12);
    outer->setSpacing(12);
    outer->addWidget(hrDialogTitle(windowTitle(), this));
    m_pages = new QStackedWidget(this);
    // The progress page must be added before the form: refresh() picks the pages by number, 0 for
    // progress and 1 for the form.
    m_pages->addWidget(hrProgress(m_pages));
    HrScrollForm body(m_pages, true);
    QWidget *form = body.form;
    form->setFixedWidth(kWidth);
    QVBoxLayout *column = body.column;
    // A register that did not read is no empty register: its failure stands over the fields, with a retry.
    m_readFailed = new ReadFailedLine(form);
    connect(m_readFailed, &ReadFailedLine::retryRequested, this, [this] { load(); });
    column->addWidget(m_readFailed);
    column->addWidget(hrNote(u"Заявка пойдёт тем же маршрутом, что и приём на работу: согласование, затем "
                             u"оформление и закрытие доступа. Человек останется в реестре и в табеле, пока "
                             u"маршрут не дойдёт до конца."_s,
                             form));

    m_employee = new QComboBox(form);
    m_employee->setObjectName(u"employee"_s);
    // load() casts the combo's model to QStandardItemModel without a check, so a model of another
    // type must not be set here.
    m_employee->setModel(new QStandardItemModel(m_employee));
    // The width comes from a minimum of 20 characters and not from the longest entry, so a long
    // name with its position cannot widen a form of fixed width. The full text remains in each
    // entry's tooltip.
    m_employee->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_employee->setMinimumContentsLength(20);
    m_employee->view()->setTextElideMode(Qt::ElideRight);
    // The activated signal comes only from the user's own choice, so load() can rebuild the list
    // and reset the index without changing m_chosenId. itemData reads Qt::UserRole by default, the
    // role under which load() stores the id.
    connect(m_employee, &QComboBox::activated, this, [this](int index) {
        m_chosenId = m_employee->itemData(index).toLongLong();
        refresh();
    });
    column->addWidget(hrCaptioned(u"Кого увольняем"_s, m_employee, form));

    m_info = new QFrame(form);
    m_info->setObjectName(u"info"_s);
    // The selector names the frame by its object name, so the border is not inherited by the
    // labels inside it. Renaming the object would lose the border.
    m_info->setStyleSheet(
        u"#info { border: 1px solid %1; border-radius: 8px; }"_s.arg(Theme::css(Theme::kBorder)));
    auto *infoLayout = new QVBoxLayout(m_info);
    m_infoDept = plainLabel({}, m_info);
    m_infoDept->setObjectName(u"infoDept"_s);
    m_infoRoute = plainLabel({}, m_info);
    m_infoRoute->setObjectName(u"infoRoute"_s);
    m_infoRoute->setWordWrap(true);
    setTextColor(m_infoRoute, Theme::kOrange);
    infoLayout->addWidget(m_infoDept);
    infoLayout->addWidget(m_infoRoute);
    column->addWidget(m_info);

    m_date = new QPushButton(form);
    m_date->setObjectName(u"date"_s);
    m_date->setCursor(Qt::PointingHandCursor);
    m_date->setStyleSheet(u"QPushButton { text-align: left; border: 1px solid %1; border-radius: 6px; "
                          u"padding: 6px 10px; background: transparent; }"_s.arg(Theme::css(Theme::kBorder)));
    connect(m_date, &QPushButton::clicked, this, [this] { pickDate(); });
    pickerKeys(m_date, [this] { pickDate(); });
    column->addWidget(hrCaptioned(u"Дата увольнения"_s, m_date, form));

    m_note = new QPlainTextEdit(form);
    m_note->setObjectName(u"note"_s);
    m_note->setPlaceholderText(u"по собственному желанию, перевод, и т. п."_s);
    m_note->setFixedHeight(m_note->fontMetrics().lineSpacing() * 3 + 14);
    column->addWidget(hrCaptioned(u"Причина и примечание"_s, m_note, form));

    m_errorLabel = body.finish(u"error"_s);
    m_pages->addWidget(body.scroll);
    outer->addWidget(m_pages, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = dialogTextButton(this, u"Отмена"_s, Theme::kTextSecondary, QFont::Normal);
    m_cancel->setObjectName(u"cancel"_s);
    m_send = new QPushButton(u"Отправить на согласование"_s, this);
    m_send->setObjectName(u"send"_s);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in another
    // field could then send the request.
    m_send->setAutoDefault(false);
    m_send->setStyleSheet(
        u"QPushButton { background: %1; color: white; border-radius: 6px; padding: 6px 14px; } "
        u"QPushButton:disabled { background: %2; color: %3; }"_s.arg(
            Theme::css(Theme::kAccent), Theme::css(Theme::kBorder), Theme::css(Theme::kTextSecondary)));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_send, &QPushButton::clicked, this, [this] { submit(); });
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_send);
    outer->addLayout(buttons);
    resize(kWidth + 40, 560);
    followRequests();
    refresh();
    onFirstShow(this, [this] { load(); });
}

// Looks the employee up by id on each call; id 0 means no choice yet. The pointer leads into
// m_employees, so it must not be kept past a point where load() may replace the list.
const HrEmployee *FireDialog::chosen() const
{
    if (m_chosenId == 0)
        return nullptr;
    for (const HrEmployee &e : m_employees) {
        if (e.id == m_chosenId)
            return &e;
    }
    return nullptr;
}

QCoro::Task<> FireDialog::load()
{
    // The dialog can be destroyed while the answer is awaited. The guard is tested right after the
    // await, before any member is touched.
    QPointer self(this);
    // The read is marked as asked before the refresh, so that the refresh already shows the
    // progress page.
    m_read.asked();
    refresh();
    const Api::Result<HrStaff> result = co_await HrApi::employees(m_actor);
    if (!self)
        co_return;
    // Only a successful read replaces the list; after a failure the employees read earlier stay,
    // and the failure line says what went wrong.
    if (m_read.noteRead(result) == ReadStatus::Stage::Shown) {
        m_employees.clear();
        for (const HrEmployee &e : result->items) {
            if (!e.isFired())
                m_employees << e;
        }
    } else {
        m_readFailed->say(m_read.failure().words);
    }
    auto *model = static_cast<QStandardItemModel *>(m_employee->model());
    model->clear();
    for (const HrEmployee &e : std::as_const(m_employees)) {
        auto *item = new QStandardItem(entryText(e));
        item->setData(e.id, Qt::UserRole);
        item->setToolTip(plainToolTip(entryText(e)));
        model->appendRow(item);
    }
    // Filling an empty combo can make it select a row by itself. Index -1 leaves none selected,
    // and the placeholder shows.
    m_employee->setCurrentIndex(-1);
    refresh();
}

void FireDialog::refresh()
{
    // A failed read also shows the form page, because the failure line with its retry stands
    // there.
    m_pages->setCurrentIndex(m_read.stage() == ReadStatus::Stage::Reading ? 0 : 1);
    m_employee->setPlaceholderText(!m_read.hasValue() ? QString()
                                   : m_employees.isEmpty() ? u"В реестре нет работающих сотрудников"_s
                                                           : u"Выберите сотрудника"_s);
    const HrEmployee *e = chosen();
    // The accent frame marks the field for as long as no employee is chosen.
    setAccentFrame(m_employee, e == nullptr);
    m_info->setVisible(e != nullptr);
    if (e) {
        QString dept = u"Участок: "_s + (e->dept.isEmpty() ? u"не задан"_s : e->dept);
        if (!e->tabNum.isEmpty())
            dept += u"     Таб. № "_s + e->tabNum;
        m_infoDept->setText(dept);
        m_infoRoute->setText(
            e->official ? u"Оформлен официально — маршрут пойдёт через 1С, затем СКУД (три шага)."_s
                        : u"Без официального оформления — маршрут пойдёт сразу в СКУД (два шага)."_s);
    }
    m_date->setText(HrEmployee::showDate(m_fireDate));
    m_errorLabel->setText(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());
    m_cancel->setEnabled(!isBusy());
    // The button needs a finished read, a chosen employee and a date. submit() tests the last two
    // again itself, along with isBusy().
    showUnderWay(m_send, isBusy(), !m_read.underWay() && e && !m_fireDate.isEmpty());
}

// Offers days from the start of 2000 to 365 days ahead, opening on the current choice, or on today
// if that does not parse. Closing the picker without a choice leaves the date as it was.
QCoro::Task<> FireDialog::pickDate()
{
    QPointer self(this);
    const QDateTime now = QDateTime::currentDateTime();
    const QDate initial = HrEmployee::parseDate(m_fireDate).value_or(QDate::currentDate());
    const QString title = u"Дата увольнения"_s;
    const QDateTime first(QDate(2000, 1, 1), QTime(0, 0));
    const QDateTime start(initial, QTime(0, 0));
    const QDateTime last = now.addDays(365);
    const auto picked = co_await pickDateDoubleClick(this, first, start, last, title);
    if (!self || !picked)
        co_return;
    m_fireDate = HrEmployee::toIso(picked->date());
    refresh();
}

QCoro::Task<> FireDialog::submit()
{
    const HrEmployee *e = chosen();
    if (isBusy() || !e || m_fireDate.isEmpty())
        co_return;
    // The earlier refusal is cleared and the dialog redrawn before sending, so that an old error
    // does not stand beside a new attempt.
    m_error.clear();
    refresh();
    const qint64 id = e->id;
    const QString note = m_note->toPlainText().trimmed();
    const QString fireDate = m_fireDate;
    // The lambda holds its own copies of the id, date and note, so what it sends does not change
    // if the fields are edited afterwards.
    const Request create = [this, id, fireDate, note](Api::Flight &flight) {
        return HireApi::createFire(flight, m_actor, id, fireDate, note);
    };
    // The key and the look are named before the await: GCC 12 destroys the temporaries of an awaited call
    // twice, which corrupts the heap.
    Api::ActionKey key = shownKey();
    // The name is trimmed because listed() compares it with trimmed names, and the day is the same
    // string that goes into the body. The pointer e is last used here, before the await during
    // which the list could change.
    Api::DoneLook look = HireApi::listedLook(m_actor, u"fire"_s, e->fio.trimmed(), u"fireDate"_s, fireDate);
    co_await send(std::move(key), create, std::move(look));
}

// The key is made of the operation and the employee's id. The date and the note are not part of
// it, so changing them for the same person leaves the key the same.
Api::ActionKey FireDialog::shownKey() const
{
    const HrEmployee *e = chosen();
    return {u"hr.hire.fire-create"_s, e ? QString::number(e->id) : QString()};
}

void FireDialog::showRefusal(const QString &text)
{
    m_error = text;
    // The refresh comes first because it makes the label visible with its new text; only then can
    // it be scrolled into view.
    refresh();
    bringIntoView(m_errorLabel);
}
