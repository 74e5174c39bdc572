/*
 * Supplies the documents and chats behind the demo invoices, built in memory when the routes are
 * installed. The SupplyDocs constructor makes the files once; the list routes choose among them by
 * the invoice key, and each listed download URL leads back to the same bytes through the file
 * route. Chats are kept per task key: a GET seeds an untouched chat and then reads it, a send
 * appends to it and pushes an event that carries the key. The handlers share the object, so
 * messages last as long as they do.
 */
#include "demo_supply_docs.h"

#include "demo.h"
#include "shared/xlsx/xlsx_writer.h"
#include "support/annotated_pdf.h"
#include "support/local_server.h"
#include "support/zip_writer.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>

#include <memory>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

constexpr qint64 kHour = 60LL * 60 * 1000;
// filesOf() writes download links with this prefix and the file route cuts it off again, so the
// two cannot drift apart. The closing slash keeps it from matching /supply/files/ as well.
const auto kFilePrefix = u"/supply/file/"_s;
const auto kOwnPrefix = u"quilmo_"_s;

QByteArray picture()
{
    QImage image(640, 420, QImage::Format_RGB32);
    image.fill(QColor(0x24, 0x26, 0x2B));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xD3, 0x20, 0x27));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(60, 60, 200, 200));
    painter.setBrush(QColor(0x4C, 0x9A, 0xFF));
    painter.drawRect(300, 140, 280, 200);
    // Painting is finished here so that save() reads the completed image.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray workbook()
{
    Xlsx::Workbook book;
    Xlsx::Sheet &goods = book.addSheet(u"Спецификация"_s);
    const QStringList head{u"№"_s, u"Наименование"_s, u"Кол-во"_s, u"Цена"_s, u"Сумма"_s};
    for (int c = 0; c < head.size(); ++c)
        goods.setText(0, c, head[c]);
    const char16_t *const items[] = {u"Лист 09Г2С 10 мм", u"Труба профильная 60×40", u"Болты М12 кл. 8.8",
                                     u"Гидроцилиндр 80/40 с креплениями и комплектом уплотнений"};
    for (int r = 0; r < 4; ++r) {
        // Row 0 holds the heads, so items start at row 1. For r = 1 the cells are number 2,
        // quantity 20, price 2501 and sum 50020, which is quantity times price.
        goods.setNumber(r + 1, 0, r + 1);
        goods.setText(r + 1, 1, QString::fromUtf16(items[r]));
        goods.setNumber(r + 1, 2, (r + 1) * 10);
        goods.setNumber(r + 1, 3, 1250.5 * (r + 1));
        goods.setNumber(r + 1, 4, 1250.5 * (r + 1) * (r + 1) * 10);
    }
    book.addSheet(u"Доставка"_s).setText(0, 0, u"Самовывоз со склада поставщика"_s);
    Xlsx::Sheet &terms = book.addSheet(u"Условия"_s);
    terms.setText(0, 0, u"Оплата"_s);
    terms.setText(0, 1, u"100% предоплата"_s);
    // If the workbook cannot be written, the file is still listed, with no bytes in it.
    return book.toBytes().value_or(QByteArray());
}

QByteArray wordDocument()
{
    // The text holds cases a reader has to join up: a sentence split over two runs, a tab, a table
    // and a line break. xml:space="preserve" keeps the blank that opens the second run; without it
    // a reader may drop the blank and join two words.
    const QByteArray body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        "<w:p><w:r><w:t>Договор поставки № 17/24</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>Поставщик обязуется передать товар</w:t></w:r><w:r><w:t xml:space=\"preserve\"> в "
        "срок</w:t><w:tab/><w:t>10 дней.</w:t></w:r></w:p>"
        "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>Товар</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>Цена</w:t></"
        "w:r>"
        "</w:p></w:tc></w:tr><w:tr><w:tc><w:p><w:r><w:t>Лист 09Г2С</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r>"
        "<w:t>125 000</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
        "<w:p><w:r><w:t>Подписи сторон</w:t><w:br/><w:t>_____________</w:t></w:r></w:p>"
        "</w:body></w:document>";
    // Just two parts and no relationships, which suits a reader that goes straight to
    // word/document.xml.
    return zipArchive({{"[Content_Types].xml", "<Types/>", {}}, {"word/document.xml", body, {}}});
}

