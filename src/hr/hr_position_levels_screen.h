#pragma once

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

    bool isLoading() const { return m_loading; }
    // A level is on its way (from this screen or any other).
    bool isBusy() const;
    QString errorText() const { return m_error; }

    QCoro::Task<> set(QString position, int level);

    struct TestSeam; // defined by the tests alone

private:
    QCoro::Task<> load();
    void rebuild();

    QList<PositionLevel> m_positions;
    bool m_loading = true;
    bool m_read = false; // a read has brought the positions: what is shown comes from it
    QString m_error;

    LoadStatePage *m_body = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QPushButton *m_retry = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
};
