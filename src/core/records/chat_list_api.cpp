#include "core/records/chat_list_api.h"

#include "core/net/api_base.h"
#include "core/records/record_list.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto kChatsTimeout = std::chrono::seconds(20);

} // namespace

ChatSummary ChatSummary::fromJson(const QJsonObject &json)
{
    ChatSummary chat;
    chat.id = Api::asInt(json.value(u"id"));
    chat.title = Api::asText(json.value(u"title"));
    chat.lastText = Api::asText(json.value(u"lastText"));
    chat.lastAt = Api::asInt(json.value(u"lastAt"));
    chat.unread = Api::asInt32(json.value(u"unread"));
    return chat;
}

MsgrContact MsgrContact::fromJson(const QJsonObject &json)
{
    MsgrContact contact;
    contact.email = Api::asText(json.value(u"email"));
    contact.name = Api::asText(json.value(u"name"));
    contact.chatId = Api::asInt(json.value(u"chatId"));
    contact.lastText = Api::asText(json.value(u"lastText"));
    contact.lastAt = Api::asInt(json.value(u"lastAt"));
    contact.unread = Api::asInt32(json.value(u"unread"));
    return contact;
}

QCoro::Task<ChatList> ApiClient::fetchChats(QString email)
{
    const Api::Reply reply = co_await Api::get(u"/chats?email="_s + Api::uriComponent(email), kChatsTimeout);
    const auto answer = reply.object200();
    if (!answer)
        co_return ChatList{};
    const auto groups = readRecords<ChatSummary>(answer->value(u"chats"));
    const auto contacts = readRecords<MsgrContact>(answer->value(u"contacts"));
    if (!groups || !contacts)
        co_return ChatList{};
    co_return ChatList{*contacts, *groups, Api::asInt32(answer->value(u"totalUnread"))};
}
