#pragma once

#include "core/ui/theme.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

// One open conversation (a placeholder until the conversation pane is built): made afresh for each chat.
class ChatPane : public QWidget
{
    Q_OBJECT

public:
    ChatPane(qint64 chatId, const QString &email, std::function<void()> onChanged, bool canDeleteMessages,
             qint64 avatarVer, QWidget *parent = nullptr)
        : QWidget(parent), chatId(chatId), email(email), onChanged(std::move(onChanged)),
          canDeleteMessages(canDeleteMessages), avatarVer(avatarVer)
    {
        auto *layout = new QVBoxLayout(this);
        auto *note =
            new QLabel(QStringLiteral("Переписка откроется здесь в одной из следующих версий."), this);
        note->setAlignment(Qt::AlignCenter);
        note->setStyleSheet(QStringLiteral("color:%1;").arg(Theme::css(Theme::kTextSecondary)));
        layout->addWidget(note);
    }

    const qint64 chatId;
    const QString email;
    const std::function<void()> onChanged;
    const bool canDeleteMessages;
    const qint64 avatarVer;
};
