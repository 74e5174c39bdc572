#pragma once

#include "service/service_api.h"

#include <QList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class Spinner;

// The card of one service client: creates a new one or edits a dossier; a super-administrator may delete it.
// Pops with true after a save or deletion, false on "Отмена".
class ServiceClientEditScreen : public QWidget
{
    Q_OBJECT

public:
    ServiceClientEditScreen(const QString &email, std::optional<ServiceClient> client,
                            QWidget *parent = nullptr);

    struct TestSeam; // defined by the tests alone

private:
    // A typed month as the server stores it: "" for none, nothing when the text is no month.
    static std::optional<QString> ymOf(const QString &typed);

    // One editable machine; its widgets live and go with its line, so removing a row never moves text.
    struct EqRow
    {
        QWidget *line = nullptr;
        QLineEdit *name = nullptr;
        QLineEdit *serial = nullptr;
        QLineEdit *month = nullptr;
        QToolButton *remove = nullptr;
    };

    QLineEdit *field(QVBoxLayout *into, const QString &label, int maxLength, const QString &hint = {});
    void addRow(const ServiceEquipment &machine);
    void removeRow(QWidget *line);
    bool concerns(const Api::ActionKey &key) const;
    // A save or deletion of this client under way, from this screen or one closed since.
    bool busy() const;
    void showBusy();
    QCoro::Task<> save();
    QCoro::Task<> deleteClient();
    // Deletes the client; `deleted` takes the answer, a question about the tasks that name it included.
    QCoro::Task<Api::Result<>> removeClient(bool confirm, std::optional<ServiceDeleted> &deleted);

    const QString m_email;
    const std::optional<ServiceClient> m_client;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_legalName = nullptr;
    QLineEdit *m_city = nullptr;
    QLineEdit *m_inn = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_clientEmail = nullptr;
    QLineEdit *m_lpr = nullptr;
    QList<EqRow> m_rows;
    QVBoxLayout *m_rowsLayout = nullptr;
    QLabel *m_noRows = nullptr;
    QPushButton *m_addRow = nullptr;
    QPushButton *m_main = nullptr;
    Spinner *m_spinner = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_delete = nullptr;
};
