/*
 * Serves the chat of production tasks: reading messages and files by GET, and posting text,
 * uploading a file or deleting a message by POST. Demo::installProdChat seeds one task and
 * registers get and postTo, which both split the path with parse and work on a single in-memory
 * Store. A message refers to its file by id, so a listing carries the file's name and size while
 * the bytes are fetched by a separate request. Refused posts are reported through an error code in
 * the JSON body.
 */
#include "demo.h"
#include "demo_files.h"
#include "demo_users.h"

#include "support/annotated_pdf.h"
#include "support/local_server.h"

#include <QBuffer>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;
using Request = LocalServer::Request;

// The discussions of production tasks, kept in memory. Every task has one; task 301 starts with a photo, a
// PDF with a filled form and a mark on it, and a DXF drawing.
namespace {

constexpr qint64 kMinute = 60'000;
// 25 MiB, or 26,214,400 bytes, measured on the decoded file and not on its longer base64 text.
constexpr qint64 kFileLimit = 25 * 1024 * 1024;
constexpr qint64 kSeededTask = 301;

struct File
{
    QString name;
    QString ext;
    QByteArray bytes;
};

struct Message
{
    qint64 id = 0;
    QString author;
    QString text;
    // Zero means no file; file ids start at 1, so it can't clash with a real one.
    qint64 fileId = 0;
    qint64 at = 0;
};

// Both counters run across tasks, so a message or file id is unique in the whole store and is not
// reused after a deletion.
struct Store
{
    QHash<qint64, QList<Message>> chats;
    QHash<qint64, File> files;
    qint64 nextMessage = 1;
    qint64 nextFile = 1;
};

Store &store()
{
    static Store s;
    return s;
}

QString nameOf(const QString &email)
{
    static const QHash<QString, QString> names{{u"master@quilmo.local"_s, u"Пётр Мастеров"_s},
                                               {u"admin@quilmo.local"_s, u"Анна Админова"_s},
                                               {u"engineer@quilmo.local"_s, u"Игорь Инженеров"_s}};
    // An unknown e-mail gives an empty name, and the JSON still carries the address beside it.
    return names.value(email);
}

// Creates the task's chat on its first message. The returned reference holds only until the chats
// change again, so finish with it, attach included, before the next post.
Message &post(qint64 task, const QString &author, const QString &text, qint64 at)
{
    QList<Message> &chat = store().chats[task];
    chat.append(Message{store().nextMessage++, author, text, 0, at});
    return chat.last();
}

void attach(Message &message, const QString &name, const QByteArray &bytes)
{
    const qint64 id = store().nextFile++;
    // The extension is whatever follows the last dot, in its original case: "a.b.PDF" gives "PDF".
    // A name without a dot becomes its own extension.
    store().files.insert(id, File{name, name.section(u'.', -1), bytes});
    message.fileId = id;
}

QByteArray photo()
{
    // A new QImage has uninitialised pixels; the gradient fill below covers the full rectangle.
    QImage image(900, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 900, 600);
    gradient.setColorAt(0, QColor(0x44, 0x4A, 0x55));
    gradient.setColorAt(1, QColor(0x16, 0x18, 0x1C));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(QColor(0xD3, 0x20, 0x27), 10));
    painter.drawRect(180, 140, 540, 320);
    painter.drawLine(180, 140, 720, 460);
    // The painter has to let go of the image before it is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

QByteArray drawing()
{
    // DXF pairs of group code and value. The four lines close a 300 by 150 rectangle, and the
    // circle of radius 40 sits at its centre, (150, 75).
    return "0\r\nSECTION\r\n2\r\nENTITIES\r\n"
           "0\r\nLINE\r\n8\r\n0\r\n10\r\n0\r\n20\r\n0\r\n11\r\n300\r\n21\r\n0\r\n"
           "0\r\nLINE\r\n8\r\n0\r\n10\r\n300\r\n20\r\n0\r\n11\r\n300\r\n21\r\n150\r\n"
           "0\r\nLINE\r\n8\r\n0\r\n10\r\n300\r\n20\r\n150\r\n11\r\n0\r\n21\r\n150\r\n"
           "0\r\nLINE\r\n8\r\n0\r\n10\r\n0\r\n20\r\n150\r\n11\r\n0\r\n21\r\n0\r\n"
           "0\r\nCIRCLE\r\n8\r\n0\r\n10\r\n150\r\n20\r\n75\r\n40\r\n40\r\n"
           "0\r\nENDSEC\r\n0\r\nEOF\r\n";
}

void seed()
{
    // Keeps a repeated install from adding the sample messages twice.
    if (!store().chats.isEmpty())
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    post(kSeededTask, u"admin@quilmo.local"_s, u"Блок Б: срок сборки сдвигаем на пятницу."_s,
         now - 2 * 24 * 60 * kMinute);
    // Each picture or document is attached before the next post, which may move the messages in
    // memory and leave this reference dangling.
    Message &picture =
        post(kSeededTask, u"engineer@quilmo.local"_s, u"Фото рамы после сварки"_s, now - 90 * kMinute);
    attach(picture, u"рама-после-сварки.jpg"_s, photo());
    Message &act = post(kSeededTask, u"master@quilmo.local"_s, u"Акт ОТК с пометками"_s, now - 60 * kMinute);
    attach(act, u"Акт ОТК.pdf"_s, TestPdf::annotated(2, 0, true));
    // A message may consist of a file alone; its text is empty.
    Message &dxf = post(kSeededTask, u"engineer@quilmo.local"_s, QString(), now - 30 * kMinute);
    attach(dxf, u"Косынка.dxf"_s, drawing());
}

QJsonObject toJson(qint64 task, const Message &message)
{
    QJsonObject json{{u"id"_s, message.id},
                     {u"taskId"_s, task},
                     {u"authorEmail"_s, message.author},
                     {u"authorName"_s, nameOf(message.author)},
                     {u"text"_s, message.text},
                     {u"fileId"_s, message.fileId},
                     {u"createdAt"_s, message.at}};
    // The file fields are absent, not empty, for a message without a file; fileId is then 0.
    if (message.fileId > 0) {
        const File file = store().files.value(message.fileId);
        json.insert(u"fileName"_s, file.name);
        json.insert(u"fileExt"_s, file.ext);
        json.insert(u"fileSize"_s, file.bytes.size());
    }
    return json;
}

// Passes no HTTP status, unlike the 404 in get, so a client has to look at ok and error.
Answer refuse(const QString &code)
{
    return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, code}});
}

