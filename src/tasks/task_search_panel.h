#pragma once

#include <QFrame>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class QLineEdit;
class TaskSearchState;

// One input per search criterion, writing into the host's state as the user types and telling the host after
// every change. It fills the box its host gives it. The criteria with known values become list inputs once
// the server's lists have arrived, keeping what was typed.
class TaskSearchPanel : public QFrame
{
    Q_OBJECT

public:
    // `found`: how many tasks the host shows under the present criteria.
    TaskSearchPanel(TaskSearchState &state, std::function<void()> onChanged, std::function<void()> onClose,
                    int found, const QString &title, QWidget *parent = nullptr);
    ~TaskSearchPanel() override;

    void setFound(int found);

    // The input of a criterion or bound key ("supplier", "summaScheta_from", …); nullptr for an unknown key.
    QLineEdit *input(const QString &key) const;

    struct TestSeam; // defined by the tests alone

private:
    // Whether the criterion offers its list of known values.
    bool isListInput(const QString &key) const;

    QCoro::Task<> _loadDicts();
    void attachLists();
    void _apply(const QString &key, const QString &text);
    void reset();
    void refreshFooter();

    struct TaskSearchPanelState;
    std::unique_ptr<TaskSearchPanelState> d;
};
