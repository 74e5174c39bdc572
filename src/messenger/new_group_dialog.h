#pragma once

#include "core/records/dict_records.h"
#include "core/ui/card_dialog.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// What the new group dialog hands back.
struct NewGroup
{
    QString title;
    QString descr;
    QStringList emails; // in the order chosen
    std::optional<QByteArray> imgBytes;
    QString imgName;
};

// Asks for a new group's name, description, picture and members.
class NewGroupDialog : public CardDialog
{
    Q_OBJECT

public:
    explicit NewGroupDialog(const QList<Employee> &employees, QWidget *parent = nullptr);

    // Set once the dialog is accepted.
    const std::optional<NewGroup> &result() const { return m_result; }

    QLineEdit *searchField() const { return m_search; }
    QListWidget *list() const { return m_list; }
    QString errorText() const;
    QStringList chosen() const { return m_chosen; }

    struct TestSeam; // defined by the tests alone

    void toggle(const QString &email);
    void toggleAll();

private:
    void pickImage();
    void submit();
    void refresh();

    QList<Employee> m_employees;
    QStringList m_chosen;
    std::optional<QByteArray> m_imgBytes;
    QString m_imgName;
    std::optional<NewGroup> m_result;

    QToolButton *m_picture = nullptr;
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_descr = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_all = nullptr;
    QLineEdit *m_search = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_error = nullptr;
};
