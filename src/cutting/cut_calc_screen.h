#pragma once

#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class NestIntake;

// The cutting calculation: pick an order's ZIP or folder of DXF drawings, correct thickness, quantity and
// selection per part, nest them, read metal and machine time, open the sheets, copy the summaries and save or
// print the layouts PDF and the metal report. Talks to no server and keeps nothing after it closes.
class CutCalcScreen : public QWidget
{
    Q_OBJECT

public:
    explicit CutCalcScreen(QWidget *parent = nullptr);
    ~CutCalcScreen() override;

    NestIntake *intake() const;
    bool nesting() const;

    struct TestSeam; // defined by the tests alone

private:
    bool pdfBusy() const;
    QCoro::Task<> _calc();
    using PdfBuilder = std::function<QCoro::Task<QByteArray>()>;
    QCoro::Task<> _output(PdfBuilder builder, QString fileName, bool save);
    QCoro::Task<std::optional<QByteArray>> _buildPdf(PdfBuilder builder);
    QCoro::Task<> _layouts(QList<int> indexes, QString name, bool save);
    QCoro::Task<> _report(bool save);
    void _copy(const QString &text, const QString &label);
    QString _operator() const;
    void rebuild();
    void partsEdited();

    struct State;
    std::unique_ptr<State> d;
};
