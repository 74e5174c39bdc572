/*
 * Asks the cashier the questions of a month's salary payout and words its closing texts. Each ask
 * function is a coroutine that builds a dialog, waits for it and hands back the answer; an empty
 * optional or false means the question was not confirmed. Nothing here sends a request or changes
 * a payout, so the caller acts on the answer. Amounts may be unread, and the texts keep that apart
 * from zero. The sign of a remainder or carry tells who owes: a positive one goes to the employee,
 * a negative one is held from them and printed without its minus.
 */
#include "finance/cash_salary_dialogs.h"

#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "core/ui/vertical_scroll.h"
#include "finance/cash_dialog.h"
#include "shared/money.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

QString salaryPrefill(const Api::Read<double> &left)
{
    // An unread or overpaid line gives an empty field too, so the cashier never starts from a
    // made-up or negative sum. 1234.5 left gives "1234.50", with a dot and no spaces whatever the
    // system's locale.
    return left && *left > 0 ? QString::number(*left, 'f', 2) : QString();
}

// The row is taken by value because the coroutine still runs after the caller's own copy may be
// gone. The text comes back exactly as typed; parsing and checking it is left to the caller.
QCoro::Task<std::optional<QString>> askSalaryPay(QWidget *context, CashSalaryRow row)
{
    QPointer<CashDialog> dialog = new CashDialog(context, 420, u"Выдать: "_s + row.fio);
    dialog->setObjectName(u"salaryPayDialog"_s);
    dialog->addText(u"Начислено: "_s + rubFull(row.toPay), Theme::kText);
    // Four cases: an unread carry still gets its line, a positive one is said to be part of the
    // accrued sum, a negative one is a debt already held back (-300 is printed as 300), and a read
    // zero adds no line at all.
    if (!row.carryIn)
        dialog->addText(u"Перенос с прошлого месяца: "_s + rubFull(row.carryIn), Theme::kTextSecondary);
    else if (*row.carryIn > 0)
        dialog->addText(u"В том числе перенос с прошлого месяца: "_s + rubFull(*row.carryIn),
                        Theme::kTextSecondary);
    else if (*row.carryIn < 0)
        dialog->addText(u"Удержан долг сотрудника: "_s + rubFull(-*row.carryIn), Theme::kTextSecondary);
    dialog->addText(u"Уже выдано: "_s + rubFull(row.paid) + u",  остаток "_s + rubFull(row.left),
                    Theme::kTextSecondary);
    dialog->addText(u"Сколько выдаём, ₽"_s, Theme::kTextSecondary, 12, true);
    auto *amount = new QLineEdit(salaryPrefill(row.left), dialog);
    amount->setObjectName(u"amount"_s);
    amount->setPlaceholderText(u"Например: 50 000"_s);
    // The hint only picks the layout of an on-screen keyboard; it does not stop letters from being
    // typed.
    amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    dialog->content()->addWidget(amount);
    dialog->addText(u"Можно выдать часть: остаток останется за человеком, пока выплата не закрыта."_s,
                    Theme::kTextSecondary, 12);
    auto *cancel = dialog->addButton(u"Отмена"_s, Theme::kTextSecondary, false);
    auto *next = dialog->addButton(u"Дальше"_s, Theme::kAccent, true);
    next->setObjectName(u"next"_s);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(next, &QPushButton::clicked, dialog, &QDialog::accept);
    amount->setFocus();
    const int result = co_await CashDialog::run(dialog, true);
    // The field is a child of the dialog, so its text may be read only while the dialog still
    // exists.
    if (result != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    co_return amount->text();
}

QString salaryCloseText(const CashSalaryRow &row)
{
    if (!row.left)
        return u"Остаток не удалось прочитать: что перейдёт на следующий месяц, решит сервер. Строка "
               u"закроется."_s;
    // Sums are doubles, so anything under half a kopeck either way counts as nothing left: 0.004
    // is paid in full, 0.01 is a remainder. This test must stay ahead of the sign test, or a
    // rounding crumb would be announced as a debt.
    if (std::abs(*row.left) < 0.005)
        return u"Выплачено полностью. Строка закроется."_s;
    if (*row.left > 0)
        return u"Выдано "_s + rubFull(row.paid) + u" из "_s + rubFull(row.toPay) + u". Остаток "_s +
               rubFull(*row.left) +
               u" перейдёт человеку на следующий месяц и будет показан там как долг предприятия."_s;
    // Only a remainder of -0.005 or lower gets here, so the minus makes it positive: -250 left is
    // told as 250 paid over.
    return u"Выдано больше причитающегося на "_s + moneyFull(-*row.left) +
           u" ₽. Эта сумма будет удержана из зарплаты следующего месяца."_s;
}

QString salaryClosedText(const CashSalaryRow &row)
{
    QString text = u"Выплачено"_s;
    if (!row.closedBy.isEmpty())
        text += u" · "_s + row.closedBy;
    // An unread carry is still mentioned, while one that rounds to zero adds nothing. The sign
    // picks the wording and the amount is printed without it: 150 is carried over to the next
    // month, -150 is to be held back then as 150.
    if (!row.carryOut)
        text += u" · перенос на следующий месяц "_s + rubFull(row.carryOut);
    else if (std::abs(*row.carryOut) >= 0.005)
        text += (*row.carryOut > 0 ? u" · перенесено на следующий месяц "_s
                                   : u" · удержим в следующем месяце "_s) +
                rubFull(std::abs(*row.carryOut));
    return text;
}

QCoro::Task<std::optional<QString>> askSalaryReturnReason(QWidget *context)
{
    QPointer<CashDialog> dialog = new CashDialog(context, 460, u"Вернуть табели на доработку?"_s);
    dialog->setObjectName(u"salaryReturnDialog"_s);
    dialog->addText(u"Вернутся ВСЕ табели всех участков этого месяца — исполнительному директору. Зарплатная "
                    u"ведомость очистится и соберётся заново, когда табели снова закроют."_s,
                    Theme::kTextSecondary);
    dialog->addText(u"Причина возврата"_s, Theme::kTextSecondary, 12, true);
    auto *reason = new QPlainTextEdit(dialog);
    reason->setObjectName(u"reason"_s);
    // Tab moves on to the buttons instead of being typed into the reason.
    reason->setTabChangesFocus(true);
    reason->setFixedHeight(reason->fontMetrics().lineSpacing() * 3 + 14);
    dialog->content()->addWidget(reason);
    // The error line is made empty and hidden, and takes its words only when a reason is turned
    // down.
    auto *error = dialog->addText(QString(), Theme::kError, 12);
    error->setObjectName(u"error"_s);
    error->hide();
    auto *back = dialog->addButton(u"Назад"_s, Theme::kTextSecondary, false);
    auto *send = dialog->addButton(u"Вернуть"_s, Theme::kOrange, true);
    send->setObjectName(u"return"_s);
    QObject::connect(back, &QPushButton::clicked, dialog, &QDialog::reject);
    // The send button does not accept by itself: the dialog stays open until the reason has three
    // characters without the spaces around it, so "  ab " is refused. The captured pointers are
    // children of the dialog, which is also the connection's context.
    QObject::connect(send, &QPushButton::clicked, dialog, [=] {
        if (reason->toPlainText().trimmed().size() >= 3) {
            dialog->accept();
            return;
        }
        error->setText(u"Напишите, что исправить"_s);
        error->show();
        reason->setFocus(); // back where the reason is typed
    });
    reason->setFocus();
    const int result = co_await CashDialog::run(dialog, false);
    if (result != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    // Trimmed in the same way as in the check, so the caller gets at least the three characters
    // that were counted.
    co_return reason->toPlainText().trimmed();
}

// The list and the total are separate arguments: the total is shown as given, not added up from
// the rows, so it can be unread while the rows are known.
QCoro::Task<bool> askSalaryWipe(QWidget *context, QList<CashPaidLine> rows, Api::Read<double> paid)
{
    QPointer<CashDialog> dialog = new CashDialog(context, 520, u"По этому месяцу уже выдавали зарплату"_s);
    dialog->setObjectName(u"salaryWipeDialog"_s);
    dialog->addText(u"Если вернуть табели, эти выдачи будут УДАЛЕНЫ насовсем — как будто денег не выдавали. "
                    u"Наличные вернутся в кассу, подписи сотрудников тоже удалятся."_s,
                    Theme::kText);
    QScrollArea *scroll = verticalScroll(dialog);
    // Made without a parent because setWidget below hands it over to the scroll area.
    auto *list = new QWidget;
    auto *lines = new QVBoxLayout(list);
    lines->setContentsMargins(0, 0, 0, 0);
    for (const CashPaidLine &row : std::as_const(rows)) {
        auto *line = new QHBoxLayout;
        line->addWidget(styledLabel(row.fio, Theme::kText, 14, false, list), 1);
        line->addWidget(styledLabel(rubFull(row.amount), Theme::kAccent, 14, true, list));
        lines->addLayout(line);
    }
    scroll->setWidget(list);
    // The cap makes a long list of payouts scroll instead of pushing the total and the buttons
    // down.
    scroll->setMaximumHeight(260);
    dialog->content()->addWidget(scroll);
    dialog->addText(u"Всего будет стёрто: "_s + rubFull(paid), Theme::kAccent, 15, true)
        ->setObjectName(u"paid"_s);
    dialog->addText(
        u"Кто и что стёр, останется в журнале действий. Деньги, выданные людям на руки, программа вернуть "
        u"не может — это придётся уладить с ними отдельно."_s,
        Theme::kTextSecondary, 12);
    auto *cancel = dialog->addButton(u"Отмена"_s, Theme::kTextSecondary, false);
    auto *wipe = dialog->addButton(u"Стереть выдачи и вернуть"_s, Theme::kAccent, true);
    wipe->setObjectName(u"wipe"_s);
    // A question that deletes for good: Enter stays with the button in focus, "Отмена" first.
    wipe->setDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(wipe, &QPushButton::clicked, dialog, &QDialog::accept);
    const int result = co_await CashDialog::run(dialog, false);
    // No widget is read after the wait, so the result alone is enough here; anything but an
    // explicit accept counts as a no.
    co_return result == QDialog::Accepted;
}
