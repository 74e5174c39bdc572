#pragma once

#include "core/records/task_detail_records.h"
#include "core/ui/card_dialog.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

struct TaskEdit;

// The present values of the task being edited, as the card and the side panel hand them over.
struct TaskEditFields
{
    qint64 taskId = 0;
    QString actorEmail;
    QString supplier;
    QString nomerScheta;
    double summaScheta = 0;
    double summaKOplate = 0;
    QString currency;
    QString title;
    QString zakazchik;
    QString authorEmail;
    QString assigneeEmail;
    QString payer;
    int deliveryPercent = 0;
    bool isBalance = false;
    QString deliveryDate; // yyyy-mm-dd, "" when none
    double paidTotal = 0;
    bool hasPayments = false;
    QList<ProektShare> proekty;
    QString proekt;
    QString prioritet;
    qint64 deadline = 0; // epoch milliseconds, below 1 for none
    QString taskText;
    QString otk;
};

// The edit form's input as checked before sending.
struct TaskEditInput
{
    QString summaScheta;
    QString summaKOplate;
    std::optional<QString> paidTotal;       // as typed, where the task has payments
    std::optional<QString> deliveryPercent; // as typed without "%", where it differs from the given one
    bool proektyValid = true;               // the project rows, once loaded: each chosen, no repeats, 100 %
    qsizetype proektRows = 0;
    QString taskText;
};
// The first failing check's sentence, or "" when the input may go.
QString taskEditInputError(const TaskEditInput &input);

// Edits the task's fields outside its route. Yields, once closed, true only when the server recorded a
// change (the caller then reloads the task).
QCoro::Task<bool> showTaskEditDialog(QWidget *context, TaskEditFields fields);

class TaskEditDialog : public CardDialog
{
    Q_OBJECT

public:
    TaskEditDialog(TaskEditFields fields, QWidget *parent);
    ~TaskEditDialog() override;

    // True once the server wrote something into the task history.
    bool recorded() const;

    // A click beside the dialog and Escape do nothing while a save runs: its answer must not be lost.
    void reject() override;

private:
    struct State;
    std::unique_ptr<State> d;

    QCoro::Task<> loadSuppliers();
    QCoro::Task<> loadPayers();
    QCoro::Task<> loadEmployees();
    QCoro::Task<> loadPrioritety();
    QCoro::Task<> loadProekty();
    QCoro::Task<> save();
    TaskEditInput input() const;
    // What differs from the given values; the input passed its check.
    TaskEdit changes(const TaskEditInput &input) const;
    QCoro::Task<> pickDeadline();
    QCoro::Task<> pickDeliveryDate();

    QString labelOf(const QString &num) const;
    void fillSuppliers();
    void fillPayers();
    void fillPersons();
    void fillPrioritety();
    void refresh();
};

// The shares as one comparable text: "24-101=60.00|24-115=40.00".
QString sharesSignature(const QList<ProektShare> &payload);
