/*
 * Serves the /chats routes of the development server from one process-wide store, which seed()
 * fills when Demo::installMessenger() registers the handlers. Reads go through chatList() and
 * chatGet(). POST requests on a chat path reach chatPost(), which handles sending and seen marks
 * itself and passes the rest to messagePost() and groupPost(). New messages are added by post().
 * Unread counts and read receipts are not stored but worked out per request from each member's
 * last seen message id. Handlers that change chats or messages push an event to the clients.
 */
#include "demo.h"
#include "demo_dicts.h"
#include "demo_files.h"

#include "support/annotated_pdf.h"
#include "support/local_server.h"

#include "core/platform/voice_encoder.h"
#include "core/session/avatar_api.h"
#include "shared/xlsx/xlsx_writer.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QPainter>
#include <QSet>

#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;
using Request = LocalServer::Request;

// The messenger: direct chats and groups with their messages and files, kept in memory. Every demo user has
// groups (with and without a picture, unread, without messages) and colleagues (one with a chat but no
// message yet). Hand controls for manual checks:
//   POST /dev/message?to=<e-mail>&from=<e-mail>&text=...   a message into their direct chat, "chats-updated"
//   POST /dev/fail?path=/chats   the next answer of that messenger path is a 500
namespace {

// Both limits are compared with the decoded bytes; the base64 text in the request body is about a
// third longer.
constexpr qint64 kPictureLimit = 8 * 1024 * 1024;
constexpr qint64 kFileLimit = 25 * 1024 * 1024;
// Times are kept in milliseconds since the epoch, so seed() subtracts multiples of this to date
// messages in the past.
constexpr qint64 kMinute = 60'000;

// Zero in an optional number means "none": no file, not a reply, never edited, not a voice note.
// Message and file ids start at 1, so a real id cannot be mistaken for that.
struct Message
{
    qint64 id = 0;
    qint64 chatId = 0;
    QString author;
    QString text;
    qint64 createdAt = 0;
    qint64 fileId = 0;
    // Only the id of the quoted message is kept; messageJson() looks up its author and text each
    // time, so an edit to the original shows in the quote too.
    qint64 replyTo = 0;
    qint64 editedAt = 0;
    qint64 voiceMs = 0;
};

// Kept apart from the message that carries it, under an id numbered across all chats.
// Message::fileId is the link.
struct File
{
    QString name;
    QString ext;
    QByteArray bytes;
};

struct Chat
{
    qint64 id = 0;
    QString kind;
    QString title;
    QString descr;
    // Held in key() form, as are the members and the keys of the seen map, because they are
    // compared directly with key() results.
    QString creator;
    QStringList members;
    // Goes up by one with each uploaded picture and is 0 when the chat has none.
    qint64 avatarVer = 0;
    QByteArray avatar;
    QHash<QString, qint64> seen; // member -> the last message id they saw
};

// The counters only go up, so an id is not reused after a deletion. The seen marks depend on this:
// a greater message id means a later message.
struct Store
{
    // Sorted by id, so loops over the chats run from the oldest to the newest.
    QMap<qint64, Chat> chats;
    // In order of posting, and therefore of rising id. lastMessage() and the search rely on that
    // order instead of comparing dates.
    QList<Message> messages;
    QHash<qint64, File> files;
    // Request paths whose next answer must be a 500. Being a set, it holds a path once even if it
    // is marked twice, which gives one failure.
    QSet<QString> failNext;
    qint64 nextChat = 200;
    qint64 nextMessage = 1;
    qint64 nextFile = 1;
};

// Built on first use and alive until the process ends. Nothing here locks it, so all uses have to
// come from one thread.
Store &store()
{
    static Store instance;
    return instance;
}

// Emails from requests must pass through here before they are compared with or written to the
// store, otherwise memberships and seen marks would not match.
QString key(const QString &email)
{
    return ApiClient::emailKey(email);
}

bool isMember(const Chat &chat, const QString &email)
{
    return chat.members.contains(key(email));
}

// Editing rights belong to the chat's creator and to the fixed admin account. Membership is a
// separate question, which chatPost() settles before it calls groupPost().
bool canEdit(const Chat &chat, const QString &email)
{
    return key(email) == chat.creator || key(email) == u"admin@quilmo.local";
}

// Falls back to the email itself, so that an address without an employee name still shows as
// something.
QString shownName(const QString &email)
{
    const QString name = Demo::employeeName(email);
    return name.isEmpty() ? email : name;
}

// The order of the two emails does not matter. They must differ: with the same email twice, both
// membership tests ask the same thing and any direct chat of that person would match. The pointer
// leads into the store, so changes through it last.
Chat *directChat(const QString &a, const QString &b)
{
    for (Chat &chat : store().chats)
        if (chat.kind == u"direct" && chat.members.contains(key(a)) && chat.members.contains(key(b)))
            return &chat;
    return nullptr;
}

// Reuses the existing chat of the pair, which keeps one direct chat for two people whoever starts
// it. Otherwise it creates one, with the first email as creator.
Chat &openDirect(const QString &a, const QString &b)
{
    if (Chat *chat = directChat(a, b))
        return *chat;
    Chat chat{store().nextChat++, u"direct"_s, {}, {}, key(a), {key(a), key(b)}, 0, {}, {}};
    // The assignment yields the stored element, so the caller gets a reference into the map and
    // not to the local variable.
    return store().chats[chat.id] = chat;
}

// Keeps overwriting the result while walking the list, so the latest posted match wins. Returns
// null for a chat without messages. The pointer must not be kept across a change to the message
// list.
const Message *lastMessage(qint64 chatId)
{
    const Message *last = nullptr;
    for (const Message &message : store().messages)
        if (message.chatId == chatId)
            last = &message;
    return last;
}

// The reader must already be in key() form, since it is compared as it stands. Own messages do not
// count, and a member without a mark has seen nothing (0). After seed() the engineer's mark in the
// production group is 9, their own last message, so the master's messages 10 and 11 give 2.
int unreadIn(const Chat &chat, const QString &reader)
{
    int unread = 0;
    const qint64 seen = chat.seen.value(reader);
    for (const Message &message : store().messages)
        if (message.chatId == chat.id && message.id > seen && message.author != reader)
            ++unread;
    return unread;
}

int totalUnread(const QString &reader)
{
    int total = 0;
    for (const Chat &chat : store().chats)
        if (isMember(chat, reader))
            total += unreadIn(chat, reader);
    return total;
}

// The chat must exist, because operator[] would otherwise add an empty one under that id. The
// returned reference points into the message list and may dangle after the next post(), so callers
// finish the message (file, reply, voice length) at once.
Message &post(qint64 chatId, const QString &author, const QString &text, qint64 at = 0)
{
    Message message;
    message.id = store().nextMessage++;
    message.chatId = chatId;
    message.author = key(author);
    message.text = text;
    // A time of 0 means "now"; only seed() passes its own times.
    message.createdAt = at > 0 ? at : QDateTime::currentMSecsSinceEpoch();
    store().messages.append(message);
    // The author has seen everything up to their own message.
    store().chats[chatId].seen[message.author] = message.id;
    return store().messages.last();
}

// The extension is what follows the last dot, so "a.tar.gz" gives "gz". A name without a dot
// becomes its own extension.
void attach(Message &message, const QString &name, const QByteArray &bytes)
{
    const qint64 id = store().nextFile++;
    store().files.insert(id, File{name, name.section(u'.', -1), bytes});
    message.fileId = id;
}

// A direct chat has no title of its own: each side sees the other's name. The reader must be in
// key() form, or their own name could be picked.
QString chatTitleFor(const Chat &chat, const QString &reader)
{
    if (chat.kind == u"group")
        return chat.title;
    for (const QString &member : chat.members)
        if (member != reader)
            return shownName(member);
    return shownName(reader);
}

QJsonObject messageJson(const Message &message)
{
    QJsonObject json{{u"id"_s, message.id},
                     {u"authorEmail"_s, message.author},
                     {u"authorName"_s, shownName(message.author)},
                     {u"text"_s, message.text},
                     {u"createdAt"_s, message.createdAt},
                     {u"editedAt"_s, message.editedAt},
                     {u"voiceMs"_s, message.voiceMs}};
    if (message.fileId > 0) {
        // An unknown id yields a default File, so the fields below come out empty instead of
        // failing.
        const File file = store().files.value(message.fileId);
        json.insert(u"fileId"_s, message.fileId);
        json.insert(u"fileName"_s, file.name);
        json.insert(u"fileExt"_s, file.ext);
        json.insert(u"fileSize"_s, file.bytes.size());
    }
    if (message.replyTo > 0) {
        json.insert(u"replyTo"_s, message.replyTo);
        const auto quoted = std::find_if(store().messages.cbegin(), store().messages.cend(),
                                         [&](const Message &m) { return m.id == message.replyTo; });
        // A deleted original leaves the reply in place. The client gets the id with replyLost set
        // to true, and no author or text.
        json.insert(u"replyLost"_s, quoted == store().messages.cend());
        if (quoted != store().messages.cend()) {
            json.insert(u"replyAuthor"_s, shownName(quoted->author));
            json.insert(u"replyText"_s, quoted->text);
        }
    }
    const Chat chat = store().chats.value(message.chatId);
    // The author counts as having read it; each other current member needs a mark at or past this
    // id. With marks 11, 9 and 0 for three readers, message 9 is not yet read by all, since one of
    // them is still at 0.
    bool readByAll = true;
    for (const QString &member : chat.members)
        readByAll = readByAll && (member == message.author || chat.seen.value(member) >= message.id);
    json.insert(u"readByAll"_s, readByAll);
    return json;
}

// Groups and direct chats come in separate lists: groups under "chats", direct chats folded into
// one contact entry per colleague. The reader must be in key() form.
QJsonObject chatList(const QString &reader)
{
    QJsonArray groups;
    for (const Chat &chat : std::as_const(store().chats)) {
        if (chat.kind != u"group" || !isMember(chat, reader))
            continue;
        const Message *last = lastMessage(chat.id);
        // A message without text, such as the seeded drawing, is previewed by its file name. A
        // group without messages has empty texts and zero times.
        groups.append(QJsonObject{{u"id"_s, chat.id},
                                  {u"kind"_s, chat.kind},
                                  {u"title"_s, chat.title},
                                  {u"updatedAt"_s, last ? last->createdAt : 0},
                                  {u"lastText"_s, last ? (last->text.isEmpty() && last->fileId
                                                              ? store().files.value(last->fileId).name
                                                              : last->text)
                                                       : QString()},
                                  {u"lastAuthor"_s, last ? shownName(last->author) : QString()},
                                  {u"lastAt"_s, last ? last->createdAt : 0},
                                  {u"unread"_s, unreadIn(chat, reader)},
                                  {u"avatarVer"_s, chat.avatarVer}});
    }
    QJsonArray contacts;
    for (const QString &email : Demo::employeeEmails()) {
        if (email == reader)
            continue;
        // Colleagues without a chat are listed too, with chatId 0. A client needs
        // /chats/open-direct to get a real id for them.
        const Chat *chat = directChat(reader, email);
        const Message *last = chat ? lastMessage(chat->id) : nullptr;
        contacts.append(QJsonObject{{u"email"_s, email},
                                    {u"name"_s, Demo::employeeName(email)},
                                    {u"chatId"_s, chat ? chat->id : 0},
                                    {u"lastText"_s, last ? last->text : QString()},
                                    {u"lastAt"_s, last ? last->createdAt : 0},
                                    {u"unread"_s, chat ? unreadIn(*chat, reader) : 0}});
    }
    return QJsonObject{
        {u"chats"_s, groups}, {u"contacts"_s, contacts}, {u"totalUnread"_s, totalUnread(reader)}};
}

// Refusals travel as JSON with a short code in "error", while missing files and pictures are
// answered as plain 404s in chatGet().
Answer refuse(const QString &code)
{
    return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, code}});
}

