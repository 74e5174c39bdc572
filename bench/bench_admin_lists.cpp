/*
 * Fills two list views and renders them into a pixmap against the clock, then measures how far
 * resident memory rises during an upload. One executable plays both ends: run plainly it is the
 * bench, run with --sink it is the server. The bench starts itself as the sink, reads the port
 * from the first line printed and points the client's base URL there before uploading. Only the
 * upload decides the exit code; the list times are printed without a limit.
 */
#include "admin/log_rows.h"
#include "admin/storage_parts.h"
#include "admin/upload_api.h"
#include "core/net/action.h"
#include "core/net/server_config.h"
#include "core/ui/theme.h"
#include "support/test_flight.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QScrollArea>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <numeric>

// The journal's list after ten pages of 300 entries, the storage screen's list of 2,000 project folders, and
// a 500 MB package upload, for which the client's resident memory is sampled while the body streams to a sink
// server in another process (so the server's buffers do not count).
namespace {

constexpr int kPages = 10;
constexpr int kPage = 300;
constexpr int kFolders = 2'000;
constexpr qint64 kUploadBytes = 500LL * 1024 * 1024;

// Takes the number from the VmRSS line: "VmRSS:   51200 kB" loses its six-character label and the
// blanks around it and gives 51200. If the status file cannot be opened or has no such line the
// result is 0, and the growth printed at the end then reads 0 as well.
qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Everything follows from n, so each run lists the same entries, a minute apart. The gaps come on
// different cycles: entry 84, divisible by 7, 3 and 12, has no actor name, no details and status
// 403.
LogEntry entry(int n)
{
    LogEntry e;
    e.at = 1'765'000'000'000 + qint64(n) * 60'000;
    e.actorEmail = QStringLiteral("user%1@quilmo.local").arg(n % 40);
    e.actorName = n % 7 ? QStringLiteral("Сотрудник %1").arg(n % 40) : QString();
    e.method = QStringLiteral("POST");
    e.path = QStringLiteral("/tasks/%1/update").arg(n);
    e.action = QStringLiteral("Изменение задачи №%1").arg(n);
    e.details = n % 3
                    ? QStringLiteral("Поле «срок» изменено с 12.03 на 19.03, причина: перенос поставки листа")
                    : QString();
    e.status = n % 12 ? 200 : 403;
    return e;
}

qint64 journalMs()
{
    QListView view;
    view.resize(1280, 760);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    auto *model = new LogRowsModel(&view);
    view.setModel(model);
    view.setItemDelegate(new LogRowDelegate(model, &view));
    view.show();
    // Every page read, none under way: the "more" row reads as a button.
    ReadStatus pages;
    pages.noteRead(Api::Result<>());
    QElapsedTimer timer;
    timer.start();
    for (int page = 0; page < kPages; ++page) {
        QList<LogEntry> entries;
        entries.reserve(kPage);
        for (int n = 0; n < kPage; ++n)
            entries.append(entry(page * kPage + n));
        model->append(entries);
        model->setMore(page + 1 < kPages, pages);
        view.scrollToBottom();
        // grab() paints the view at once into a pixmap. No event loop runs here, so without it the
        // painting would be left out of the time.
        view.grab();
    }
    return timer.elapsed();
}

qint64 foldersMs()
{
    QList<StorageEntry> folders;
    for (int n = 0; n < kFolders; ++n)
        folders.append(StorageEntry{QString::number(n),
                                    QStringLiteral("Проект %1 — металлоконструкции").arg(n),
                                    qint64(n) * 1'234'567, n % 90, n % 50 == 0});
    QScrollArea area;
    area.resize(1280, 760);
    area.setWidgetResizable(true);
    area.show();
    QElapsedTimer timer;
    timer.start();
    auto *list = new QListView;
    list->setUniformItemSizes(true);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *model = new ProjectFolderModel(list);
    QList<int> rows(folders.size());
    std::iota(rows.begin(), rows.end(), 0);
    model->setRows(folders, rows);
    list->setModel(model);
    list->setItemDelegate(new ProjectFolderDelegate(list));
    // At its full height of 2,000 rows the list has nothing to scroll itself; the surrounding area
    // does the scrolling.
    list->setFixedHeight(kFolders * ProjectFolderDelegate::kRowHeight);
    // The area takes ownership of the list, whose children are the model and the delegate, so all
    // three go when the area leaves scope.
    area.setWidget(list);
    area.grab();
    return timer.elapsed();
}

// Reads each request's head and discards its announced body, then answers {"ok":true}.
int runSink()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    QTextStream(stdout) << server.serverPort() << Qt::endl;
    QObject::connect(&server, &QTcpServer::newConnection, [&server] {
        QTcpSocket *socket = server.nextPendingConnection();
        auto head = std::make_shared<QByteArray>();
        // Body bytes still to come; -1 means the blank line that ends the head has not been seen
        // yet.
        auto left = std::make_shared<qint64>(-1);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, head, left] {
            while (socket->bytesAvailable() > 0) {
                if (*left < 0) {
                    head->append(socket->read(4096));
                    const qsizetype end = head->indexOf("\r\n\r\n");
                    if (end < 0)
                        continue;
                    // The label is 15 characters long, so the number lies between at + 15 and the
                    // next carriage return. Body bytes that came along with the head are
                    // subtracted: with a length of 1000, 700 bytes read and the blank line at 296,
                    // 400 are already here and 600 remain. Without the header the body counts as
                    // empty.
                    const qsizetype at = head->toLower().indexOf("content-length:");
                    const qint64 length =
                        at < 0 ? 0
                               : head->mid(at + 15, head->indexOf('\r', at) - at - 15).trimmed().toLongLong();
                    *left = length - (head->size() - end - 4);
                } else {
                    *left -= socket->read(1 << 20).size();
                }
                if (*left == 0) {
                    const QByteArray body = "{\"ok\":true,\"sizeMb\":\"500.0\"}";
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                    return;
                }
            }
        });
    });
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--sink") == 0) {
        QCoreApplication app(argc, argv);
        return runSink();
    }
    QApplication app(argc, argv);
    // As the application starts: its fonts, style and palette are in place before any screen opens.
    Theme::apply(app);
    QTextStream out(stdout);
    out << "journal: " << kPages * kPage << " entries appended and painted in " << journalMs() << " ms"
        << Qt::endl;
    out << "storage: " << kFolders << " project folders shown in " << foldersMs() << " ms" << Qt::endl;

    QProcess sink;
    sink.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--sink")});
    // The sink prints its port after listen(), so once the line is here it accepts connections.
    sink.waitForReadyRead(10'000);
    const QString port = QString::fromLatin1(sink.readLine()).trimmed();
    ServerConfig::overrideBaseUrl(QStringLiteral("http://127.0.0.1:") + port);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.apk"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("PK");
    file.resize(kUploadBytes); // sparse: the disk holds nothing, the reads still return every byte
    file.close();

    // Read after the list benches, so that memory they left resident is not taken for the upload's
    // growth.
    const qint64 before = residentKb();
    qint64 peak = before;
    QTimer sampler;
    // waitFor() below runs an event loop, which is what lets this timer fire while the body is
    // being sent.
    QObject::connect(&sampler, &QTimer::timeout, [&peak] { peak = qMax(peak, residentKb()); });
    sampler.start(20);
    QElapsedTimer timer;
    timer.start();
    Api::Flight &flight = testFlight(QStringLiteral("release.apk"));
    const Api::Result<QString> result = QCoro::waitFor(ApiClient::uploadApk(
        flight, QStringLiteral("admin@quilmo.local"), path, QString(), QStringLiteral("9.9.9")));
    peak = qMax(peak, residentKb());
    out << "upload: 500 MB " << (result ? "sent" : "FAILED: ") << (result ? QString() : result.error().words)
        << " in " << timer.elapsed() << " ms; resident memory grew by " << (peak - before) / 1024
        << " MB (peak)" << Qt::endl;
    // The sink's event loop has nothing that ends it, so it has to be killed.
    sink.kill();
    sink.waitForFinished();
    return result ? 0 : 1;
}
