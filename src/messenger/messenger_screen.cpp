#include "messenger/messenger_screen.h"

#include "core/theme.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MessengerScreen::MessengerScreen(const QString &email, bool mayDelete, bool mayManageGroups, qint64 chatId,
                                 bool standalone, QWidget *parent)
    : QWidget(parent), m_email(email), m_mayDelete(mayDelete), m_mayManageGroups(mayManageGroups),
      m_chatId(chatId), m_standalone(standalone)
{
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(u"МЕССЕНДЖЕР"_s, this);
    title->setFont(Theme::captionFont(22));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
}
