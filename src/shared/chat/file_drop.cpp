/*
 * Watches a widget's drag and drop events through an event filter, and separately reads a dropped
 * file within a size limit. The filter reports a drag that carries URLs as it enters, leaves or
 * drops, and hands over local paths without opening them. readDroppedFile turns one path into
 * bytes, or into a toast and no value.
 */
#include "shared/chat/file_drop.h"

#include "core/platform/bounded_file_read.h"
#include "core/ui/toast.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

class FileDropFilter : public QObject
{
public:
    FileDropFilter(QObject *area, FileDropHandlers handlers) : QObject(area), m_handlers(std::move(handlers))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Enter and move events both derive from QDropEvent, so one cast serves them.
            auto *drag = static_cast<QDropEvent *>(event);
            if (!drag->mimeData()->hasUrls())
                break;
            drag->acceptProposedAction();
            // Moves repeat while the drag hovers, so only the entry is reported.
            if (event->type() == QEvent::DragEnter)
                tellOver(true);
            return true;
        }
        case QEvent::DragLeave:
            tellOver(false);
            return true;
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            // A drop is not followed by DragLeave, so the end of the drag is reported here, before
            // the paths.
            tellOver(false);
            QStringList paths;
            for (const QUrl &url : drop->mimeData()->urls()) {
                // hasUrls is true for web links too; a drop of links alone ends without a call to
                // dropped.
                if (url.isLocalFile())
                    paths << url.toLocalFile();
            }
            drop->acceptProposedAction();
            if (!paths.isEmpty() && m_handlers.dropped)
                m_handlers.dropped(paths);
            return true;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void tellOver(bool over) const
    {
        if (m_handlers.over)
            m_handlers.over(over);
    }

    FileDropHandlers m_handlers;
};

} // namespace

void acceptFileDrops(QWidget *area, FileDropHandlers handlers)
{
    area->setAcceptDrops(true);
    // The area owns the filter and its handlers, so anything they capture must outlive the area or
    // be checked when they run.
    area->installEventFilter(new FileDropFilter(area, std::move(handlers)));
}

QString droppedFileName(const QString &path)
{
    QString unified = path;
    unified.replace(u'\\', u'/');
    // "C:\docs\a.txt" gives "a.txt"; a path ending in a slash gives an empty name.
    return unified.section(u'/', -1);
}

std::optional<QByteArray> readDroppedFile(QWidget *context, const QString &path, qint64 limit,
                                          const QString &tooLarge)
{
    BoundedFile file = readFileWithin(path, limit);
    switch (file.status) {
    case BoundedFile::Status::notAFile:
        QToast::err(context, QStringLiteral("Папки прикреплять нельзя — только файлы"));
        return std::nullopt;
    case BoundedFile::Status::unreadable:
        QToast::err(context, QStringLiteral("Не удалось прочитать файл"));
        return std::nullopt;
    case BoundedFile::Status::tooLarge:
        QToast::err(context, tooLarge);
        return std::nullopt;
    case BoundedFile::Status::ok:
        break;
    }
    return std::move(file.bytes);
}
