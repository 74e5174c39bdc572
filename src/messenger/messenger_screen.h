#pragma once

#include "core/net/load_generation.h"
#include "core/records/chat_list_api.h"
#include "core/ui/read_state.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class ChatListModel;
class ChatListView;
class ChatPane;
class LoadStatePage;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// What the opener lets the user do in the messenger.
struct MessengerRights
{
    bool canDeleteMessages = false; // the message menu offers deletion of others' messages
    bool canManageGroups = false;   // groups may be created and their members changed
};

// How the messenger is opened.
struct MessengerOptions
{
    MessengerRights rights;
    qint64 openChatId = 0;   // the conversation opened at once; 0 opens none
    bool standalone = false; // the separate messenger window: no way back and no window button
};

// The messenger: the user's conversations and colleagues on the left, the open conversation on the right.
class MessengerScreen : public QWidget
{
    Q_OBJECT

public:
    MessengerScreen(const QString &email, const MessengerOptions &options, QWidget *parent = nullptr);
    ~MessengerScreen() override;

    const QString email;
    const bool canDeleteMessages;
    const bool canManageGroups;
    const qint64 openChatId;
    const bool standalone;

    // Starts the separate messenger window; the shell installs it (this area cannot reach the shell).
    static inline std::function<void(QWidget *screen, MessengerRights rights, const QString &email)>
        openWindow;

    static constexpr int kSearchDelayMs = 400;

    struct TestSeam; // defined by the tests alone

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> load();
    void openChat(qint64 chatId);
    void markSeen(qint64 chatId);
    // A background mark: one out for the chat at a time; a mark without an answer is dropped unsaid, the next
    // opening of the chat marks it again (a second mark stores nothing twice).
    QCoro::Task<> sendSeen(qint64 chatId);
    QCoro::Task<> openContact(MsgrContact contact);
    void onSearchChanged(const QString &text);
    QCoro::Task<> newGroup();
    QWidget *titleBar();
    QWidget *leftColumn();
    QWidget *emptyRight();
    void showRight();
    void showList();
    void searchResults();
    void fitSearchPanel();
    QCoro::Task<> runSearch(QString text);

    ChatListModel *m_model = nullptr;
    ChatListView *m_list = nullptr;
    LoadStatePage *m_listPage = nullptr;
    QLineEdit *m_search = nullptr;
    QWidget *m_searchPanel = nullptr;
    QVBoxLayout *m_hitsLayout = nullptr;
    QVBoxLayout *m_rightLayout = nullptr;
    QPointer<QWidget> m_right;
    QPointer<ChatPane> m_pane;

    bool m_started = false;
    ReadStatus m_read; // of the chat list, which m_model holds
    std::optional<qint64> m_selected;
    QString m_searchText;
    // Of the text searched, from the first key until its answer: a failed search is told, never shown as one
    // that found nothing.
    ReadState<QList<ChatSearchHit>> m_hits;
    QTimer m_searchTimer;
    LoadGeneration m_loads;
};
