#pragma once

#include "admin/storage_api.h"
#include "core/net/load_generation.h"
#include "core/ui/read_state.h"

#include <QWidget>

#include <QCoro/QCoroTask>

class LoadStatePage;
class QPushButton;
class QScrollArea;
class QToolButton;

// How much room the application server has left and what uses it; removes the folders of projects that no
// longer exist. The server decides who may read the figures.
class ServerStorageScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ServerStorageScreen(const QString &email, QWidget *parent = nullptr);

    const QString email;

private:
    struct State
    {
        // A failed recount keeps the figures shown, and says so over them.
        ReadState<StorageSummary> summary;
    };

    QCoro::Task<> load();
    QCoro::Task<> cleanup();
    void refresh();
    // A cleanup out from this screen or one opened before it: held by the register of actions.
    bool cleaning() const;
    QWidget *buildPage(const StorageSummary &summary);
    QWidget *buildBanner(const StorageSummary &summary, QWidget *parent);

    State m_state;
    LoadGeneration m_loads;
    QToolButton *m_refresh = nullptr;
    LoadStatePage *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPushButton *m_clean = nullptr;
};
