#pragma once

#include "core/ui/read_state.h"
#include "hr/position_levels_api.h"

#include <QWidget>

#include <QCoro/QCoroTask>

class LoadStatePage;
class QLabel;
class QPushButton;
class QVBoxLayout;

// "Уровни должностей": a level of seniority for every position of the positions dictionary; the staff
// register orders people by the level of their position. Without the edit flag the levels are only shown.
class HrPositionLevelsScreen : public QWidget
{
    Q_OBJECT

public:
    HrPositionLevelsScreen(const QString &email, bool canEdit, QWidget *parent = nullptr);

    const QString email;
    const bool canEdit;

    // A level is on its way (from this screen or any other).
    bool isBusy() const;
    QString errorText() const;

    QCoro::Task<> set(QString position, int level);

    struct TestSeam; // defined by the tests alone

private:
    QCoro::Task<> load();
    void rebuild();

    ReadStatus m_read; // of the positions, which m_positions holds as the levels set since confirm
    QList<PositionLevel> m_positions;
    QString m_error; // of the last level set

    LoadStatePage *m_body = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QPushButton *m_retry = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
};