struct DemoFile
{
    QString name;
    QByteArray bytes;
};

class SupplyDocs
{
public:
    // The order of the add() calls matters: the first name is the one filesOf() gives when an
    // invoice has a single file. server is kept by reference and must outlive this object.
    explicit SupplyDocs(LocalServer &server) : m_server(server)
    {
        add(u"Счёт 1724.pdf"_s, TestPdf::plain(2));
        add(u"Фото груза.png"_s, picture());
        add(u"Спецификация.xlsx"_s, workbook());
        add(u"Договор.docx"_s, wordDocument());
        add(u"Старый акт.doc"_s, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(512, '\0'));
        add(u"Сканы.zip"_s, zipArchive({{"readme.txt", "scans", {}}}));
        add(u"Примечание.txt"_s, "Доставка до 15 числа.");
    }

    // The pointer leads into m_files and stays valid because the constructor alone fills that
    // hash. An unknown name gives null, which the file route turns into a 404.
    const DemoFile *file(const QString &name) const
    {
        const auto it = m_files.constFind(name);
        return it == m_files.cend() ? nullptr : &*it;
    }

    // Every kind for the first task, nothing for the second, the invoice alone for the others.
    QJsonArray filesOf(int order) const
    {
        QJsonArray files;
        if (order == 1)
            return files;
        // files.size() is read before the append, so index runs from 0. The extension is what
        // follows the last dot, PDF for the first file. Names hold spaces and Cyrillic letters, so
        // the link carries them percent-encoded and the file route decodes them.
        const QStringList names = order == 0 ? m_order : QStringList{m_order.first()};
        for (const QString &name : names)
            files << QJsonObject{
                {u"index"_s, files.size()},
                {u"name"_s, name},
                {u"ext"_s, name.section(u'.', -1).toUpper()},
                {u"downloadUrl"_s, kFilePrefix + QString::fromLatin1(QUrl::toPercentEncoding(name))}};
        return files;
    }

    QJsonArray chatOf(const QString &key) const
    {
        QJsonArray messages;
        // A desk task's discussion is one with its supply chat: its messages and files come first.
        if (key.startsWith(kOwnPrefix)) {
            const qint64 id = key.mid(kOwnPrefix.size()).toLongLong();
            for (const QJsonValue value : Demo::deskTaskChat(id)) {
                const QJsonObject desk = value.toObject();
                const bool isFile = desk.value(u"fileId").toInteger() > 0;
                messages << QJsonObject{{u"author"_s, desk.value(u"authorName")},
                                        {u"authorEmail"_s, desk.value(u"authorEmail")},
                                        {u"text"_s, desk.value(u"text")},
                                        {u"isFile"_s, isFile},
                                        {u"fileName"_s, desk.value(u"fileName")},
                                        {u"fileId"_s, desk.value(u"fileId")},
                                        {u"fileExt"_s, desk.value(u"fileExt")},
                                        {u"fileSize"_s, desk.value(u"fileSize")},
                                        {u"taskId"_s, id},
                                        {u"ts"_s, desk.value(u"createdAt")}};
            }
        }
        // Sent messages follow the desk ones without sorting by ts. value() creates no entry for
        // an unknown key, which matters because seed() goes by whether the key is there.
        for (const QJsonValue value : m_sent.value(key))
            messages << value;
        return messages;
    }

