#pragma once

#include "core/net/api_json.h"
#include "hr/hire_request.h"
#include "hr/hr_form_fields.h"
#include "hr/hr_request_dialog.h"

#include <QCoro/QCoroTask>

#include <optional>

class ChoicesFailedLine;
class QCheckBox;

// The request to hire a person, new or corrected before its first approval. Only the schedule is checked
// here; everything else comes back as the server's refusal, shown under the fields with what was typed kept.
// Pay is shown and sent only when the card allowed the user to see it: the server shows a request's pay to
// approvers and the official step only, so an author correcting her request without that right would
// otherwise wipe its pay with an empty mode and a zero rate.
class HrHireDialog : public HrRequestDialog
{
    Q_OBJECT

public:
    HrHireDialog(const QString &actor, std::optional<HireRequest> request = std::nullopt, bool seesPay = true,
                 QWidget *parent = nullptr);

    QString message() const { return m_message; }
    // The body the next save sends.
    Api::JsonBody body() const;

private:
    QCoro::Task<> load();
    QCoro::Task<> save();
    void build();
    void refresh() override;
    void showRefusal(const QString &text) override;
    Api::ActionKey shownKey() const override;

    const QString m_actor;
    const std::optional<HireRequest> m_request;
    const bool m_seesPay;
    QString m_message;

    QLineEdit *m_fio = nullptr;
    QLineEdit *m_razryad = nullptr;
    QLineEdit *m_phone = nullptr;
    QPlainTextEdit *m_note = nullptr;
    HrDictCombo *m_position = nullptr;
    HrDictCombo *m_dept = nullptr;
    ChoicesFailedLine *m_choicesFailed = nullptr; // the positions or the departments did not read
    HrChiefChoice *m_chiefChoice = nullptr;
    HrDateField *m_birth = nullptr;
    HrDateField *m_hire = nullptr;
    HrScheduleChips *m_schedule = nullptr;
    HrPayModeButtons *m_payMode = nullptr;
    QCheckBox *m_official = nullptr;
    QLabel *m_casualNote = nullptr;
    HrRateField *m_rate = nullptr;
    QLabel *m_messageLabel = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
};
