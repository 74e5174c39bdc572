/*
 * Takes an image from the clipboard, encodes it as PNG in memory and hands it to a callback under
 * a name made from the time.
 */
#include "tasks/clipboard_paste.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

// A held key sends repeats, which would paste the same image again.
bool isPasteShortcut(const QKeyEvent &event)
{
    return event.type() == QEvent::KeyPress && !event.isAutoRepeat() && event.key() == Qt::Key_V &&
           (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

QString screenshotName(const QDateTime &localTime)
{
    // The time 14:05:09 becomes 14-05-09, as Windows allows no colon in a file name.
    return u"Скриншот "_s + localTime.toString(u"yyyy-MM-dd HH-mm-ss"_s) + u".png"_s;
}

QCoro::Task<bool> handleClipboardPaste(PastedImageHandler onImage)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QImage image = clipboard ? clipboard->image() : QImage();
    if (image.isNull())
        co_return false;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || png.isEmpty())
        co_return false;
    if (onImage)
        onImage(screenshotName(QDateTime::currentDateTime()), png);
    co_return true;
}
