#pragma once

#include "core/net/result.h"
#include "core/records/dict_records.h"
#include "core/ui/card_dialog.h"
#include "production/prod_supply_lines.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QPushButton;

namespace Api {
struct ActionKey;
}

// Turns the parts picked on the cutting area into a supply task for the procurement department and ties the
// parts to it. Nothing closes it while it sends, so a created task is never left without its parts.
class ProdSupplyRequestDialog : public CardDialog
{
    Q_OBJECT

public:
    ProdSupplyRequestDialog(QList<ProdSupplyLine> lines, std::optional<QString> projectNum, QString taskTitle,
                            QString actorEmail, QWidget *parent = nullptr);
    ~ProdSupplyRequestDialog() override;

    // Shows the dialog modally over the context's window; true once a task was created.
    static QCoro::Task<bool> request(QWidget *context, QList<ProdSupplyLine> lines,
                                     std::optional<QString> projectNum, QString taskTitle,
                                     QString actorEmail);

    bool canSend() const;

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct State;
    std::unique_ptr<State> d;

    Api::ActionKey createKey() const;
    // The request sent from this dialog is out: nothing closes it meanwhile.
    bool sentOut() const;
    // That, or a request of the title typed is out from another dialog.
    bool sending() const;
    void buildForm();
    void refresh();
    QCoro::Task<> loadDicts();
    void takeDicts(const Api::Result<SearchDicts> &dicts);
    void takeEmployees(const Api::Result<QList<Employee>> &employees);
    void takeProekty(const Api::Result<QList<ProektItem>> &proekty);
    QCoro::Task<> submit();
    QCoro::Task<> pickDeadline();
    QCoro::Task<> pick(QPushButton *box, QStringList options, std::optional<QString> current,
                       QString searchTitle, std::function<void(int)> chosen);
};
