#pragma once

#include "core/ui/read_state.h"

#include "core/net/load_generation.h"
#include "hr/hr_staff_api.h"
#include "hr/hr_visible.h"

#include <QWidget>

#include <QCoro/QCoroTask>

class HrEmployeesHeader;
class HrEmployeesModel;
class LoadStatePage;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

// "Сотрудники": the staff register with search, filters, four orders, dismissed people on request, pay where
// the server allows it, the cards, adding a person and the export.
class HrEmployeesScreen : public QWidget
{
    Q_OBJECT

public:
    explicit HrEmployeesScreen(const QString &actorEmail, QWidget *parent = nullptr);

    // What the list shows now, in its order (the export takes the same).
    const QList<HrEmployee> &visible() const;
    QString errorText() const;
    bool canSeePay() const { return m_canSeePay; }
    bool canEdit() const { return m_canEdit; }

private:
    QCoro::Task<> load();
    QCoro::Task<> openCard(qint64 id);
    QCoro::Task<> addEmployee();
    QCoro::Task<> exportList();
    void refilter();
    void refreshToolbar();
    void refreshBody();
    QWidget *buildToolbar();

public:
    struct TestSeam; // defined by the tests alone

private:
    const QString m_email;
    QList<HrEmployee> m_records;
    HrRegisterFilter m_filter;
    bool m_showFired = false;
    bool m_canSeePay = false;
    bool m_canEdit = false;
    bool m_rightsRead = false; // a read has told canSeePay and canEdit
    bool m_exporting = false;
    // The register as read: a failed refresh keeps the rows shown; "Показывать уволенных" asks for another.
    ReadState<HrStaff> m_staff;
    LoadGeneration m_loads;

    QLineEdit *m_search = nullptr;
    QComboBox *m_deptPicker = nullptr;
    QComboBox *m_sortPicker = nullptr;
    QLabel *m_counter = nullptr;
    QCheckBox *m_firedBox = nullptr;
    QCheckBox *m_noDeptBox = nullptr;
    QPushButton *m_exportButton = nullptr;
    QPushButton *m_addButton = nullptr;
    QLabel *m_addNote = nullptr;
    LoadStatePage *m_body = nullptr;
    QWidget *m_tablePage = nullptr;
    HrEmployeesHeader *m_header = nullptr;
    QListView *m_list = nullptr;
    HrEmployeesModel *m_model = nullptr;
};
