#pragma once

#include "core/records/desk_task.h"
#include "core/records/task_detail_records.h"
#include "core/ui/card_dialog.h"

#include <QDialog>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace Api {
struct ActionKey;
} // namespace Api

class QPushButton;

// The arrivals recorded against a task's invoice as sums, or for a balance top-up the write-offs taken from
// the supplier's balance: the totals against the invoice, adding (with the over-invoice question) and
// removing records, filling in the remainder, and the task's closing documents.
class WriteoffDialog : public CardDialog
{
    Q_OBJECT

public:
    struct Context
    {
        QString actorEmail;
        bool canMark = false;          // the documents may be edited
        std::function<void()> onAdded; // a record was added: the deliveries reload
    };

    WriteoffDialog(const DeskTask &task, QList<WriteOff> records, Context context, QWidget *parent = nullptr);
    ~WriteoffDialog() override;

    QCoro::Task<> add();
    QCoro::Task<> remove(qint64 writeoffId);

    const QList<WriteOff> &records() const;
    // An addition to the task or a removal of one of its records is out, from this dialog or another.
    bool isBusy() const;
    QString errorText() const;
    QPushButton *addButton() const;
    // The fill-in button; hidden while the remainder is not above 0.005.
    QPushButton *fillButton() const;

    struct TestSeam; // defined by the tests alone

private:
    // "" below 1, else the local day and month as "dd.MM".
    static QString _shortDate(qint64 ms);
    void rebuild();
    // The records as the server holds them now.
    QCoro::Task<> reread();
    QCoro::Task<> openDocs();
    // An addition to this task, or a removal of one of its records.
    bool isOwnAction(const Api::ActionKey &key) const;

    struct State;
    std::unique_ptr<State> d;
};

// Reads the task's records and shows the dialog over the screen; a click beside it closes it. When the
// records cannot be read nothing opens and a red toast says so. Completes when the dialog has closed (or did
// not open).
QCoro::Task<> _openWriteoffs(QWidget *screen, DeskTask task, WriteoffDialog::Context context);
