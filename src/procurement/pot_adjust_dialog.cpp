/*
 * Asks for a signed sum and a reason in a modal dialog, and separately turns a typed sum into the
 * form to be sent. _adjust hands both fields back just as typed and the dialog accepts whatever
 * they hold, so the sum still has to go through potAdjustSumma, whose empty result means there is
 * nothing to send.
 */
#include "procurement/pot_adjust_dialog.h"

#include "core/ui/dialog_text_button.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "procurement/desk_dialog_look.h"
#include "shared/money.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

std::optional<QString> potAdjustSumma(const QString &typed)
{
    // Counted in kopecks on the text as typed, as every money field is: "0,145" is 0.15, and less than a
    // kopeck is no sum.
    const QString magnitude = QString(typed).remove(u'-');
    // Judged without the sign, so that moneyToWire below gets only a magnitude that counts as a
    // sum.
    if (!typedSum(magnitude))
        return std::nullopt;
    // Only a leading minus makes the sum negative: "-5000,5" gives "-5000.50", while "5-00" loses
    // its minus and gives "500.00".
    const bool negative = typed.trimmed().startsWith(u'-');
    return (negative ? u"-"_s : QString()) + moneyToWire(magnitude);
}

PotAdjustDialog::PotAdjustDialog(const QString &supplier, QWidget *parent) : CardDialog(parent)
{
    setObjectName(u"potAdjust"_s);
    setMinimumWidth(420);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 18, 22, 16);
    column->setSpacing(10);
    auto *title = new QLabel(u"Корректировка баланса"_s);
    title->setFont(Theme::bodyFont(16, QFont::Bold));
    column->addWidget(title);
    auto *name = new QLabel(supplier);
    // A supplier's name is data, so markup characters in it are shown as they are.
    name->setTextFormat(Qt::PlainText);
    setTextColor(name, Theme::kTextSecondary);
    column->addWidget(name);
    m_summa = deskDialogInput(u"Сумма (со знаком: -5000 снимет)"_s, u"summa"_s);
    m_summa->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(m_summa);
    m_reason = deskDialogInput(u"Причина"_s, u"reason"_s);
    column->addWidget(m_reason);
    auto *note = new QLabel(u"Запишется отдельной строкой с вашим именем. Задачи не меняются."_s);
    note->setFont(Theme::bodyFont(11));
    setTextColor(note, Theme::kTextSecondary);
    column->addWidget(note);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *cancel = dialogTextButton(this, u"Отмена"_s, Theme::kTextSecondary, QFont::Normal);
    // Keeps Enter for the default button, which writes the adjustment.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    QPushButton *write = dialogFilledButton(nullptr, u"ЗАПИСАТЬ"_s, Theme::kAccent);
    write->setObjectName(u"write"_s);
    write->setDefault(true);
    connect(write, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(write);
    column->addLayout(buttons);
    m_summa->setFocus();
}

QCoro::Task<std::optional<PotAdjustInput>> _adjust(QWidget *context, QString supplier)
{
    // A guarded pointer, since the dialog is deleted on closing and can also go together with its
    // parent window.
    QPointer dialog = new PotAdjustDialog(supplier, context ? context->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    // open() returns at once; the coroutine does its waiting on the next line, with the event loop
    // running.
    dialog->open();
    const int result = co_await DialogClosed(dialog);
    // A dialog that no longer exists counts as cancelled, because its fields cannot be read.
    if (result != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    co_return PotAdjustInput{dialog->summa()->text(), dialog->reason()->text()};
}
