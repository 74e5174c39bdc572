#pragma once

#include "cutting/nest_async.h"
#include "cutting/nest_records.h"
#include "shared/dxf/dxf_reading.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

class QAbstractButton;
class QWidget;

// The drawing intake of the cutting calculation screen: the two pick buttons' flows, which fill the part
// list from a ZIP archive or a folder in background batches of 12 drawings. The screen owns it and reads the
// state below; `changed` asks it to rebuild. Only one intake runs at a time: the screen disables both pick
// buttons while `_reading` is on.
class NestIntake : public QObject
{
    Q_OBJECT

public:
    static constexpr int kBatch = 12;

    // `screen` parents the dialogs and carries the toasts; the intake dies with it.
    explicit NestIntake(QWidget *screen);
    // Reads under way give up: nobody is left to show them.
    ~NestIntake() override;

    // The two pick buttons start the flows below when pressed.
    void pickWith(QAbstractButton *archive, QAbstractButton *folder);

    struct TestSeam; // defined by the tests alone

    QString _sourcePath;
    QList<PartSpec> _parts;
    QHash<QString, DxfGeometry> _geoms;
    // The texts the thickness and quantity fields of each part start with, by part key.
    QHash<QString, QString> _thickCtrls;
    QHash<QString, QString> _qtyCtrls;
    bool _reading = false;
    int _readDone = 0;
    int _readTotal = 0; // 0 while searching
    NestingResultSlot _result;

signals:
    void changed();

private:
    // The ParsedFiles of drawings from (inclusive) to to (exclusive).
    using Batch = std::function<QCoro::Task<QList<ParsedFile>>(int from, int to)>;
    QCoro::Task<> _ingest(int total, Batch batch);
    QCoro::Task<> _pickArchive();
    QCoro::Task<> _pickFolder();
    void startReading(const QString &path);
    void endEmpty(const QString &toast);

    QPointer<QWidget> m_screen;
    DxfStop m_stop = std::make_shared<std::atomic<bool>>(false);
};
