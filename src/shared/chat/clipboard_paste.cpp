/*
 * Recognises a paste shortcut and reads a picture from the clipboard as PNG bytes. Both paste
 * tasks await clipboardImage and pass its bytes on under a name made from the current time; they
 * differ in how they report that there was no picture.
 */
#include "shared/chat/clipboard_paste.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

bool isPasteShortcut(const QKeyEvent &event)
{
    // Other modifiers do not matter: Ctrl+Shift+V counts as well.
    return event.type() == QEvent::KeyPress && !event.isAutoRepeat() && event.key() == Qt::Key_V &&
           (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

QString screenshotName(const QDateTime &localTime)
{
    return u"Скриншот "_s + localTime.toString(u"yyyy-MM-dd HH-mm-ss"_s) + u".png"_s;
}

QString clipboardShotName()
{
    return screenshotName(QDateTime::currentDateTime());
}

QCoro::Task<std::optional<QByteArray>> clipboardImage()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QImage image = clipboard ? clipboard->image() : QImage();
    if (image.isNull())
        co_return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A failed encoding ends like an empty clipboard, so callers have one case to handle.
    if (!image.save(&buffer, "PNG") || png.isEmpty())
        co_return std::nullopt;
    co_return png;
}

// The handler is taken by value, so the coroutine holds its own copy across the await. The answer
// is true for a picture even when the handler is empty.
QCoro::Task<bool> handleClipboardPaste(PastedImageHandler onImage)
{
    const auto png = co_await clipboardImage();
    if (!png)
        co_return false;
    if (onImage)
        onImage(clipboardShotName(), *png);
    co_return true;
}

QCoro::Task<> pasteScreenshotFromMenu(std::function<void(const QString &)> onError,
                                      PastedImageHandler onImage)
{
    const auto png = co_await clipboardImage();
    if (!png) {
        if (onError)
            onError(
                u"В буфере обмена нет картинки. Сделайте скриншот — например, Win+Shift+S — и вставьте снова."_s);
        co_return;
    }
    if (onImage)
        onImage(clipboardShotName(), *png);
}
