/*
 * Asks for one sum of money in a modal dialog and hands it back to a coroutine. ask opens the
 * dialog and suspends until it closes; the confirm button runs confirm, which either stores the
 * amount and accepts, or shows a message and leaves the dialog open. The caller gets the amount
 * only after acceptance, and nullopt in other cases.
 */
#include "hr/hire_salary_dialog.h"

#include "core/ui/dialog_text_button.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "shared/money.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

OfficialSalaryDialog::OfficialSalaryDialog(const QString &fio, QWidget *parent) : CardDialog(parent)
{
    setObjectName(u"salaryDialog"_s);
    setWindowTitle(u"Официальная заработная плата"_s);
    setModal(true);
    setFixedWidth(420);
    auto *layout = new QVBoxLayout(this);
    auto *title = plainLabel(windowTitle(), this);
    title->setFont(Theme::bodyFont(17, QFont::Bold));
    layout->addWidget(title);
    auto *text = plainLabel(u"Укажите официальную заработную плату для "_s + fio, this);
    text->setWordWrap(true);
    setTextColor(text, Theme::kTextSecondary);
    layout->addWidget(text);
    auto *row = new QHBoxLayout;
    m_field = new QLineEdit(this);
    m_field->setObjectName(u"amount"_s);
    m_field->setPlaceholderText(u"40000"_s);
    m_field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    row->addWidget(m_field, 1);
    row->addWidget(plainLabel(u"₽"_s, this));
    layout->addLayout(row);
    m_message = plainLabel({}, this);
    m_message->setObjectName(u"message"_s);
    setTextColor(m_message, Theme::kAccent);
    // Hidden until confirm refuses an input, so it takes no room in the layout before that.
    m_message->hide();
    layout->addWidget(m_message);
    QPushButton *ok = addDialogButtons(this, layout, u"Согласовать"_s, u"confirm"_s).action;
    connect(ok, &QPushButton::clicked, this, &OfficialSalaryDialog::confirm);
    m_field->setFocus();
}

QString OfficialSalaryDialog::message() const
{
    return m_message->text();
}

void OfficialSalaryDialog::confirm()
{
    const double amount = moneyToWire(m_field->text()).toDouble();
    if (amount > 0) {
        // Stored before accept(), because closing the dialog lets ask go on and read amount().
        m_amount = amount;
        accept();
        return;
    }
    m_message->setText(u"Сумма должна быть больше нуля."_s);
    m_message->show();
}

QCoro::Task<std::optional<double>> OfficialSalaryDialog::ask(QWidget *screen, QString fio)
{
    auto *dialog = new OfficialSalaryDialog(fio, screen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    // The dialog deletes itself on closing, and its parent can destroy it during the wait; the
    // guard turns null then, so amount() is not read from a dead object.
    QPointer<OfficialSalaryDialog> guard(dialog);
    const int result = co_await DialogClosed(dialog);
    if (result != QDialog::Accepted || !guard)
        co_return std::nullopt;
    co_return guard->amount();
}