    Answer send(const QJsonObject &body)
    {
        const QString key = body.value(u"taskId").toString();
        const QString text = body.value(u"text").toString().trimmed();
        const QString actor = body.value(u"actorEmail").toString();
        if (key.isEmpty() || text.isEmpty())
            return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"missing_fields"_s}}, 400);
        // The sender's address serves as the name unless a staff entry matches it, upper and lower
        // case being equal.
        QString name = actor;
        for (const QJsonObject &person : Demo::staff())
            if (person.value(u"userEmail").toString().compare(actor, Qt::CaseInsensitive) == 0)
                name = person.value(u"fio").toString(actor);
        m_sent[key] << QJsonObject{{u"author"_s, name},
                                   {u"authorEmail"_s, actor},
                                   {u"text"_s, text},
                                   {u"isFile"_s, false},
                                   {u"ts"_s, QDateTime::currentMSecsSinceEpoch()}};
        m_server.pushEvent(u"chat-updated:"_s + key);
        return Answer::json(QJsonObject{{u"ok"_s, true}});
    }

    // Yesterday's question and answer for the invoices that are not desk tasks, so that a chat never opens
    // bare in the demo.
    void seed(const QString &key)
    {
        // Seeds a key once at most. A chat that already got a message through send() stays as it
        // is, since the older seed messages would land after it. Desk keys are skipped because
        // their discussion comes from Demo.
        if (key.startsWith(kOwnPrefix) || m_sent.contains(key))
            return;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        m_sent[key] << QJsonObject{{u"author"_s, u"Олег Петров"_s},
                                   {u"authorEmail"_s, u"buyer@quilmo.local"_s},
                                   {u"text"_s, u"Счёт загружен, прошу согласовать."_s},
                                   {u"ts"_s, now - 26 * kHour}}
                    << QJsonObject{{u"author"_s, u"Ирина Смирнова"_s},
                                   {u"authorEmail"_s, u"finance@quilmo.local"_s},
                                   {u"text"_s, u"Принято, смотрю."_s},
                                   {u"ts"_s, now - 25 * kHour}};
    }

private:
    void add(const QString &name, const QByteArray &bytes)
    {
        m_files.insert(name, {name, bytes});
        m_order << name;
    }

    LocalServer &m_server;
    QHash<QString, DemoFile> m_files;
    QStringList m_order;
    QHash<QString, QJsonArray> m_sent;
};

} // namespace

void Demo::installSupplyDocs(LocalServer &server)
{
    auto docs = std::make_shared<SupplyDocs>(server);
    server.onPrefix("GET", kFilePrefix, [docs](const LocalServer::Request &request) {
        const QString name = QUrl::fromPercentEncoding(request.path.mid(kFilePrefix.size()).toUtf8());
        const DemoFile *file = docs->file(name);
        return file ? Answer::raw(file->bytes, "application/octet-stream")
                    : Answer::json(QJsonObject{{u"error"_s, u"not_found"_s}}, 404);
    });
    // Files by the invoice's number and by its key: the order of the digits picks the demo set.
    const auto byKey = [docs](const QString &key) {
        // The last character decides: ext-11 gets every file, ext-12 none and ext-13 the invoice
        // alone.
        const int order = key.endsWith(u'2') ? 1 : key.endsWith(u'1') ? 0 : 2;
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"files"_s, docs->filesOf(order)}});
    };
    server.onPrefix("GET", u"/supply/files/"_s, [byKey](const LocalServer::Request &request) {
        return byKey(request.path.mid(u"/supply/files/"_s.size()));
    });
    server.onPrefix("GET", u"/supply/files-by-id/"_s, [byKey](const LocalServer::Request &request) {
        return byKey(QUrl::fromPercentEncoding(request.path.mid(u"/supply/files-by-id/"_s.size()).toUtf8()));
    });
    // Makes one route for each desk task present at this moment; a task added later gets none from
    // here.
    for (const QJsonObject &task : Demo::deskTasks()) {
        const qint64 id = task.value(u"id").toInteger();
        server.on("GET", u"/desk/task/%1/files"_s.arg(id),
                  [byKey, id](const LocalServer::Request &) { return byKey(QString::number(id)); });
    }
    server.onPrefix("GET", u"/supply/chat/"_s, [docs](const LocalServer::Request &request) {
        const QString key = QUrl::fromPercentEncoding(request.path.mid(u"/supply/chat/"_s.size()).toUtf8());
        // Has to come before chatOf(), which only reads; otherwise the first opening of a
        // generated invoice's chat would be empty.
        docs->seed(key);
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"messages"_s, docs->chatOf(key)}});
    });
    server.on("POST", u"/supply/chat-send"_s,
              [docs](const LocalServer::Request &request) { return docs->send(request.json()); });
}