Answer ok()
{
    return Answer::json(QJsonObject{{u"ok"_s, true}});
}

// "/prod/task/<id>/<tail>": the task and what follows it ("chat", "chat-file/3", "chat/5/delete").
std::pair<qint64, QStringList> parse(const QString &path)
{
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    // Path "/prod/task/301/chat/5/delete" has six parts and yields 301 with "chat", "5", "delete".
    // With fewer than four there is no tail, so no route matches and the callers answer not_found.
    if (parts.size() < 4)
        return {0, {}};
    return {parts.at(2).toLongLong(), parts.mid(3)};
}

bool mayTalk(const QString &email)
{
    return Demo::hasRight(email, u"can_view_prod"_s);
}

Answer get(const Request &request)
{
    const auto [task, tail] = parse(request.path);
    if (tail == QStringList{u"chat"_s}) {
        QJsonArray messages;
        // A task nobody has written to gives an empty list with ok true, and looking it up does
        // not create a chat.
        for (const Message &message : store().chats.value(task))
            messages.append(toJson(task, message));
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"messages"_s, messages}});
    }
    if (tail.size() == 2 && tail.at(0) == u"chat-file") {
        const File file = store().files.value(tail.at(1).toLongLong());
        // Empty bytes stand for an unknown id; this works because postTo refuses empty uploads.
        return file.bytes.isEmpty() ? Answer::raw("no file", "text/plain", 404)
                                    : Demo::fileAnswer(file.bytes);
    }
    return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"not_found"_s}}, 404);
}

Answer postTo(const Request &request)
{
    const auto [task, tail] = parse(request.path);
    const QJsonObject body = request.json();
    // Normalised here once, and stored as the author in this form, so the comparison on deletion
    // is exact.
    const QString actor = body.value(u"actorEmail").toString().trimmed().toLower();
    if (!mayTalk(actor))
        return refuse(u"no_permission"_s);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (tail == QStringList{u"chat"_s}) {
        const QString text = body.value(u"text").toString().trimmed();
        if (text.isEmpty())
            return refuse(u"empty_text"_s);
        post(task, actor, text, now);
        return ok();
    }
    if (tail == QStringList{u"chat-file"_s}) {
        const QString name = body.value(u"fileName").toString();
        const QString base64 = body.value(u"base64").toString();
        // An absent base64 field is a missing field, while one that is present but empty passes
        // here and ends as empty_file.
        if (name.isEmpty() || !body.contains(u"base64"))
            return refuse(u"missing_fields"_s);
        // Strict decoding: a malformed character makes the result false instead of being skipped.
        const auto decoded =
            QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return refuse(u"bad_base64"_s);
        if (decoded.decoded.isEmpty())
            return refuse(u"empty_file"_s);
        if (decoded.decoded.size() > kFileLimit)
            return refuse(u"too_large"_s);
        // Posted after the checks, so a refused upload leaves no message without its file. Unlike
        // in a plain chat post, the text may be empty here.
        Message &message = post(task, actor, body.value(u"text").toString().trimmed(), now);
        attach(message, name, decoded.decoded);
        return ok();
    }
    if (tail.size() == 3 && tail.at(0) == u"chat" && tail.at(2) == u"delete") {
        QList<Message> &chat = store().chats[task];
        const qint64 id = tail.at(1).toLongLong();
        for (qsizetype i = 0; i < chat.size(); ++i) {
            // Authors can delete just their own messages; somebody else's message gives the same
            // not_found as a missing one.
            if (chat.at(i).id == id && chat.at(i).author == actor) {
                // Removing inside the loop is fine because the function returns at once and the
                // index is not used again.
                chat.removeAt(i);
                return ok();
            }
        }
        return refuse(u"not_found"_s);
    }
    return refuse(u"not_found"_s);
}

} // namespace

// The handlers need no captured state, as they reach the chats through store().
void Demo::installProdChat(LocalServer &server)
{
    seed();
    server.onPrefix("GET", u"/prod/task/"_s, get);
    server.onPrefix("POST", u"/prod/task/"_s, postTo);
}
