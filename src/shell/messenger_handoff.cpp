#include "shell/messenger_handoff.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace MessengerHandoff {
namespace {

constexpr auto kPrefix = "quilmo-messenger-";
// Long enough for a slow start of the window, short enough that a ticket left unclaimed soon opens nothing.
constexpr qint64 kValidMs = 120'000;
constexpr qint64 kMaxTicketBytes = 4096;

QString folder()
{
    // Qt makes sure the runtime folder belongs to the user and only the user may enter it.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

// The ticket's path for a name taken from the environment; empty unless the name is one leave makes.
QString pathOf(const QString &name)
{
    static const QRegularExpression shape(u"^"_s + QLatin1StringView(kPrefix) + u"[0-9a-f]{32}$"_s);
    const QString dir = folder();
    return shape.match(name).hasMatch() && !dir.isEmpty() ? QDir(dir).filePath(name) : QString();
}

QJsonObject ticketFor(const MessengerArgs &args)
{
    return {
        {u"email"_s, args.email}, {u"del"_s, args.mayDeleteMessages}, {u"groups"_s, args.mayManageGroups}};
}

// The ticket's text, read only when it is a plain file of this user that nobody else may read or write.
QByteArray readOwn(const QByteArray &path)
{
    const int fd = open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray text;
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == getuid() &&
        (info.st_mode & 077) == 0 && info.st_size <= kMaxTicketBytes) {
        text.resize(qsizetype(info.st_size));
        if (read(fd, text.data(), size_t(text.size())) != ssize_t(text.size()))
            text.clear();
    }
    close(fd);
    return text;
}

} // namespace

QHash<QString, QString> leave(const MessengerArgs &args)
{
    QString hex;
    for (int i = 0; i < 4; ++i)
        hex += u"%1"_s.arg(QRandomGenerator::system()->generate(), 8, 16, QChar(u'0'));
    const QString name = QLatin1StringView(kPrefix) + hex;
    const QString path = pathOf(name);
    if (path.isEmpty())
        return {};
    QJsonObject ticket = ticketFor(args);
    ticket.insert(u"until"_s, QDateTime::currentMSecsSinceEpoch() + kValidMs);
    const QByteArray text = QJsonDocument(ticket).toJson(QJsonDocument::Compact);
    const int fd =
        open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return {};
    const bool written = write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size());
    if (close(fd) != 0 || !written) {
        QFile::remove(path);
        return {};
    }
    return {{QLatin1StringView(kVariable), name}};
}

void discard(const QHash<QString, QString> &environment)
{
    const QString path = pathOf(environment.value(QLatin1StringView(kVariable)));
    if (!path.isEmpty())
        QFile::remove(path);
}

bool claim(const MessengerArgs &args)
{
    const QString path = pathOf(qEnvironmentVariable(kVariable));
    // Windows this one opens must not inherit the entry.
    qunsetenv(kVariable);
    if (path.isEmpty())
        return false;
    const QByteArray encoded = QFile::encodeName(path);
    const QByteArray text = readOwn(encoded);
    unlink(encoded.constData());
    QJsonObject ticket = QJsonDocument::fromJson(text).object();
    const qint64 until = qint64(ticket.take(u"until"_s).toDouble());
    return !text.isEmpty() && until >= QDateTime::currentMSecsSinceEpoch() && ticket == ticketFor(args);
}

} // namespace MessengerHandoff
