#pragma once

#include "core/net/action.h"
#include "core/ui/card_dialog.h"
#include "hr/hr_form_fields.h"
#include "hr/hr_staff_api.h"

#include <QCoro/QCoroTask>

#include <optional>

class ChoicesFailedLine;
class QCheckBox;
class QVBoxLayout;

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
    // The JSON body the next save would send (the checks aside).
    Api::JsonBody body() const;

    struct TestSeam; // defined by the tests alone

public Q_SLOTS:
    void reject() override;

private:
    QCoro::Task<> loadPositions();
    QCoro::Task<> loadDepts();
    QCoro::Task<> save();
    QCoro::Task<> settleEdit(Api::Flight flight, Api::JsonBody fields, Api::Failure failure);
    // Adds the person, telling `namesake` when the server asks first about one already on the staff.
    QCoro::Task<Api::Result<>> addNew(Api::JsonBody fields, bool force, std::optional<HrEmployee> &namesake);
    QCoro::Task<bool> askDuplicate(HrEmployee other);
    void buildForm();
    // Says which figures of the card did not read and that an empty input keeps the server's value.
    void noteUnread(const HrEmployee &e);
    QWidget *buildTabNumber(QWidget *form);
    void buildCarriedOver(QWidget *form, QVBoxLayout *column);
    void buildOfficial(QWidget *form, QVBoxLayout *column);
    void buildButtons(QVBoxLayout *outer);
    QWidget *buildPayBlock(QWidget *parent);
    // The save of the person shown, or the add last sent from here.
    Api::ActionKey saveKey() const;
    // Namesakes are read or asked about, or the save is out, from this dialog or one closed since.
    bool saving() const;
    // The save got no answer and is being looked for on the server.
    bool checking() const;
    void refresh();
    void setError(const QString &error);

    const QString m_actorEmail;
    const std::optional<HrEmployee> m_employee;
    const bool m_canSeePay;
    QString m_schedule;
    // The staff is read for namesakes before an add, or a namesake the add found is asked about: the
    // dialog's own wait, with no action out.
    bool m_namesakeCheck = false;
    Api::ActionKey m_added; // the add last sent from here
    QString m_error;

    QLineEdit *m_fio = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_userEmail = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QLineEdit *m_razryad = nullptr;
    QLineEdit *m_officialSalary = nullptr;
    QLineEdit *m_vacationStart = nullptr;
    QLineEdit *m_debtStart = nullptr;
    HrDictCombo *m_position = nullptr;
    HrDictCombo *m_dept = nullptr;
    ChoicesFailedLine *m_choicesFailed = nullptr; // the positions or the departments did not read
    HrChiefChoice *m_chiefChoice = nullptr;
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
    HrRateField *m_rate = nullptr;
    QWidget *m_officialSalaryBox = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_saveButton = nullptr;
};
