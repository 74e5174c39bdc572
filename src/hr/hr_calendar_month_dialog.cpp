/*
 * Shows a form with a month's working days and norm of hours and sends them to the server on
 * saving. Saving checks the norm first, then runs the write together with the read that can settle
 * it; success closes the form as accepted, and a failure's words go to the red line. The static
 * entry opens the form, waits for it to close and turns the accepted result into true.
 */
#include "hr/hr_calendar_month_dialog.h"

#include "core/ui/dialog_text_button.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/run_action.h"
#include "core/ui/theme.h"
#include "hr/hr_api.h"
#include "hr/hr_tab_marks.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWidth = 380;

QLineEdit *numField(const QString &label, const QString &hint, const QString &value, QVBoxLayout *layout,
                    QWidget *parent, const QString &name)
{
    layout->addWidget(styledLabel(label, Theme::kTextSecondary, 12, false, parent));
    auto *field = new QLineEdit(value, parent);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    layout->addWidget(field);
    return field;
}

} // namespace

HrCalendarMonthDialog::HrCalendarMonthDialog(QString email, int year, HrMonth month, QWidget *parent)
    : CardDialog(parent), m_email(std::move(email)), m_year(year), m_month(month)
{
    setObjectName(u"calendarMonthDialog"_s);
    const QString title = hrMonthName(month.month) + u" "_s + QString::number(year);
    setWindowTitle(title);
    setModal(true);
    setFixedWidth(kWidth);
    auto *layout = new QVBoxLayout(this);
    auto *caption = plainLabel(title, this);
    caption->setFont(Theme::bodyFont(17, QFont::Bold));
    layout->addWidget(caption);
    // Days not given leave the field blank, so the hint shows instead of a "0" that would look
    // like an entered value.
    m_days = numField(u"Рабочих дней"_s, u"17"_s,
                      month.workDays >= 1 ? QString::number(month.workDays) : QString(), layout, this,
                      u"workDays"_s);
    // The display form has a decimal comma, the field gets a point: 151.5 appears as "151.5".
    // Saving takes either.
    m_norm = numField(u"Норма часов"_s, u"136"_s,
                      month.isFilled() ? HrCalendar::_num(month.normHours).replace(u',', u'.') : QString(),
                      layout, this, u"normHours"_s);
    auto *note =
        styledLabel(u"Числа берутся из официального производственного календаря на год. Норма часов — "
                    "главное: по ней считается оклад."_s,
                    Theme::kTextSecondary, 12, false, this);
    note->setObjectName(u"note"_s);
    note->setWordWrap(true);
    layout->addWidget(note);
    m_error = styledLabel({}, Theme::kError, 13, false, this, u"error"_s);
    m_error->setWordWrap(true);
    m_error->hide();
    layout->addWidget(m_error);
    QPushButton *ok = addDialogButtons(this, layout, u"Сохранить"_s, u"save"_s).action;
    connect(ok, &QPushButton::clicked, this, [this] { save(); });
}

QString HrCalendarMonthDialog::error() const
{
    // isHidden looks at the label's own flag, so an error is reported even while the dialog itself
    // is not on screen.
    return m_error->isHidden() ? QString() : m_error->text();
}

QCoro::Task<> HrCalendarMonthDialog::save()
{
    // An empty field gives 0, which the calendar takes as days not given; only the norm is
    // required.
    const int days = m_days->text().trimmed().toInt();
    bool read = false;
    const double norm = m_norm->text().trimmed().replace(u',', u'.').toDouble(&read);
    if (!read || !std::isfinite(norm) || norm <= 0) {
        showError(u"Норма часов должна быть больше нуля."_s);
        co_return;
    }
    // The dialog may be destroyed while the answer is awaited. The request and the look work from
    // copies, and the code after the wait touches members only if the dialog still exists.
    QPointer self(this);
    const QString actor = m_email;
    const int year = m_year;
    const int month = m_month.month;
    // The key holds the year and month but not the typed values, so two saves of March 2025 share
    // "2025-3" even when their norms differ.
    const Api::ActionKey key{u"hr.calendar.set"_s, u"%1-%2"_s.arg(year).arg(month)};
    const ActionSend send = [actor, year, month, days, norm](Api::Flight &flight) {
        return HrApi::calendarSet(flight, actor, year, month, days, norm);
    };
    const Api::DoneLook look = HrApi::calendarHoldsLook(actor, year, month, days, norm);
    const ActionTold told = [self](const QString &words) {
        if (self)
            self->showError(words);
    };
    const Api::Result<> answer = co_await runAction(this, key, send, look, told);
    if (!self)
        co_return;
    if (answer) {
        accept();
        co_return;
    }
    if (!answer.error().words.isEmpty())
        showError(answer.error().words);
}

void HrCalendarMonthDialog::showError(const QString &text)
{
    m_error->setText(text);
    m_error->show();
    adjustSize();
}

QCoro::Task<bool> HrCalendarMonthDialog::ask(QWidget *screen, QString email, int year, HrMonth month)
{
    auto *dialog = new HrCalendarMonthDialog(std::move(email), year, month, screen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    // The dialog deletes itself on closing, so only the awaited result is used from here on, not
    // the pointer.
    const int result = co_await DialogClosed(dialog);
    co_return result == QDialog::Accepted;
}