Answer ok(QJsonObject fields = {})
{
    // Inserted last, so it replaces an "ok" that the caller's fields might hold.
    fields.insert(u"ok"_s, true);
    return Answer::json(fields);
}

// The two colours make the pictures easy to tell apart. The frame and circle share the image
// centre: 120 + 400 / 2 = 320 and 100 + 200 / 2 = 200.
QByteArray pngPicture(const QColor &from, const QColor &to)
{
    QImage image(640, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 640, 400);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(Qt::white, 6));
    painter.drawRect(120, 100, 400, 200);
    painter.drawEllipse(QPoint(320, 200), 60, 60);
    // Painting must be finished before the image is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The smallest useful attachment: one blank A4 page of 595 by 842 points.
QByteArray pdfDocument()
{
    return QByteArrayLiteral("%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                             "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                             "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]>>endobj\n"
                             "trailer<</Root 1 0 R>>\n%%EOF\n");
}

// Builds the text from pairs of lines, a group code and then its value. The result is a 200 by 120
// rectangle of four lines with a circle of radius 30 at its centre (100, 60).
QByteArray dxfDrawing()
{
    QByteArray text = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
    const auto line = [&text](double x1, double y1, double x2, double y2) {
        text += "0\r\nLINE\r\n8\r\n0\r\n10\r\n" + QByteArray::number(x1) + "\r\n20\r\n" +
                QByteArray::number(y1) + "\r\n11\r\n" + QByteArray::number(x2) + "\r\n21\r\n" +
                QByteArray::number(y2) + "\r\n";
    };
    line(0, 0, 200, 0);
    line(200, 0, 200, 120);
    line(200, 120, 0, 120);
    line(0, 120, 0, 0);
    text += "0\r\nCIRCLE\r\n8\r\n0\r\n10\r\n100\r\n20\r\n60\r\n40\r\n30\r\n";
    text += "0\r\nENDSEC\r\n0\r\nEOF\r\n";
    return text;
}

