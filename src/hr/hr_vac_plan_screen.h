#pragma once

#include "core/net/load_generation.h"
#include "core/ui/read_state.h"
#include "hr/hr_vac_api.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class DelayedReload;
class QComboBox;
class QFrame;
class QLabel;
class ReadFailedLine;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class VacCalendarsView;
class VacPersonRow;

// "План отпусков": the vacation plan of this or next year for the people the server lets the user see, as
// calendars or as a list, filtered by department. Which rows are seen and which may be changed is the
// server's word (the plan's and each row's `canEdit`); the screen tests no right of its own.
class HrVacPlanScreen : public QWidget
{
    Q_OBJECT

public:
    explicit HrVacPlanScreen(const QString &actor, QWidget *parent = nullptr);
    ~HrVacPlanScreen() override;

    const QString actor;

    enum class Mode { Calendars, List };

    struct TestSeam; // defined by the tests alone

private:
    // The plan is read, printed or exported, or a removal is out.
    bool isBusy() const;
    QList<VacRow> _visible() const;
    QStringList _deptsInList() const;

    void setYear(int year);
    void setMode(Mode mode);
    void setFilter(const QString &dept);

    // The operations the year dialog is given.
    QCoro::Task<Api::Result<>> _apiAdd(VacRow row, QString from, QString to, QString note);
    QCoro::Task<Api::Result<>> _apiDel(VacRow row, VacSeg segment);
    std::optional<VacRow> _rowOf(qint64 empId) const;
    QCoro::Task<> _printOne(VacRow row);

    QCoro::Task<> _load(bool quiet = false);
    QCoro::Task<> _export();
    void _openYear(const VacRow &row);
    QCoro::Task<> removeSegment(VacRow row, VacSeg segment);
    void _say(const QString &text);
    QWidget *buildYearBar();
    void refresh();
    void showContent();
    void rebuildList();

    ReadState<VacPlan> m_plan;
    bool m_printing = false; // a PDF or a workbook built on this machine: no action
    int m_yearNow;
    int m_year;
    Mode m_mode = Mode::Calendars;
    QString m_filter;
    LoadGeneration m_loads;
    // What is shown changes with the plan and the filter; each view remembers which state it was built for.
    int m_version = 0;
    int m_calendarsVersion = -1;
    int m_listVersion = -1;

    DelayedReload *m_reload = nullptr;
    QPushButton *m_exportButton = nullptr;
    QToolButton *m_refreshButton = nullptr;
    QList<QPushButton *> m_yearButtons;
    QPushButton *m_calendarsButton = nullptr;
    QPushButton *m_listButton = nullptr;
    QComboBox *m_dept = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_viewOnly = nullptr;
    QProgressBar *m_progress = nullptr;
    ReadFailedLine *m_failed = nullptr;
    QLabel *m_hint = nullptr;
    QFrame *m_notice = nullptr;
    QStackedWidget *m_content = nullptr;
    VacCalendarsView *m_calendars = nullptr;
    QScrollArea *m_list = nullptr;
    QList<VacPersonRow *> m_rows;
};
