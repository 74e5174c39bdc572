#pragma once

#include "core/net/result.h"
#include "core/ui/card_dialog.h"
#include "shared/dxf/dxf_parse.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

struct ProdItem;

// One row of the paper registry a storekeeper ticks off.
struct RegistryLine
{
    QString pp;
    QString name;
    QString designation;
    double qty = 0;
    QString unit;
    QString material;
    QString thickness;
    qint64 fileId = 0; // the part's DXF drawing; 0 or below: none

    static RegistryLine fromItem(const ProdItem &item);
};

// Drawing id → the drawing read from it, or nothing when its fetch or reading failed.
using RegistryDrawings = QHash<qint64, std::optional<DxfDrawing>>;

// The whole HTML document; `now` gives the printed stamp.
QString buildRegistryHtml(const QList<RegistryLine> &lines, const QString &actorEmail,
                          const QString &subtitle, const RegistryDrawings &drawings, const QString &title,
                          const QDateTime &now = QDateTime::currentDateTime());
// The sketch of one drawing as inline SVG; empty for a drawing without polylines.
QString registryThumbSvg(const DxfDrawing &drawing);
// 2.0 gives "2", 2.5 "2.5".
QString registryQty(double x);
// The distinct drawing ids above 0 in the order first met, in batches of at most six.
QList<QList<qint64>> registryBatches(const QList<RegistryLine> &lines);

// The small modal dialog that fetches the drawings, builds the registry and opens it in the browser.
class PrintRegistryDialog : public CardDialog
{
    Q_OBJECT

public:
    PrintRegistryDialog(QList<RegistryLine> lines, QString actorEmail, QString subtitle, QString title,
                        QWidget *parent = nullptr);
    ~PrintRegistryDialog() override;

    QString statusText() const;
    QString failureText() const;
    QString errorText() const;

    struct TestSeam; // defined by the tests alone

Q_SIGNALS:
    void progressed(int read, int total);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The file written last (empty before).
    QString writtenPath() const;
    QCoro::Task<> run();
    QCoro::Task<Api::Result<DxfDrawing>> fetch(qint64 id);
    void fail(const QString &reason);
    void refresh();

    struct State;
    std::unique_ptr<State> d;
};

// Shows the dialog modally (a click outside does not close it) and completes when it has closed.
QCoro::Task<> printRegistry(QWidget *context, QList<RegistryLine> lines, QString actorEmail, QString subtitle,
                            QString title);