// A header row and two data rows, with the amounts stored as numbers and not as text. Gives empty
// bytes if the workbook cannot be written.
QByteArray xlsxTable()
{
    Xlsx::Workbook book;
    Xlsx::Sheet &sheet = book.addSheet(u"Металл"_s);
    sheet.setText(0, 0, u"Позиция"_s);
    sheet.setText(0, 1, u"Кол-во"_s);
    sheet.setText(1, 0, u"Лист 10 мм"_s);
    sheet.setNumber(1, 1, 12);
    sheet.setText(2, 0, u"Труба 40×40"_s);
    sheet.setNumber(2, 1, 30);
    return book.toBytes().value_or(QByteArray());
}

// A short voice note made by the client's own encoder: two alternating tones with a syllable-like swell,
// so that playing it is audible and its length is known.
QByteArray voiceNote(qint64 ms)
{
    // Milliseconds to samples. The multiplication comes first, so that integer division does not
    // drop part of a second.
    const qint64 count = ms * VoiceEncoder::kSampleRate / 1000;
    std::vector<qint16> samples(static_cast<size_t>(count));
    for (qint64 i = 0; i < count; ++i) {
        const double t = double(i) / VoiceEncoder::kSampleRate;
        // The tone changes every half second: t = 0.3 gives int(0.6) = 0 and 262 Hz, t = 0.7 gives
        // int(1.4) = 1 and 330 Hz.
        const double pitch = int(t * 2) % 2 ? 330.0 : 262.0;
        // Rises from 0 to 1 and back twice a second. It is 0 exactly where the tone changes, so
        // the switch happens in silence and does not click.
        const double swell = 0.5 - 0.5 * std::cos(2 * M_PI * 2 * t);
        samples[static_cast<size_t>(i)] = static_cast<qint16>(9000 * swell * std::sin(2 * M_PI * pitch * t));
    }
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    auto encoder = VoiceEncoder::open(&buffer);
    // If any step of the encoder fails, the note is empty bytes. The message is still seeded then,
    // but its file is answered with 404.
    if (!encoder || !encoder->write(samples.data(), count) || !encoder->finish())
        return {};
    return buffer.data();
}

