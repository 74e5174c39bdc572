#pragma once

#include "core/ui/read_state.h"

#include "core/net/load_generation.h"
#include "hr/hr_staff_api.h"
#include "hr/hr_tab_api.h"
#include "hr/hr_tab_records.h"

#include <QSet>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <utility>

class HrTabDayView;
class HrTabGridView;
class HrTabWriteQueue;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

// "Табель": one department's time sheet for one month, with its approval route. Opened with no sheet (id 0)
// the screen picks the user's own department and the current month; opened with a sheet id it shows exactly
// that sheet, or says why it could not.
class HrTabScreen : public QWidget
{
    Q_OBJECT

public:
    HrTabScreen(const QString &email, qint64 sheetId, QWidget *parent = nullptr);
    ~HrTabScreen() override;

    const QString email;
    const qint64 sheetId;

    const QString &dept() const { return m_dept; }
    int year() const { return m_year; }
    int month() const { return m_month; }
    int day() const { return m_day; }
    // The month shown (empty while none could be read).
    const HrTabMonth &data() const;
    bool hasMonth() const { return m_sheet.hasValue(); }
    // The month is being exported, or an action about the sheet is out from this screen or another.
    bool isBusy() const;

    struct TestSeam; // defined by the tests alone

private:
    QCoro::Task<> boot();
    QCoro::Task<> load(bool silent = false);
    void err(const QString &text);
    void okMsg(const QString &text);
    void shiftMonth(int step);
    void chooseDept(const QString &dept);
    void setExporting(bool exporting);
    // An action about the sheet shown is out, from this screen or one closed since.
    bool actionOut() const;
    // The action is about the sheet shown: a step of its route, its fill from the plan, a day of its month.
    bool ofThisSheet(const Api::ActionKey &key) const;

    // A route action: busy while the request runs, then the report and a full reload whatever the answer.
    using Request = std::function<QCoro::Task<Api::Result<HrTabStep>>(Api::Flight &)>;
    using Report = std::function<void(const HrTabStep &)>;
    QCoro::Task<> runStep(Api::ActionKey key, Request request, Api::DoneLook look, Report onSuccess);
    // A read of the sheet that shows a step of the route made: its stage is no longer the one shown now.
    Api::DoneLook statusMoved() const;
    QCoro::Task<> ready();
    QCoro::Task<> sign();
    QCoro::Task<> reject();
    QCoro::Task<> reopen();
    // Asks the reason, then sends the sheet back with it (a rejection or a reopening).
    using ReasonedAction = QCoro::Task<Api::Result<HrTabStep>> (*)(Api::Flight &, QString, qint64, QString);
    QCoro::Task<> sendBack(QString hint, QString text, QString title, QString name, ReasonedAction action);
    QCoro::Task<> fillFromPlan();
    // The shift plan dialog, then the month again with its loading indicator.
    QCoro::Task<> openPlan();
    QCoro::Task<> planDialog();
    void setGrid(bool grid);
    void skudDayInfo(int employee, const QString &ymd);
    // "Выгрузить": the month printed or saved as a workbook.
    QCoro::Task<> exportMonth();

    // The day view's edits; every write goes through the one queue.
    QCoro::Task<> editCell(int row, QString ymd);
    QCoro::Task<std::optional<QString>> askLeave(HrEmployee employee, QString ymd, QString mark, double hours,
                                                 double night);
    QCoro::Task<> setDay(HrTabDayEdit edit);
    QCoro::Task<> fillDay(QString ymd);
    void markChip(int row, const QString &mark);
    void compChip(int row);
    QCoro::Task<> pickDay();
    void setDayNumber(int day);

    QWidget *buildToolbar();
    void refresh();
    void refreshDepts();
    void refreshChip();
    void refreshNorms();
    void refreshBody();
    void refreshSwitch();
    // A read is out that what is shown waits for: the place, or the month of the department chosen.
    bool reading() const;

    QList<HrDept> m_depts;
    QStringList m_myDepts;
    QString m_dept;
    int m_year = 0;
    int m_month = 0;
    // The month of the department shown: a failed refresh keeps it, another department or month forgets it.
    ReadState<HrTabMonth> m_sheet;
    // Where the sheet stands: the departments and the user's own (m_depts, m_myDepts), or, for a sheet asked
    // for by id, its department and month. Without it there is no sheet to ask for.
    ReadStatus m_place;
    bool m_exporting = false; // a PDF or a workbook built on this machine: no action
    int m_day = 1;
    bool m_grid = false; // the month grid instead of the day view
    // The server's news came while an action on the sheet was out: read when it ends, unless read since.
    bool m_pushHeld = false;
    // The days (employee, date) whose write is on its way or being looked for: not written again meanwhile.
    HrTabWriteQueue *m_queue = nullptr;
    LoadGeneration m_loads;

    QComboBox *m_deptPicker = nullptr;
    QToolButton *m_prevMonth = nullptr;
    QToolButton *m_nextMonth = nullptr;
    QLabel *m_monthLabel = nullptr;
    QToolButton *m_chip = nullptr;
    QLabel *m_norms = nullptr;
    QPushButton *m_exportButton = nullptr;
    QPushButton *m_dayTab = nullptr;
    QPushButton *m_monthTab = nullptr;
    QPushButton *m_planButton = nullptr;
    QPushButton *m_fillPlanButton = nullptr;
    QPushButton *m_readyButton = nullptr;
    QPushButton *m_rejectButton = nullptr;
    QPushButton *m_signButton = nullptr;
    QPushButton *m_reopenButton = nullptr;
    QLabel *m_banner = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_progress = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_retry = nullptr; // under the message of a read that failed
    HrTabDayView *m_dayView = nullptr;
    HrTabGridView *m_gridView = nullptr;
};
