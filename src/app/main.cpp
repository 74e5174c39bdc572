#include "core/theme.h"
#include "core/navigator.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Theme::apply(app);
    Navigator navigator;
    navigator.setWindowTitle(QStringLiteral("КВИЛМО-2"));
    navigator.push(new QLabel(QStringLiteral("КВИЛМО-2")));
    navigator.resize(1280, 800);
    navigator.show();
    return app.exec();
}
