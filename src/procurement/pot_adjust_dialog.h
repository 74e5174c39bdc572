#pragma once

#include "core/ui/card_dialog.h"

#include <QDialog>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class QLineEdit;

// The signed amount of an adjustment as sent: the typed text without its minus signs counted in kopecks as
// every money field counts it, negative when the trimmed text begins with "-", with exactly two decimals
// ("-5000.50"); nothing for less than a kopeck or unreadable text.
std::optional<QString> potAdjustSumma(const QString &typed);

// "Корректировка баланса": the signed amount and the reason.
class PotAdjustDialog : public CardDialog
{
    Q_OBJECT

public:
    PotAdjustDialog(const QString &supplier, QWidget *parent = nullptr);

    QLineEdit *summa() const { return m_summa; }
    QLineEdit *reason() const { return m_reason; }

private:
    QLineEdit *m_summa;
    QLineEdit *m_reason;
};

struct PotAdjustInput
{
    QString summa; // as typed
    QString comment;
};

// Shows the dialog modally; what was typed when "ЗАПИСАТЬ" was pressed, or nothing.
QCoro::Task<std::optional<PotAdjustInput>> _adjust(QWidget *context, QString supplier);