// Chats come before their messages, because post() needs a stored chat. Within a chat, messages
// are posted from oldest to newest, since list order and not the date decides which is last.
void seed()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // These literals go into the members and creator fields of the groups without key(), so they
    // must be written exactly as key() would return them.
    const QString admin = u"admin@quilmo.local"_s;
    const QString buyer = u"buyer@quilmo.local"_s;
    const QString master = u"master@quilmo.local"_s;
    const QString engineer = u"engineer@quilmo.local"_s;
    const QString logist = u"logist@quilmo.local"_s;

    // Direct chats: admin and buyer talk (one unread for the admin at the first login), admin and master have
    // a chat without a message yet.
    Chat &adminBuyer = openDirect(admin, buyer);
    post(adminBuyer.id, admin, u"Олег, по листу 10 мм есть новости?"_s, now - 26 * 60 * kMinute);
    Message &invoice = post(adminBuyer.id, buyer, u"Счёт прислали, смотрите"_s, now - 25 * 60 * kMinute);
    attach(invoice, u"Счёт МС-1.pdf"_s, pdfDocument());
    // The id is copied because the next post() may move the messages in memory and leave this
    // reference dangling.
    const qint64 invoiceId = invoice.id;
    post(adminBuyer.id, buyer, u"Счёт на металл согласован?"_s, now - 5 * kMinute).replyTo = invoiceId;
    openDirect(admin, master);
    Chat &buyerMaster = openDirect(buyer, master);
    post(buyerMaster.id, master, u"Труба 40×40 закончилась, нужна партия к пятнице"_s,
         now - 3 * 24 * 60 * kMinute);

    // Groups: with a picture and unread messages, without a picture, and one without messages.
    Chat production{store().nextChat++,
                    u"group"_s,
                    u"Производство"_s,
                    u"Планёрки цеха и сроки заказов"_s,
                    admin,
                    {admin, buyer, master, engineer},
                    1,
                    pngPicture(QColor(0xD3, 0x20, 0x27), QColor(0x33, 0x10, 0x40)),
                    {}};
    // The map holds its own copy. Later posts update the seen marks of that copy through the id,
    // while the local variable keeps its first state and serves only for the id.
    store().chats[production.id] = production;
    Message &plan = post(production.id, master, u"План на неделю во вложении"_s, now - 2 * 24 * 60 * kMinute);
    attach(plan, u"План недели.xlsx"_s, xlsxTable());
    Message &photo = post(production.id, engineer, u"Фото готовой рамы"_s, now - 50 * kMinute);
    attach(photo, u"рама.png"_s, pngPicture(QColor(0x2A, 0x6F, 0xDB), QColor(0x10, 0x30, 0x20)));
    Message &drawing = post(production.id, engineer, QString(), now - 40 * kMinute);
    attach(drawing, u"Кронштейн.dxf"_s, dxfDrawing());
    Message &marked = post(production.id, engineer, u"Акт ОТК с пометками"_s, now - 35 * kMinute);
    attach(marked, u"Акт ОТК рамы.pdf"_s, TestPdf::annotated(3, 0, true));
    Message &album = post(production.id, engineer, u"Альбом чертежей целиком"_s, now - 30 * kMinute);
    attach(album, u"Альбом чертежей.pdf"_s, TestPdf::annotated(6, 9 * 1024 * 1024));
    constexpr qint64 kVoiceMs = 4200;
    Message &voice = post(production.id, master, QString(), now - 25 * kMinute);
    attach(voice, u"voice_demo.m4a"_s, voiceNote(kVoiceMs));
    // The same constant sets the length of the sound and the length reported to the client, so the
    // two agree.
    voice.voiceMs = kVoiceMs;
    post(production.id, master, u"Раму забираем завтра в 9:00"_s, now - 20 * kMinute);

    Chat supply{
        store().nextChat++, u"group"_s, u"Снабжение"_s, QString(), buyer, {admin, buyer, logist}, 0, {}, {}};
    store().chats[supply.id] = supply;
    post(supply.id, logist, u"Машина на склад будет к 14:00"_s, now - 30 * 60 * kMinute);
    for (const QString &member : {admin, buyer, logist})
        store().chats[supply.id].seen[member] = store().nextMessage;

    Chat idea{store().nextChat++,
              u"group"_s,
              u"Идеи по цеху"_s,
              QString(),
              admin,
              {admin, buyer, master},
              0,
              {},
              {}};
    // No post() follows, which leaves this group empty for checking how a client shows a chat
    // without messages.
    store().chats[idea.id] = idea;
}

