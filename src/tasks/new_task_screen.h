#pragma once

#include "core/net/result.h"
#include "core/records/dict_records.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

namespace Api {
struct ActionKey;
}

// The form "Заявка в отдел снабжения" with which a user raises a supply task. It is popped with true once
// the task was created and the success dialog closed, and with no result when the user goes back.
class NewTaskScreen : public QWidget
{
    Q_OBJECT

public:
    explicit NewTaskScreen(const QString &actorEmail, QWidget *parent = nullptr);
    ~NewTaskScreen() override;

    struct TestSeam; // defined by the tests alone

private:
    struct State;
    std::unique_ptr<State> d;
    friend struct Submission;

    bool canSend() const;
    static Api::ActionKey createKey(const QString &title, const QString &actorEmail);
    // The task sent from here, or one of the title typed from any form, is out.
    bool sending() const;
    // 1023 Б, 1 КБ, 1.5 МБ.
    static QString humanSize(qint64 bytes);
    // The attachments line of the success dialog ("" for no files) and its colour.
    static std::pair<QString, QColor> attachmentsLine(int failed, int total);

    void buildForm();
    QWidget *section(const QString &title, QWidget *parent);
    void refresh();
    void refreshFiles();
    void toggleField(const QString &key);
    void pickFiles();
    void removeFile(int index);
    void submit();
    void finishSending();
    QCoro::Task<> load();
    void takeDicts(const Api::Result<SearchDicts> &dicts);
    void takeEmployees(const Api::Result<QList<Employee>> &employees);
    void takeProekty(const Api::Result<QList<ProektItem>> &proekty);
    QCoro::Task<> pickDeadline();
};
