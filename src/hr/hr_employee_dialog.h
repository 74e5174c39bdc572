#pragma once

#include "core/ui/card_dialog.h"
#include "hr/hr_employee.h"

#include <QCoro/QCoroTask>

#include <optional>

class HrDateField;
class HrDictCombo;
class HrPayModeButtons;
class HrScheduleChips;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The form in which HR creates a personnel record or corrects one by hand. It checks the schedule and the
// official date itself and leaves every other check to the server, whose refusal it shows under the fields.
// Pay is shown and sent only to someone who may see it: otherwise the server keeps the pay it has.
class HrEmployeeDialog : public CardDialog
{
    Q_OBJECT

public:
    HrEmployeeDialog(const QString &actorEmail, std::optional<HrEmployee> employee, bool canSeePay,
                     QWidget *parent = nullptr);

    QString errorText() const { return m_error; }
    bool isSaving() const { return m_saving; }
    // The JSON body the next save would send (the checks aside).
    Api::JsonBody body() const;

public Q_SLOTS:
    void reject() override;

private:
    QCoro::Task<> loadPositions();
    QCoro::Task<> loadDepts();
    QCoro::Task<> save();
    QCoro::Task<bool> askDuplicate(HrEmployee other);
    void buildForm();
    QWidget *buildPayBlock(QWidget *parent);
    void refresh();
    void refreshChief();
    void setError(const QString &error);

    const QString m_actorEmail;
    const std::optional<HrEmployee> m_employee;
    const bool m_canSeePay;
    QStringList m_positions;
    QString m_schedule;
    QString m_chiefPosition;
    bool m_saving = false;
    QString m_error;

    QLineEdit *m_fio = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_userEmail = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QLineEdit *m_razryad = nullptr;
    QLineEdit *m_rate = nullptr;
    QLineEdit *m_officialSalary = nullptr;
    QLineEdit *m_vacationStart = nullptr;
    QLineEdit *m_debtStart = nullptr;
    HrDictCombo *m_position = nullptr;
    HrDictCombo *m_dept = nullptr;
    HrDictCombo *m_chief = nullptr;
    HrDateField *m_birth = nullptr;
    HrDateField *m_hire = nullptr;
    HrDateField *m_officialDate = nullptr;
    HrScheduleChips *m_scheduleChips = nullptr;
    HrPayModeButtons *m_payMode = nullptr;
    QCheckBox *m_official = nullptr;

    QLabel *m_scheduleNote = nullptr;
    QLabel *m_chiefHint = nullptr;
    QWidget *m_officialDateBox = nullptr;
    QLabel *m_casualPayNote = nullptr;
    QWidget *m_rateBox = nullptr;
    QLabel *m_rateCaption = nullptr;
    QWidget *m_officialSalaryBox = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_saveButton = nullptr;
};
