/*
 * Runs in one of two modes: a write option creates demo data in a folder, prints the result and
 * exits without opening a port, while otherwise demo handlers are installed on a local server that
 * runs until the event loop ends. The port flows from the command line through listen, and the
 * value it returns decides between failure and serving.
 */
#include "demo.h"

#include "support/local_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

// The development server: the tests' local server with demo data, for running the client by hand.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("КВИЛМО-2 development server (127.0.0.1 only)"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on."),
                                        QStringLiteral("port"), QStringLiteral("8765"));
    parser.addOption(portOption);
    const QCommandLineOption orderOption(QStringLiteral("write-order"),
                                         QStringLiteral("Write the demo order of part drawings and exit."),
                                         QStringLiteral("folder"));
    parser.addOption(orderOption);
    const QCommandLineOption projectsOption(QStringLiteral("write-projects"),
                                            QStringLiteral("Write the demo project folders and exit."),
                                            QStringLiteral("folder"));
    parser.addOption(projectsOption);
    // Exits the process itself on --help or an unknown option, so nothing below runs then.
    parser.process(app);
    // Tested first, so if both write options are given only the order is written.
    if (parser.isSet(orderOption)) {
        QTextStream(stdout) << Demo::writeOrder(parser.value(orderOption)) << Qt::endl;
        return 0;
    }
    if (parser.isSet(projectsOption)) {
        QTextStream(stdout) << Demo::writeProjectFolders(parser.value(projectsOption)) << Qt::endl;
        return 0;
    }

    LocalServer server;
    Demo::installAll(server);
    // toUShort gives 0 for text that is no number or exceeds 65535, e.g. 70000; later steps use
    // the returned port, not the requested one.
    const quint16 port = server.listen(parser.value(portOption).toUShort());
    QTextStream out(stdout);
    if (port == 0) {
        out << "devserver: cannot listen on 127.0.0.1:" << parser.value(portOption) << Qt::endl;
        return 1;
    }
    // Qt::endl flushes, so these lines appear before exec blocks.
    out << "devserver: listening on " << server.baseUrl() << Qt::endl;
    out << "devserver: demo bank payout workbook " << Demo::writeBankPayout(port) << Qt::endl;
    return app.exec();
}
