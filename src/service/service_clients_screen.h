#pragma once

#include "core/net/load_generation.h"
#include "core/ui/read_state.h"
#include "service/service_api.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class DelayedReload;
class LoadStatePage;
class QLabel;
class QLineEdit;
class QListView;
class ServiceClientsModel;

// The service department's register: every client with its equipment, searched on the spot.
class ServiceClientsScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ServiceClientsScreen(const QString &email, QWidget *parent = nullptr);

    const QString email;

private:
    // A silent load keeps the list on show while it reads; its failure keeps the list and is said.
    QCoro::Task<> load(bool silent = false);
    QCoro::Task<> open(std::optional<ServiceClient> client);
    void onQuery(const QString &raw);
    void rebuild();

    ServiceClientsModel *m_model = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_counter = nullptr;
    LoadStatePage *m_body = nullptr;
    QListView *m_list = nullptr;
    DelayedReload *m_realtime = nullptr;
    LoadGeneration m_loads;
    // The register as last read; the model shows it.
    ReadState<QList<ServiceClient>> m_clients;
    QString m_query; // normalised
};
