#pragma once

#include "core/records/dict_records.h"
#include "core/records/task_api.h"
#include "core/ui/card_dialog.h"

#include <QDate>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QVBoxLayout;

// Shows the send-to-payment-plan dialog of one task (a click beside it closes it) and yields true only when
// the server took the task into the plan.
QCoro::Task<bool> showToPlanDialog(QWidget *context, qint64 taskId, QString actorEmail);

// The suppliers listed under the search field: the first 25 whose lower-cased name contains the query as
// typed (blanks count); the first 25 of all for a blank query.
QList<DictItem> visibleSuppliers(const QList<DictItem> &suppliers, const QString &query);

// The form's input as checked before sending.
struct ToPlanInput
{
    std::optional<QString> supplier;
    std::optional<QString> payer;
    std::optional<QDate> deliveryDate;
    QString nomerScheta;
    QString summaScheta;
    QString summaKOplate;
    bool fromBalance = false;
    QString potKey;
    bool fileAttached = false;
    bool withoutFile = false;
};
// The first failing check's sentence, or "" when the input may go (the no-file question still follows).
QString toPlanInputError(const ToPlanInput &input);

class ToPlanDialog : public CardDialog
{
    Q_OBJECT

public:
    ToPlanDialog(qint64 taskId, const QString &actorEmail, QWidget *parent = nullptr);
    ~ToPlanDialog() override;

    // Neither "Отмена" nor a click beside the dialog closes it while it sends: its answer must not be lost.
    void reject() override;

    // The form's full size (within its maximum): the scroll area alone would ask for a small box that
    // scrolls both ways.
    QSize sizeHint() const override;

    struct TestSeam; // defined by the tests alone

private:
    struct State;
    std::unique_ptr<State> d;

    bool isSending() const;

    void buildForm();
    void buildSupplier(QWidget *body, QVBoxLayout *form);
    void buildPayerAndDate(QWidget *body, QVBoxLayout *form);
    void buildInvoice(QWidget *body, QVBoxLayout *form);
    void buildOtk(QWidget *body, QVBoxLayout *form);
    void buildFile(QWidget *body, QVBoxLayout *form);
    void buildWays(QWidget *body, QVBoxLayout *form);
    void buildButtons(QVBoxLayout *outer);
    ToPlanInput input() const;
    void refresh();
    void showError();
    // Drops an error of the input check that the input no longer gives.
    void dropStaleError();
    void refreshSuppliers();
    void refreshPots();
    QCoro::Task<> loadSuppliers();
    QCoro::Task<> loadPayers();
    QCoro::Task<> loadPots();
    QCoro::Task<> pickDate();
    void pickFile();
    QCoro::Task<> submit();
    QCoro::Task<bool> postInvoice();
    void showSendError(const QString &words);
    void setFromBalance(bool on);
    void setIsBalance(bool on);
};
