#pragma once

#include "admin/dict_search.h"
#include "admin/proekt_row_list.h"
#include "core/net/load_generation.h"
#include "core/records/dict_edit_api.h"
#include "core/records/dict_records.h"
#include "core/ui/read_state.h"

#include <QWidget>

#include <QCoro/QCoroTask>

class ProektRowDelegate;
class AdminListArea;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

// The project numbers: bases, revisions linked to their base, special projects (a super administrator's) and
// the service department's clients, which are only shown here. The server asks before it links a revision or
// creates its base and before it deletes a number still in use; the screen puts the question and repeats the
// request. It reloads by itself when the service department's data change.
class ProektManageScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ProektManageScreen(const QString &email, QWidget *parent = nullptr);

    const QString email;

private:
    QCoro::Task<bool> load(bool silent = false);
    void refresh();
    int clientCount() const;
    // An action of the screen is out, from it or one closed since.
    bool busy() const;
    // The end of an action: a refusal as a red toast, a success reloads and says so.
    QCoro::Task<> settle(bool ok, QString error, QString success);
    QCoro::Task<bool> ask(QString title, QString text, QString confirmLabel);
    // One request of each action (see sendOnce): none when there is nothing to say.
    QCoro::Task<std::optional<Api::Result<ProektAdded>>> sendAdd(QString number, QString type,
                                                                 ProektAddOptions options);
    QCoro::Task<std::optional<Api::Result<ProektLinked>>> sendLink(qint64 id, bool createBase);
    QCoro::Task<std::optional<Api::Result<ProektDeleted>>> sendDelete(qint64 id, bool confirm);
    QCoro::Task<> add();
    QCoro::Task<> link(ProektItem entry);
    QCoro::Task<> remove(ProektItem entry);
    QPushButton *typeChip(const QString &type, const QString &label);
    QPushButton *tabChip(bool clients);

    struct State
    {
        // Of the list, which `entries` holds: a failed reload keeps the rows shown, as an outage must not
        // read as an empty list.
        ReadStatus read;
        QList<ProektItem> entries;
        QString search;
        QString type = QStringLiteral("osnova");
        bool clientsTab = false;
    } m_state;
    ProektSearch m_index{QList<ProektItem>{}};
    LoadGeneration m_loads;

    QWidget *m_tabs = nullptr;
    QPushButton *m_numbersTab = nullptr;
    QPushButton *m_clientsTab = nullptr;
    QLabel *m_clientsNote = nullptr;
    QWidget *m_addRow = nullptr;
    QLineEdit *m_number = nullptr;
    QList<QPushButton *> m_typeChips;
    QPushButton *m_add = nullptr;
    QLabel *m_note = nullptr;
    QLineEdit *m_search = nullptr;
    AdminListArea *m_body = nullptr;
    QListView *m_list = nullptr;
    ProektRowModel *m_model = nullptr;
    ProektRowDelegate *m_delegate = nullptr;
};
