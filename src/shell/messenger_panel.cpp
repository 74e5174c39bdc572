/*
 * Shows the messenger tile with the unread total kept by Realtime and opens the messenger from it.
 * The first show subscribes to that total, and each change asks for a repaint.
 */
#include "shell/messenger_panel.h"

#include "core/realtime/realtime.h"
#include "core/ui/navigator.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {
constexpr int kTitlePixels = 17;
constexpr int kPillLimit = 99;
} // namespace

MessengerPanel::MessengerPanel(const QString &email, MessengerRights rights, QWidget *parent)
    : HomePanel(
          HomeIcon::Chat, u"МЕССЕНДЖЕР"_s, u"Переписка сотрудников и рабочие группы"_s, [this] { open(); },
          parent),
      m_email(email), m_rights(rights)
{
    setTitlePixelSize(kTitlePixels);
    setChevron(true);
}

QString MessengerPanel::pillFor(int unread)
{
    if (unread < 1)
        return QString();
    return unread > kPillLimit ? u"99+"_s : QString::number(unread);
}

QString MessengerPanel::pillText() const
{
    return pillFor(Realtime::msgUnread.value());
}

void MessengerPanel::showEvent(QShowEvent *event)
{
    HomePanel::showEvent(event);
    // A tile shown again after another screen must not connect a second time, or one change would
    // run the handler twice.
    if (m_listening)
        return;
    m_listening = true;
    connect(&Realtime::msgUnread, &ObservableInt::changed, this, [this] { update(); });
    Realtime::refreshCountsNow();
}

QCoro::Task<> MessengerPanel::open()
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    // The tile may be gone by the time the messenger closes; then no fresh count is asked for.
    QPointer<MessengerPanel> self(this);
    co_await navigator->pushForResult(new MessengerScreen(m_email, {.rights = m_rights}));
    if (self)
        Realtime::refreshCountsNow();
}
