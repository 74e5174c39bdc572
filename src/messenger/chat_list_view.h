#pragma once

#include "messenger/chat_rows.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <optional>

// The rows of the chat list as a model: sections and rows built from the groups, the contacts and the filter.
class ChatListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setLists(const QList<ChatSummary> &groups, const QList<MsgrContact> &contacts);
    void setFilter(const QString &filter);
    void setSelected(std::optional<qint64> chatId);

    const QList<ChatSummary> &groups() const { return m_groups; }
    const QList<MsgrContact> &contacts() const { return m_contacts; }
    const QList<ChatRow> &rows() const { return m_rows; }
    std::optional<qint64> selected() const { return m_selected; }
    // The unread count of the group or contact with that chat set to 0.
    void clearUnread(qint64 chatId);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // What a row shows.
    struct Look
    {
        QString title;
        QString subtitle;
        bool subtitleHint = false; // "Написать сообщение": dimmed, italic
        QString time;
        int unread = 0;
        bool selected = false;
    };
    Look look(const ChatRow &row) const;

private:
    void rebuild();

    QList<ChatSummary> m_groups;
    QList<MsgrContact> m_contacts;
    QStringList m_contactTitles; // one per contact: people of the same name told apart
    QString m_filter;
    QList<ChatRow> m_rows;
    std::optional<qint64> m_selected;
};

// Paints the rows, section titles and the closing space; no widget per row.
class ChatRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The list itself: a click on a row reports its group or contact.
class ChatListView : public QListView
{
    Q_OBJECT

public:
    explicit ChatListView(ChatListModel *model, QWidget *parent = nullptr);

Q_SIGNALS:
    void groupClicked(qint64 chatId);
    void contactClicked(const MsgrContact &contact);
};
