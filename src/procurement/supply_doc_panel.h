#pragma once

#include <QWidget>

#include <functional>

// The documents side panel of the payments grid for one task: given the task's number as the grid shows it,
// its task id (empty when the files are found by number) and the close action. It names the task until the
// file viewer takes its place.
class SupplyDocPanel : public QWidget
{
    Q_OBJECT

public:
    SupplyDocPanel(const QString &taskNum, const QString &taskId, std::function<void()> onClose,
                   QWidget *parent = nullptr);

    const QString taskNum;
    const QString taskId;
};