// The chat of a path "/chats/<id>/<tail>" and its tail.
std::pair<qint64, QString> chatOfPath(const QString &path)
{
    // For "/chats/203/avatar/delete" this gives the id 203 and the tail "avatar/delete". A second
    // part that is not a number becomes 0, which matches no chat because ids start at 200.
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return {0, {}};
    return {parts.at(1).toLongLong(), parts.mid(2).join(u'/')};
}

// The order of the branches matters: files and pictures are answered with raw bytes or a 404, and
// only after them come the JSON answers that need an existing chat and a member as reader.
Answer chatGet(const Request &request)
{
    const QString reader = key(request.queryValue(u"email"_s));
    const auto [chatId, tail] = chatOfPath(request.path);
    if (tail.startsWith(u"file/")) {
        // The number after "file/" is the file id: "file/7" gives 7. An unknown id produces an
        // empty File, so one test covers both a missing and an empty file.
        const File file = store().files.value(tail.mid(5).toLongLong());
        return file.bytes.isEmpty() ? Answer::raw("no file", "text/plain", 404)
                                    : Demo::fileAnswer(file.bytes);
    }
    const auto it = store().chats.constFind(chatId);
    if (tail == u"avatar")
        return it == store().chats.cend() || it->avatar.isEmpty()
                   ? Answer::raw("no picture", "text/plain", 404)
                   : Answer::raw(it->avatar, "image/png");
    if (it == store().chats.cend())
        return refuse(u"no_chat"_s);
    if (!isMember(*it, reader))
        return refuse(u"not_member"_s);
    if (tail == u"info") {
        QJsonArray members;
        for (const QString &member : it->members)
            members.append(QJsonObject{{u"email"_s, member}, {u"name"_s, Demo::employeeName(member)}});
        return ok({{u"id"_s, it->id},
                   {u"kind"_s, it->kind},
                   {u"title"_s, it->title},
                   {u"descr"_s, it->descr},
                   {u"avatarVer"_s, it->avatarVer},
                   {u"creatorEmail"_s, it->creator},
                   {u"canEdit"_s, canEdit(*it, reader)},
                   {u"members"_s, members}});
    }
    if (tail == u"messages") {
        QJsonArray members;
        for (const QString &member : it->members)
            members.append(QJsonObject{{u"email"_s, member}, {u"name"_s, Demo::employeeName(member)}});
        QJsonArray messages;
        // The whole conversation is sent in order of posting, without paging.
        for (const Message &message : std::as_const(store().messages))
            if (message.chatId == chatId)
                messages.append(messageJson(message));
        return Answer::json(QJsonObject{
            {u"chat"_s, QJsonObject{{u"id"_s, chatId}, {u"kind"_s, it->kind}, {u"title"_s, it->title}}},
            {u"members"_s, members},
            {u"messages"_s, messages}});
    }
    return Answer::raw("not found", "text/plain", 404);
}

