/*
 * Asks for a month and a year in a small dialog and waits, as a coroutine, until it is closed.
 * Each item of the two lists carries its number as data, so the answer comes from that data and
 * not from the text shown.
 */
#include "finance/cash_month_dialog.h"

#include "core/ui/theme.h"
#include "finance/cash_dialog.h"
#include "finance/cash_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QComboBox *box(QWidget *parent, const QString &name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    return combo;
}

} // namespace

QCoro::Task<std::optional<CashMonth>> askAdvanceMonth(QWidget *context, int year, int month)
{
    QPointer<CashDialog> dialog = new CashDialog(context, 460, u"Выдача авансов"_s);
    dialog->setObjectName(u"monthDialog"_s);
    dialog->addText(
        u"За какой месяц выдаётся аванс. Ведомость авансов может быть только одна, если ведомость "
        u"была создана ранее, то она и откроется."_s,
        Theme::kTextSecondary);
    auto *row = new QHBoxLayout;
    auto *months = box(dialog, u"month"_s);
    for (int m = 1; m <= 12; ++m)
        months->addItem(CashText::monthName(m), m);
    // List positions count from 0 and months from 1: month 3 selects position 2, and an
    // out-of-range 0 or 13 selects the first or the last month.
    months->setCurrentIndex(std::clamp(month, 1, 12) - 1);
    auto *years = box(dialog, u"year"_s);
    for (int y = year - 1; y <= year + 1; ++y)
        years->addItem(QString::number(y), y);
    years->setCurrentIndex(1);
    row->addWidget(months, 2);
    row->addWidget(years, 1);
    dialog->content()->addLayout(row);
    auto *cancel = dialog->addButton(u"Отмена"_s, Theme::kTextSecondary, false);
    auto *open = dialog->addButton(u"Открыть ведомость"_s, Theme::kAccent, true);
    open->setObjectName(u"open"_s);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(open, &QPushButton::clicked, dialog, &QDialog::accept);
    const int result = co_await CashDialog::run(dialog, false);
    // The dialog can be destroyed during the wait, and the two lists go with it, so they are read
    // only after this check.
    if (result != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    co_return CashMonth{years->currentData().toInt(), months->currentData().toInt()};
}
