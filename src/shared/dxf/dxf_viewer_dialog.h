#pragma once

#include "core/ui/card_dialog.h"
#include <QCoro/QCoroTask>

#include <memory>

// One DXF drawing in a large modal dialog: downloaded, read on a worker, stroked with pan and zoom, its size
// in millimetres, the kinds left out, printing and opening in an outside program.
class DxfViewerDialog : public CardDialog
{
    Q_OBJECT

public:
    DxfViewerDialog(const QString &url, const QString &fileName, const QString &subtitle,
                    QWidget *parent = nullptr);
    ~DxfViewerDialog() override;

    struct TestSeam; // defined by the tests alone

Q_SIGNALS:
    void loaded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The caption printed under the drawing.
    QString printCaption() const;
    QCoro::Task<> load();
    void zoom(double factor);
    void fit();
    void print();
    void external();
    void refresh();

    struct State;
    std::unique_ptr<State> d;
};
