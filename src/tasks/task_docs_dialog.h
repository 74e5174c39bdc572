#pragma once

#include "core/net/action.h"
#include "core/records/task_docs_api.h"
#include "core/ui/card_dialog.h"

#include <QDialog>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

// Shows the closing documents of one task modally (a click beside it closes it) and yields, once it has
// closed, whether a documents change succeeded while it was open, or one was still under way at the close.
QCoro::Task<bool> openTaskDocs(QWidget *context, qint64 taskId, QString title, QString actorEmail,
                               qint64 number, bool canEdit = true);

// The words of the over-invoice question; the figures and the buttons are the same wherever it is asked.
struct OverSchetWording
{
    QString title;
    QString already; // the label of what was recorded before
    QString adding;  // the label of what is being recorded
    QString note;    // the line above what confirming does
};

// Asks whether a record that takes the total above the invoice is right; a click beside it does not close it.
QCoro::Task<bool> confirmOverSchet(QWidget *parent, OverSchet over, OverSchetWording wording);

// The dialog itself; openTaskDocs is the way to show it.
class TaskDocsDialog : public CardDialog
{
    Q_OBJECT

public:
    TaskDocsDialog(qint64 taskId, const QString &title, const QString &actorEmail, qint64 number,
                   bool canEdit, QWidget *parent);
    ~TaskDocsDialog() override;

    // Something changed on the server, or may have: an operation was still running at the close.
    bool changedSomething() const;
    const DocsState &state() const;

    struct TestSeam; // defined by the tests alone

private:
    struct State;
    std::unique_ptr<State> d;

    // Whether the gap between invoice and documents is small enough to offer closing at 100 %.
    static bool withinTolerance(double summaScheta, double docsSum);

    void buildForm(QWidget *parent);
    void refresh();
    void refreshHead();
    void refreshList();
    // A documents action of this task is out, from this dialog or one opened before it.
    bool busy() const;
    void setError(const QString &error);
    void apply(const DocsState &state);
    // An add's or edit's answer: true when the documents were saved (and shown), else its failure said.
    bool saveAnswered(const Api::Result<DocsState> &answer);

    // One documents request through its flight. With no answer the documents are read again by the look:
    // their state when it shows the action done, else the failure in the words of what it came to. Nothing
    // while a documents action of the task is out or when the dialog closed meanwhile.
    using DocSend = std::function<QCoro::Task<Api::Result<DocsState>>(Api::Flight &, bool confirmOverSchet)>;
    QCoro::Task<std::optional<Api::Result<DocsState>>> sendOnce(QString action, DocSend send, bool confirm,
                                                                Api::DoneLook look);
    // One add or edit request, sent again with the over-invoice confirmation when the user agrees. Nothing
    // when the user declined or the dialog closed meanwhile.
    QCoro::Task<std::optional<Api::Result<DocsState>>> sendConfirming(QString action, DocSend send,
                                                                      Api::DoneLook look);

    QCoro::Task<> load();
    QCoro::Task<> add();
    QCoro::Task<> edit(SupplyDoc doc);
    QCoro::Task<> remove(SupplyDoc doc);
    QCoro::Task<> setFull(bool value);
    QCoro::Task<> pickDate();
    QCoro::Task<> maybeOfferFull();
};

// The form of one document being corrected.
struct DocEdit
{
    QString kind;
    QString number; // trimmed
    qint64 docDate = 0;
    QString summa; // wire form
};

class DocEditDialog : public CardDialog
{
    Q_OBJECT

public:
    DocEditDialog(const SupplyDoc &doc, QWidget *parent);
    ~DocEditDialog() override;

    std::optional<DocEdit> result() const;

private:
    struct State;
    std::unique_ptr<State> d;

    void submit();
    QCoro::Task<> pickDate();
};

// The three checks of a new or corrected document, in order; "" when it may be sent.
QString docInputError(const QString &number, const std::optional<QDate> &date, const QString &sum);
