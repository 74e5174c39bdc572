#pragma once

#include "core/ui/card_dialog.h"
#include "hr/hr_card_pay.h"

#include <QCoro/QCoroTask>

// What a payout workbook gave, for the reviewer to confirm before the sums are subtracted from the month's
// pay. "Загрузить" is enabled only when at least one line matched.
class CardPayDialog : public CardDialog
{
    Q_OBJECT

public:
    // The unmatched lines listed by name; the rest are counted.
    static constexpr int kListed = 15;

    CardPayDialog(const CardPayParse &parse, const QString &fileName, int month, QWidget *parent = nullptr);

    // Opens the dialog over `screen`; true only after "Загрузить".
    static QCoro::Task<bool> ask(QWidget *screen, CardPayParse parse, QString fileName, int month);
};
