#pragma once

#include "admin/access_user_list.h"
#include "admin/tab_depts_block.h"
#include "core/net/action.h"
#include "core/net/load_generation.h"
#include "core/ui/read_state.h"

#include <QHash>
#include <QSet>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class LoadStatePage;
class RightsPanel;

// Every user with a summary of the rights, and on a double click the rights panel of that user, where
// administrators switch rights and super administrators also correct names, set passwords, delete users and
// tick the time-sheet departments.
class AccessScreen : public QWidget
{
    Q_OBJECT

public:
    AccessScreen(const QString &email, bool isSuper, QWidget *parent = nullptr);

    const QString email;
    const bool isSuper;

    struct TestSeam; // defined by the tests alone

private:
    // The text shown instead of the list after a failed load.
    static QString loadFailedText();
    QCoro::Task<> load();
    void sync();
    void render();
    void renderList();
    void select(const std::shared_ptr<AppUser> &user);
    void closePanel();
    void userChanged(const AppUser &user);
    bool canEditSuper() const { return isSuper; }

    QCoro::Task<> loadTabDepts(std::shared_ptr<AppUser> user);
    void renderDepts();
    // One change of a user's departments at a time, from this screen or one closed since.
    static Api::ActionKey deptsKey(const QString &email);
    static bool deptsOut(const QString &email);
    QCoro::Task<> toggleDept(std::shared_ptr<AppUser> user, QString name, bool on);

    QCoro::Task<> togglePerm(std::shared_ptr<AppUser> user, QString key, bool value);
    QCoro::Task<> toggle(std::shared_ptr<AppUser> user, bool value);
    void changeFinished(const QString &userId, bool wantsReread);
    // Reads the stored values of a user wanting it, once no change of that user is out.
    void rereadWhenIdle(const QString &userId);
    QCoro::Task<> reread(QString userId);
    // A change that got no answer is settled by reading the stored rights again.
    QCoro::Task<Api::Result<>> settled(Api::Flight &flight, Api::Result<> done, Api::DoneLook look);
    void showErr(const QString &code);
    void showNotChanged(const Api::Failure &failure);

    QCoro::Task<> saveNameFor(std::shared_ptr<AppUser> user, QString first, QString last);
    QCoro::Task<> setPasswordFor(std::shared_ptr<AppUser> user, QString password);
    QCoro::Task<> deleteUser(std::shared_ptr<AppUser> user);
    static bool adminBusy(const QString &userEmail);
    static bool isAdminAction(const Api::ActionKey &key);
    void showAdminBusy();

    struct State
    {
        ReadStatus read;   // of the users, which `users` holds
        AppUserList users; // the server's order
        std::shared_ptr<AppUser> selected;
        ReadState<TabDepts> depts; // of the user `deptsFor`, read anew on each selection
        QString deptsFor;
        QHash<QString, QString> ctrls;
    } m_state;
    LoadGeneration m_loads;
    LoadGeneration m_deptLoads;
    QHash<QString, int> m_changesInFlight; // per user id
    QSet<QString> m_rereadWanted; // user ids whose stored rights are to be read once no change is out

    LoadStatePage *m_pages = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_summary = nullptr;
    QListView *m_list = nullptr;
    AccessUserModel *m_model = nullptr;
    QWidget *m_panelDivider = nullptr;
    RightsPanel *m_panel = nullptr;
    QWidget *m_content = nullptr;
};
