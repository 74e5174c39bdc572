#pragma once

#include "core/ui/card_dialog.h"
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;

// Obtains the bytes to print when the caller has none at hand (a rendered drawing, a download).
using PrintLoader = std::function<QCoro::Task<std::optional<QByteArray>>()>;

// Which files were sent to the printer, for the life of the process: a second copy within ten minutes is
// asked about first.
namespace PrintMemory {
QString key(const QString &name, const QString &ext);
void markSent(const QString &key, const QDateTime &at);
std::optional<QDateTime> recentSend(const QString &key, const QDateTime &now = QDateTime::currentDateTime());
} // namespace PrintMemory

// The small modal dialog that names the file and the default printer and sends the file on confirmation.
class ViewerPrintDialog : public CardDialog
{
    Q_OBJECT

public:
    enum class Stage { ask, working, sent, opened, failed };

    ViewerPrintDialog(const QString &name, const QString &ext, std::optional<QByteArray> bytes,
                      PrintLoader load, QWidget *parent = nullptr);
    ~ViewerPrintDialog() override;

    Stage stage() const;
    QString errorText() const;
    QString statusText() const;

    struct TestSeam; // defined by the tests alone

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString printerText() const;
    QCoro::Task<> loadPrinter();
    QCoro::Task<> go();
    QCoro::Task<Stage> printByVerb(QString path, QByteArray bytes);
    QCoro::Task<Stage> printText(QString path, QByteArray bytes);
    QString tempPath(const QString &ext) const;
    void setStatus(const QString &status);
    void refresh();

    struct State;
    std::unique_ptr<State> d;
};

// The one entry point for printing a viewed file. Shows nothing for an extension that cannot be printed;
// otherwise shows the dialog modally and completes when it closes.
QCoro::Task<> printViewerFile(QWidget *context, QString ext, QString name,
                              std::optional<QByteArray> bytes = {}, PrintLoader load = {});
