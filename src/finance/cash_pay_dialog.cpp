/*
 * Collects who an advance is for, who takes the money and how much, and hands it back once the
 * dialog is accepted. The «К подписи» button checks the fields and accepts only when nothing is
 * wrong; otherwise the dialog stays open with the problem on its message line. Nothing is posted
 * here: the caller gets two ids and the sum as text.
 */
#include "finance/cash_pay_dialog.h"

#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "finance/cash_dialog.h"
#include "finance/cash_employee_field.h"
#include "shared/money.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *caption(CashDialog *dialog, const QString &text)
{
    return dialog->addText(text, Theme::kTextSecondary, 12, true);
}

} // namespace

QCoro::Task<std::optional<CashPayResult>> askAdvancePay(QWidget *context, QList<HrEmployee> employees)
{
    QPointer<CashDialog> dialog = new CashDialog(context, 520, u"Выдать аванс"_s);
    dialog->setObjectName(u"advancePayDialog"_s);
    auto *content = dialog->content();
    caption(dialog, u"Кому начислен аванс"_s);
    auto *employee = new CashEmployeeField(u"Выбрать сотрудника"_s, dialog);
    employee->setObjectName(u"employee"_s);
    employee->setEmployees(employees);
    content->addWidget(employee);
    auto *other = new QCheckBox(u"Получает другой человек"_s, dialog);
    other->setObjectName(u"otherTaker"_s);
    content->addWidget(other);
    auto *takerCaption = caption(dialog, u"Кто получает и расписывается"_s);
    auto *taker = new CashEmployeeField(u"Выбрать получателя"_s, dialog);
    taker->setObjectName(u"taker"_s);
    taker->setEmployees(employees);
    content->addWidget(taker);
    auto *takerNote =
        dialog->addText(u"Деньги всё равно числятся за тем, кому начислен аванс, — из его зарплаты их и "
                        u"вычтут. Расписывается получатель."_s,
                        Theme::kTextSecondary, 12);
    caption(dialog, u"Сумма, ₽"_s);
    auto *amount = new QLineEdit(dialog);
    amount->setObjectName(u"amount"_s);
    amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    amount->setPlaceholderText(u"Например: 20 000"_s);
    content->addWidget(amount);
    auto *message = dialog->addText(QString(), Theme::kOrange, 13);
    message->setObjectName(u"message"_s);
    message->hide();

    // Hiding the taker's field also clears it, so a person picked before the box was unticked does
    // not come back when it is ticked again.
    const auto showTaker = [=](bool on) {
        takerCaption->setVisible(on);
        taker->setVisible(on);
        takerNote->setVisible(on);
        if (!on)
            taker->setId(0);
    };
    // toggled() fires only on a change, so the unticked state the dialog opens with has to be
    // applied by hand.
    showTaker(false);
    QObject::connect(other, &QCheckBox::toggled, dialog, showTaker);

    auto *cancel = dialog->addButton(u"Отмена"_s, Theme::kTextSecondary, false);
    auto *next = dialog->addButton(u"К подписи"_s, Theme::kAccent, true);
    next->setObjectName(u"next"_s);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // One problem is shown at a time, in the order of the fields. An id below 1 means nobody is
    // chosen, and the taker is looked at only while the box is ticked. An empty problem hides the
    // line left by an earlier try and closes the dialog.
    QObject::connect(next, &QPushButton::clicked, dialog, [=] {
        QString problem;
        if (employee->id() <= 0)
            problem = u"Выберите, кому начислен аванс."_s;
        else if (other->isChecked() && taker->id() < 1)
            problem = u"Выберите, кто получает деньги."_s;
        else if (!typedSum(amount->text()))
            problem = u"Сумма набрана непонятно. Можно с пробелами и копейками: 20 000 или 20000,50"_s;
        message->setText(problem);
        message->setVisible(!problem.isEmpty());
        if (problem.isEmpty())
            dialog->accept();
    });
    amount->setFocus();
    const int result = co_await CashDialog::run(dialog, false);
    if (result != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    // The fields belong to the dialog, so they are read only once it is known to be still there.
    // An unticked box gives 0 for the receiver.
    co_return CashPayResult{employee->id(), other->isChecked() ? taker->id() : 0, amount->text()};
}
