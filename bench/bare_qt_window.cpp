#include "core/ui/first_window_report.h"

#include <QApplication>
#include <QMainWindow>

// The yardstick of the start-up bench: an empty Qt main window of the client's size, started the same way.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstWindowReport::installIfAsked();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}
