#include "shared/print/late_open_failure.h"

#include "core/ui/toast.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The active window, or else the first window of the program that shows (the person may have turned to
// another program meanwhile).
QWidget *frontWindow()
{
    if (QWidget *active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
            return window;
    }
    return nullptr;
}

} // namespace

QString openFailedText(const QString &path)
{
    return u"Не удалось открыть файл в программе просмотра: "_s + QDir::toNativeSeparators(path);
}

void sayOpenFailedLater(const QString &path)
{
    if (QWidget *window = frontWindow())
        QToast::err(window, openFailedText(path));
}
