#pragma once

#include "admin/dict_entry_list.h"
#include "admin/dict_search.h"
#include "core/net/action.h"
#include "core/net/load_generation.h"
#include "core/records/dict_records.h"
#include "core/ui/read_state.h"

#include <QWidget>

#include <QCoro/QCoroTask>

class DictEntryDelegate;
class AdminListArea;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

// Lists, searches, adds, renames and deletes the entries of one simple server dictionary (suppliers, payers,
// customers, priorities or positions, told apart by the kind key). The screen checks no rights: the server
// refuses what the user may not do.
class DictManageScreen : public QWidget
{
    Q_OBJECT

public:
    DictManageScreen(const QString &email, const QString &kind, const QString &noun, const QString &title,
                     QWidget *parent = nullptr);

    const QString email;
    const QString kind;
    const QString noun;
    const QString title;

private:
    QCoro::Task<bool> load();
    void refresh();
    bool ofThisDictionary(const Api::ActionKey &key) const;
    // An entry of this dictionary added or deleted, from this screen or one closed since.
    bool busy() const;
    QCoro::Task<> add();
    QCoro::Task<> edit(DictItem entry);
    QCoro::Task<> remove(DictItem entry);
    void snack(const QString &text, bool success);

    struct State
    {
        // Of the list, which `entries` holds: a failed reload keeps the rows shown, as an outage must not
        // read as an empty list.
        ReadStatus read;
        QList<DictItem> entries;
        QString search;
    } m_state;
    DictSearch m_index{QList<DictItem>{}}; // of the entries shown
    LoadGeneration m_loads;

    QLineEdit *m_name = nullptr;
    QLineEdit *m_inn = nullptr;
    QLineEdit *m_fullName = nullptr;
    QLineEdit *m_search = nullptr;
    QPushButton *m_add = nullptr;
    QLabel *m_count = nullptr;
    AdminListArea *m_body = nullptr;
    QListView *m_list = nullptr;
    DictEntryModel *m_model = nullptr;
    DictEntryDelegate *m_delegate = nullptr;
};
