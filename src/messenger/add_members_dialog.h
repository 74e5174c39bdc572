/*
 * Declares the picker, whose state is the fixed candidate list plus the e-mails ticked so far. The
 * widget pointers are children of the dialog, which deletes them.
 */
#pragma once

#include "core/records/dict_records.h"
#include "core/ui/card_dialog.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

// Picks employees to add to a group; accepted with the chosen e-mails in the order chosen.
class AddMembersDialog : public CardDialog
{
    Q_OBJECT

public:
    explicit AddMembersDialog(const QList<Employee> &candidates, QWidget *parent = nullptr);

    QStringList chosen() const { return m_chosen; }
    QLineEdit *searchField() const { return m_search; }
    QListWidget *list() const { return m_list; }
    QPushButton *addButton() const { return m_add; }
    void toggle(const QString &email);

private:
    void refresh();

    // In the same order as the rows of m_list.
    QList<Employee> m_candidates;
    // Changed by toggle alone, the latest choice last.
    QStringList m_chosen;
    QLineEdit *m_search = nullptr;
    QLabel *m_count = nullptr;
    QStackedWidget *m_stack = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_add = nullptr;
};
