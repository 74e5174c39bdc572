#pragma once

#include "core/net/action.h"
#include "core/net/load_generation.h"
#include "core/ui/read_state.h"
#include "logistics/logi_records.h"
#include "shared/map_projection.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class LoadStatePage;
class LogiDayView;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTileMap;
class QVBoxLayout;

// The screen's state: the shown day, the last day received and the plan of its route.
struct LogisticsScreenState
{
    QString _date; // yyyy-mm-dd; empty until the first answer
    std::optional<LogiDay> _day;
    ReadStatus _read; // of the day, which _day holds: a failed read keeps the day shown
    std::optional<LogiPlan> _plan;
    QString _planKey;
    QString _planError;
    qint64 _pickFor = 0; // 0 none, -1 the plant point, else the request whose point is being placed
    int _fitKey = 0;
};

// "Логистика": one day's route and the pool of requests waiting for a run.
class LogisticsScreen : public QWidget
{
    Q_OBJECT

public:
    explicit LogisticsScreen(const QString &actor, QWidget *parent = nullptr);

    const QString actor;

    struct TestSeam; // defined by the tests alone

private:
    // Derived from the state: the day's route in its order, and whether the user plans the routes.
    QList<LogiRequest> _route() const;
    bool _logist() const;
    QList<LogiRequest> _active() const;
    // Whether an action about the day's route or one of its requests is out, from any screen.
    bool actionOut() const;
    // Route actions wait while another day loads (they must save the route of the day the lists show) and
    // while an action of the day is out.
    bool routeLocked() const;
    // A plan changes nothing on the server: each screen asks its own, and never the same one twice at once.
    Api::ActionKey planKey(const QString &points) const;
    QString summaryLine() const;

    // How a reading of the day shows: with the loading state, with it and the map fitted to a new day, or
    // quietly over what is shown.
    enum class DayLoad { shown, newDay, quiet };
    QCoro::Task<> _load(DayLoad kind = DayLoad::shown);
    QCoro::Task<> _replan();
    QCoro::Task<> _saveRoute(QList<LogiRequest> requests, bool optimize = false);
    QCoro::Task<> _shiftDate(int days);
    QCoro::Task<> _pickDate();
    QCoro::Task<> _goToday();
    QCoro::Task<> openDay(QString date);
    QCoro::Task<> _create();

    void _addToRoute(const LogiRequest &request);
    void _removeFromRoute(const LogiRequest &request);
    void _move(const LogiRequest &request, int step);
    QCoro::Task<> _mark(LogiRequest request, bool done);
    QCoro::Task<> _cancel(LogiRequest request);
    QCoro::Task<> _edit(LogiRequest request);
    void onAction(const LogiRequest &request, int action);

    // The map pane: the map's data from the state, a click while picking a point.
    void _map();
    QCoro::Task<> _onMapTap(QLatLon point);

    void _openYandex();
    QCoro::Task<> _print();

    void build();
    QWidget *buildHead(QWidget *content);
    QVBoxLayout *buildPane(QWidget *content);
    void rebuild();

    LogisticsScreenState s;
    LoadGeneration m_loads;

    LoadStatePage *m_body = nullptr;
    QLabel *m_dayTitle = nullptr;
    QPushButton *m_dayButton = nullptr;
    QPushButton *m_prev = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_today = nullptr;
    QPushButton *m_newRequest = nullptr;
    QPushButton *m_bestOrder = nullptr;
    QPushButton *m_sheet = nullptr;
    QPushButton *m_yandex = nullptr;
    QLabel *m_summary = nullptr;
    LogiDayView *m_list = nullptr;
    QPushButton *m_plantButton = nullptr;
    QLabel *m_plantWarning = nullptr;
    QFrame *m_pickBanner = nullptr;
    QLabel *m_pickText = nullptr;
    QTileMap *m_map = nullptr;
    QLabel *m_mapNote = nullptr;
};
