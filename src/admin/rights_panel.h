#pragma once

#include "admin/tab_depts_block.h"

#include <QHash>
#include <QWidget>

#include <memory>

struct AppUser;
class QLabel;
class QScrollArea;
class RightsList;
class UserAdminBlocks;

// How the access screen lets the panel show a user.
struct RightsPanelOptions
{
    bool canEditSuper = false; // the acting user is a super administrator
    bool adminBlocks = false;  // the session's super administrator sees the name, password and delete blocks
    bool deleteBlock = false;
};

// The right-hand pane of the access screen for one user: the head, the administration blocks, the login row
// and every right of the catalogue. Built once per selected user; refresh() brings the rows in line with the
// record in place, so the scroll position stays.
class RightsPanel : public QWidget
{
    Q_OBJECT

public:
    RightsPanel(std::shared_ptr<AppUser> user, RightsPanelOptions options, QHash<QString, QString> &texts,
                QWidget *parent);

    const std::shared_ptr<AppUser> &user() const { return m_user; }
    // True when the user is a super administrator whose rights the acting user may not change.
    bool lockSuper() const;
    void refresh();
    void setDepts(const TabDeptsView &view);
    UserAdminBlocks *adminBlocks() const { return m_blocks; }
    // The login switch and every right's switch.
    RightsList *rights() const { return m_rights; }

signals:
    void permToggled(const QString &key, bool value);
    void loginToggled(bool value);
    void closeRequested();
    void deptToggled(const QString &name, bool on);

private:
    QWidget *buildHead();
    QWidget *buildBody();

    std::shared_ptr<AppUser> m_user;
    RightsPanelOptions m_options;
    QHash<QString, QString> &m_texts;
    QLabel *m_name = nullptr;
    UserAdminBlocks *m_blocks = nullptr;
    RightsList *m_rights = nullptr;
    TabDeptsBlock *m_depts = nullptr;
    QScrollArea *m_scroll = nullptr;
};
