#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <memory>

struct AppUser;

using AppUserList = QList<std::shared_ptr<AppUser>>;

// The users the access list shows: the records matching the search, in the server's order, and which of them
// is selected. Rows hold the screen's own records, so a change of rights shows in the summary at once.
class AccessUserModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // The query is matched as typed in lower case, untrimmed, against "realName email" in lower case.
    void setUsers(const AppUserList &users, const QString &query);
    void setSelectedId(const QString &id);
    void clearSelection();
    const std::shared_ptr<AppUser> &user(int row) const { return m_shown.at(row); }
    bool isSelected(int row) const;
    // Repaints the rows of that record (its rights changed).
    void userChanged(const AppUser *user);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    AppUserList m_shown;
    QString m_selectedId;
    bool m_hasSelection = false;
};

// Paints one user row: avatar, name over e-mail, the rights summary and a chevron.
class AccessUserDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
