#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include "core/net/api_client.h"

// The control panel decides its tiles by the rights the login answer granted.
using HomeRights = LoginRights;

class HomePanel;
class QLabel;

// The control panel a user reaches after logging in: the brand header with the bell's place, the shown name
// and logout, and one large tile per section that the user's rights open. It stays at the bottom of the
// navigation stack for the whole session.
class HomeScreen : public QWidget
{
    Q_OBJECT

public:
    HomeScreen(const QString &email, const HomeRights &rights, QWidget *parent = nullptr);

    const QString &email() const { return m_email; }
    const HomeRights &rights() const { return m_rights; }
    // The tiles in grid order.
    const QList<HomePanel *> &tiles() const { return m_tiles; }

    // Columns of the grid for the width it has.
    static int columnsFor(int width);

protected:
    // The header's name follows a name the person saved meanwhile (the own account screen above this one).
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildGrid();
    void addTiles();
    void open(QWidget *screen);
    QCoro::Task<> logout();

    QString m_email;
    HomeRights m_rights;
    QList<HomePanel *> m_tiles;
    QLabel *m_name = nullptr;
};