// The tail here is what follows "/chats/message/", for example "12/edit": message id first, then
// the action. Only the author may edit; deleting is open to the author and the admin account.
Answer messagePost(const QString &tail, const QString &actor, const QJsonObject &body, LocalServer &server)
{
    const QStringList parts = tail.split(u'/');
    const qint64 id = parts.value(0).toLongLong();
    auto it = std::find_if(store().messages.begin(), store().messages.end(),
                           [id](const Message &m) { return m.id == id; });
    if (it == store().messages.end())
        return refuse(u"not_found"_s);
    const bool mine = it->author == actor;
    if (parts.value(1) == u"edit") {
        if (!mine)
            return refuse(u"not_mine"_s);
        const QString text = body.value(u"text").toString();
        // Spaces alone count as empty, but text that passes is stored untrimmed. A refusal leaves
        // the message as it was.
        if (text.trimmed().isEmpty())
            return refuse(u"empty"_s);
        it->text = text;
        it->editedAt = QDateTime::currentMSecsSinceEpoch();
    } else if (parts.value(1) == u"delete") {
        if (!mine && actor != u"admin@quilmo.local")
            return refuse(u"no_permission"_s);
        // The iterator is dead after this line. Replies to the message keep their replyTo and are
        // reported as lost by messageJson().
        store().messages.erase(it);
    } else {
        return refuse(u"unknown"_s);
    }
    server.pushEvent(u"chats-updated"_s);
    return ok();
}

// Runs after chatPost() has found the chat and checked that the actor is a member. The reference
// points into the store, so changes take effect at once. Branches that do not return early share
// the event and the answer at the end.
Answer groupPost(Chat &chat, const QString &tail, const QString &actor, const QJsonObject &body,
                 LocalServer &server)
{
    if (chat.kind != u"group")
        return refuse(u"not_group"_s);
    if (tail == u"update") {
        if (!canEdit(chat, actor))
            return refuse(u"no_permission"_s);
        // Only fields present in the body change. The title is checked before anything is written,
        // so a blank title refuses the whole update, description included.
        if (body.contains(u"title")) {
            if (body.value(u"title").toString().trimmed().isEmpty())
                return refuse(u"empty_title"_s);
            chat.title = body.value(u"title").toString().trimmed();
        }
        if (body.contains(u"descr"))
            chat.descr = body.value(u"descr").toString();
    } else if (tail == u"members") {
        const QString member = key(body.value(u"email").toString());
        if (body.value(u"action").toString() == u"add") {
            if (Demo::employeeName(member).isEmpty())
                return refuse(u"no_user"_s);
            // Adding a present member again succeeds without a duplicate. A new member has no seen
            // mark, so earlier messages from others count as unread for them.
            if (!chat.members.contains(member))
                chat.members.append(member);
        } else {
            // An action other than "add" is a removal. Members may take themselves out; removing
            // someone else needs editing rights.
            if (member != actor && !canEdit(chat, actor))
                return refuse(u"no_permission"_s);
            // The last member cannot leave, so a group does not end up without anyone; deleting it
            // is the way to get rid of it.
            if (chat.members.size() == 1)
                return refuse(u"last_member"_s);
            chat.members.removeAll(member);
        }
    } else if (tail == u"avatar") {
        if (!canEdit(chat, actor))
            return refuse(u"no_permission"_s);
        const QByteArray bytes = QByteArray::fromBase64(body.value(u"base64").toString().toLatin1());
        if (bytes.size() > kPictureLimit)
            return refuse(u"too_large"_s);
        // Trying to decode the bytes as an image comes before storing them, so a refused upload
        // keeps the old picture and version.
        if (QImage::fromData(bytes).isNull())
            return refuse(u"bad_format"_s);
        chat.avatar = bytes;
        ++chat.avatarVer;
        server.pushEvent(u"chats-updated"_s);
        // Returns here instead of at the end because the client needs the new version number, so
        // this branch pushes its own event.
        return ok({{u"ver"_s, chat.avatarVer}});
    } else if (tail == u"avatar/delete") {
        if (!canEdit(chat, actor))
            return refuse(u"no_permission"_s);
        chat.avatar.clear();
        chat.avatarVer = 0;
    } else if (tail == u"delete") {
        if (!canEdit(chat, actor))
            return refuse(u"no_permission"_s);
        // Copied because removing the chat destroys the object that the reference points to.
        // Nothing after that may touch the chat.
        const qint64 id = chat.id;
        store().messages.removeIf([id](const Message &m) { return m.chatId == id; });
        store().chats.remove(id);
    } else {
        return refuse(u"unknown"_s);
    }
    server.pushEvent(u"chats-updated"_s);
    return ok();
}

