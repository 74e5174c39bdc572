#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QKeyEvent;

// A paste that may carry a screenshot: Ctrl+V or Meta+V pressed (not released, not repeated).
bool isPasteShortcut(const QKeyEvent &event);

// Hands a picture on the clipboard to onImage(name, pngBytes) once and answers true; answers false, calling
// nothing, when the clipboard holds no picture or it cannot be read. The clipboard's text is left to the
// focused input.
using PastedImageHandler = std::function<void(const QString &name, const QByteArray &png)>;
QCoro::Task<bool> handleClipboardPaste(PastedImageHandler onImage);

// "Скриншот yyyy-mm-dd HH-MM-SS.png" for the given local time.
QString screenshotName(const QDateTime &localTime);
// The screenshot name of this moment.
QString clipboardShotName();

// The clipboard's picture as PNG bytes; nothing when it holds none, an empty one, or cannot be read.
QCoro::Task<std::optional<QByteArray>> clipboardImage();

// The mouse's way to paste a screenshot: the picture goes to onImage(name, png), or, when there is none, the
// hint of how to make one goes to onError.
QCoro::Task<> pasteScreenshotFromMenu(std::function<void(const QString &)> onError,
                                      PastedImageHandler onImage);
