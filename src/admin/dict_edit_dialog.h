#pragma once

#include "core/net/action.h"
#include "core/records/dict_records.h"
#include "core/ui/card_dialog.h"

#include <QCoro/QCoroTask>

class QLabel;
class QLineEdit;
class QPushButton;

// Edits one dictionary entry: its name, and a supplier's INN or a payer's full name. "Сохранить" checks the
// fields, sends the edit and closes as accepted once the server took it; a refusal stays in the dialog.
class DictEditDialog : public CardDialog
{
    Q_OBJECT

public:
    DictEditDialog(const QString &actorEmail, const QString &kind, const QString &noun, const DictItem &entry,
                   QWidget *parent);

    // The server's summary of the saved edit ("" when it named no change).
    QString details() const { return m_details; }
    QString error() const;

private:
    QLineEdit *field(const QString &label, const QString &value);
    QCoro::Task<> save();
    QCoro::Task<> settleEdit(Api::Flight flight, DictItem sent, Api::Failure failure);
    Api::ActionKey editKey() const;
    // The save of this entry under way, from this dialog or one closed since.
    void showSaving();
    void showError(const QString &text);

    QString m_actorEmail;
    QString m_kind;
    DictItem m_entry;
    bool m_supplier;
    bool m_payer;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_inn = nullptr;
    QLineEdit *m_fullName = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    QString m_details;
};

// 10 digits for an organisation, 12 for a sole trader.
bool isInnLength(const QString &digits);