// Dispatches by path. Reading a message and sending text or files are handled here; the remaining
// tails are group actions.
Answer chatPost(const Request &request, LocalServer &server)
{
    const QJsonObject body = request.json();
    const QString actor = key(body.value(u"actorEmail").toString());
    const auto [chatId, tail] = chatOfPath(request.path);
    // Must come before the chat lookup: in "/chats/message/12/edit" the second part is not a
    // number, so the path would be refused as an unknown chat.
    if (request.path.startsWith(u"/chats/message/"))
        return messagePost(request.path.mid(QStringLiteral("/chats/message/").size()), actor, body, server);
    auto it = store().chats.find(chatId);
    if (it == store().chats.end())
        return refuse(u"no_chat"_s);
    if (tail == u"seen") {
        // An empty chat has nothing to mark, yet the event and the answer are the same.
        if (const Message *last = lastMessage(chatId))
            it->seen[actor] = last->id;
        server.push(QJsonObject{{u"type"_s, u"chats-seen"_s}, {u"email"_s, actor}});
        return ok();
    }
    if (!isMember(*it, actor))
        return refuse(u"not_member"_s);
    if (tail == u"send") {
        Message &message = post(chatId, actor, body.value(u"text").toString());
        // A body without replyTo gives 0, meaning no quote.
        message.replyTo = body.value(u"replyTo").toInteger();
        server.pushEvent(u"chats-updated"_s);
        return ok({{u"id"_s, message.id}});
    }
    if (tail == u"send-file") {
        const QByteArray bytes = QByteArray::fromBase64(body.value(u"base64").toString().toLatin1());
        if (bytes.isEmpty())
            return refuse(u"empty_file"_s);
        if (bytes.size() > kFileLimit)
            return refuse(u"too_large"_s);
        Message &message = post(chatId, actor, body.value(u"text").toString());
        // Attaching changes the file map and not the message list, so the reference from post() is
        // still valid for the lines below.
        attach(message, body.value(u"fileName").toString(), bytes);
        message.replyTo = body.value(u"replyTo").toInteger();
        message.voiceMs = body.value(u"voiceMs").toInteger();
        server.pushEvent(u"chats-updated"_s);
        return ok({{u"id"_s, message.id}});
    }
    return groupPost(*it, tail, actor, body, server);
}

// A path marked with /dev/fail answers 500 once.
LocalServer::Handler failable(LocalServer::Handler handler)
{
    return [handler](const Request &request) {
        // remove() tells whether the path was marked and clears the mark in one step, so the
        // request after it reaches the real handler. The method is not compared, only the exact
        // path.
        if (store().failNext.remove(request.path))
            return Answer::raw("<html><body>500 Internal Server Error</body></html>", "text/html", 500);
        return handler(request);
    };
}

} // namespace

// Moves the user's marks to the newest message of each of their chats, so totalUnread() drops to 0
// for them. It covers only messages already there, so it has to run after the seeding.
void Demo::readAllChats(const QString &email)
{
    for (Chat &chat : store().chats)
        if (const Message *last = lastMessage(chat.id); last && isMember(chat, email))
            chat.seen[key(email)] = last->id;
}

