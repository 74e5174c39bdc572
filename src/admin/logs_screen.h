#pragma once

#include "admin/logs_api.h"
#include "core/net/load_generation.h"
#include "core/ui/read_state.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class AdminListArea;
class ChoicesFailedLine;
class LogRowsModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The server's journal of user actions ("Журнал действий"), a page of 300 entries at a time, filtered by
// person, search text and one Novosibirsk day. The server decides whether the viewer may read it.
class LogsScreen : public QWidget
{
    Q_OBJECT

public:
    explicit LogsScreen(const QString &email, QWidget *parent = nullptr);

    const QString email;

    // Every filter change loads the first page again; "more" appends the next page from the entries held.
    QCoro::Task<> load(bool more = false);

    struct TestSeam; // defined by the tests alone

private:
    // "ПОКАЗАТЬ ЕЩЁ": the next page from the number of entries held.
    QCoro::Task<> showMore();

    struct State
    {
        QList<LogActor> actors;
        QString actor; // e-mail of the chosen person; empty = everybody
        std::optional<QDate> day;
        int total = 0;
        // Of the pages, which the model holds: a failed read keeps the entries shown, and with none it is
        // said in the list's place.
        ReadStatus read;
        int offset = 0;
    };

    QWidget *buildFilters();
    QCoro::Task<> loadActors();
    QCoro::Task<> pickDay();
    void refresh();

    State m_state;
    // Loads overlap (Enter, the person or the day while one runs): only the latest one's answer is applied,
    // so a late first page of old filters or a late page of "more" never lands over newer ones.
    LoadGeneration m_loads;
    QLineEdit *m_search = nullptr;
    QComboBox *m_person = nullptr;
    ChoicesFailedLine *m_actorsFailed = nullptr;
    QPushButton *m_dayChip = nullptr;
    QToolButton *m_dayClear = nullptr;
    QPushButton *m_find = nullptr;
    QLabel *m_shown = nullptr;
    QToolButton *m_refresh = nullptr;
    AdminListArea *m_body = nullptr;
    LogRowsModel *m_model = nullptr;
};
