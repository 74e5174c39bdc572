/*
 * Asks for the total mass of one position: shows what is known about the part, waits for the
 * dialog without blocking, and returns the number typed. It saves nothing itself; the caller gets
 * the value and decides what to do with it.
 */
#include "finance/cost_mass_dialog.h"

#include "core/ui/theme.h"
#include "finance/cash_dialog.h"
#include "finance/cost_format.h"
#include "shared/money.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace CostFormat;

QCoro::Task<std::optional<double>> askCostMass(QWidget *context, CostRow r)
{
    QPointer<CashDialog> dialog = new CashDialog(context, 460, u"Сумма масс деталей"_s);
    dialog->setObjectName(u"massDialog"_s);
    dialog->addText(r.designation + u"  "_s + r.name, Theme::kText);
    QString about = r.material + u"  "_s + r.thickness + u" мм,  "_s + _qty(r.qty) + u" шт"_s;
    if (r.mass > 0)
        about += u",  масса одной "_s + _kg(r.mass) + u" кг"_s;
    dialog->addText(about, Theme::kTextSecondary, 13);
    // A hint only, not filled into the field: 2.5 kg a piece and 4 pieces show "10,000". It needs
    // both numbers above 0.
    if (r.mass > 0 && r.qty > 0)
        dialog->addText(u"По массе одной штуки выходит "_s + _kg(r.mass * r.qty) +
                            u" кг — проверьте по тех.карте."_s,
                        Theme::kTextSecondary, 13);
    dialog->addText(u"Килограммы"_s, Theme::kTextSecondary, 12, true);
    auto *kg = new QLineEdit(dialog);
    kg->setObjectName(u"kg"_s);
    kg->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    dialog->content()->addWidget(kg);
    auto *cancel = dialog->addButton(u"Отмена"_s, Theme::kTextSecondary, false);
    auto *save = dialog->addButton(u"Сохранить"_s, Theme::kAccent, true);
    save->setObjectName(u"save"_s);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(save, &QPushButton::clicked, dialog, &QDialog::accept);
    kg->setFocus();
    const int result = co_await CashDialog::run(dialog, false);
    // The dialog may be destroyed during the wait, which empties the QPointer. The field belongs
    // to it, so this check must come before its text is read.
    if (result != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    co_return parseMoney(kg->text());
}