// Meant to be called once per process: the store outlives the server, and another seed() would add
// the groups and messages a second time. Handlers hold the server by reference, so it must live as
// long as they can run.
void Demo::installMessenger(LocalServer &server)
{
    seed();
    server.on("GET", u"/chats"_s, failable([](const Request &request) {
                  return Answer::json(chatList(key(request.queryValue(u"email"_s))));
              }));
    server.on("GET", u"/chats/unread"_s, failable([](const Request &request) {
                  return Answer::json(
                      QJsonObject{{u"totalUnread"_s, totalUnread(key(request.queryValue(u"email"_s)))}});
              }));
    server.on("GET", u"/chats/search"_s, failable([](const Request &request) {
                  const QString reader = key(request.queryValue(u"email"_s));
                  const QString needle = request.queryValue(u"q"_s).trimmed();
                  QJsonArray results;
                  // Walks backwards so that the newest messages come first.
                  for (auto it = store().messages.crbegin(); it != store().messages.crend(); ++it) {
                      const Chat chat = store().chats.value(it->chatId);
                      // An empty search text matches nothing instead of everything, and chats the
                      // reader does not belong to are skipped.
                      if (!isMember(chat, reader) || needle.isEmpty() ||
                          !it->text.contains(needle, Qt::CaseInsensitive))
                          continue;
                      results.append(QJsonObject{{u"chatId"_s, chat.id},
                                                 {u"messageId"_s, it->id},
                                                 {u"createdAt"_s, it->createdAt},
                                                 {u"chatTitle"_s, chatTitleFor(chat, reader)},
                                                 {u"authorName"_s, shownName(it->author)},
                                                 {u"text"_s, it->text}});
                  }
                  return Answer::json(QJsonObject{{u"results"_s, results}});
              }));
    server.on("POST", u"/chats/open-direct"_s, failable([&server](const Request &request) {
                  const QJsonObject body = request.json();
                  const QString actor = key(body.value(u"actorEmail").toString());
                  const QString peer = key(body.value(u"email").toString());
                  // Has to precede the lookup, because directChat() given the same email twice
                  // would return some unrelated direct chat of that person.
                  if (peer == actor)
                      return refuse(u"self_chat"_s);
                  if (Demo::employeeName(peer).isEmpty())
                      return refuse(u"no_user"_s);
                  // Asked before openDirect(), since afterwards the chat exists either way.
                  // Opening a chat that was already there changes nothing and sends no event.
                  const bool isNew = directChat(actor, peer) == nullptr;
                  const qint64 id = openDirect(actor, peer).id;
                  if (isNew)
                      server.pushEvent(u"chats-updated"_s);
                  return ok({{u"chatId"_s, id}});
              }));
    server.on("POST", u"/chats/create"_s, failable([&server](const Request &request) {
                  const QJsonObject body = request.json();
                  const QString actor = key(body.value(u"actorEmail").toString());
                  const QString title = body.value(u"title").toString().trimmed();
                  // The creator goes in first and repeated emails are dropped. A list holding only
                  // the creator therefore ends up with size 1 and is refused below.
                  QStringList members{actor};
                  for (const QJsonValue value : body.value(u"members").toArray())
                      if (const QString member = key(value.toString()); !members.contains(member))
                          members.append(member);
                  if (title.isEmpty())
                      return refuse(u"no_title"_s);
                  if (members.size() < 2)
                      return refuse(u"no_members"_s);
                  // The id is taken only after the checks, so a refused request does not use one
                  // up.
                  Chat chat{store().nextChat++,
                            u"group"_s,
                            title,
                            body.value(u"descr").toString(),
                            actor,
                            members,
                            0,
                            {},
                            {}};
                  store().chats[chat.id] = chat;
                  server.pushEvent(u"chats-updated"_s);
                  return ok({{u"chatId"_s, chat.id}});
              }));
    // Paths such as "/chats/search" share this prefix and need their own routes above: chatGet()
    // would read their chat id as 0 and refuse them.
    server.onPrefix("GET", u"/chats/"_s, failable(chatGet));
    server.onPrefix("POST", u"/chats/"_s,
                    failable([&server](const Request &request) { return chatPost(request, server); }));

    server.on("POST", u"/dev/message"_s, [&server](const Request &request) {
        const QString to = key(request.queryValue(u"to"_s));
        const QString from = key(request.queryValue(u"from"_s).isEmpty() ? u"buyer@quilmo.local"_s
                                                                         : request.queryValue(u"from"_s));
        const QString text = request.queryValue(u"text"_s).isEmpty() ? u"Привет! Есть минута?"_s
                                                                     : request.queryValue(u"text"_s);
        // Creates the direct chat if the two have none yet. Going through post() also marks the
        // sender as up to date, so the message is unread only for the recipient.
        post(openDirect(to, from).id, from, text);
        server.pushEvent(u"chats-updated"_s);
        return ok({{u"unread"_s, totalUnread(to)}});
    });
    // This route replaces the control demo's: the chat paths fail here, every other path at the server.
    server.on("POST", u"/dev/fail"_s, [&server](const Request &request) {
        const QString path = request.queryValue(u"path"_s);
        // Chat paths go into the set that failable() checks. The mark must equal the later request
        // path exactly, for example "/chats/203/send".
        if (path.startsWith(u"/chats"))
            store().failNext.insert(path);
        else
            server.failNext(path);
        return ok();
    });
}
