#pragma once

#include "core/net/load_generation.h"
#include "core/ui/read_state.h"
#include "core/ui/run_action.h"
#include "hr/hr_staff_api.h"
#include "hr/memo_api.h"

#include <QWidget>

#include <QCoro/QCoroTask>

class LoadStatePage;
class MemoCardDelegate;
class MemoForm;
class MemoListModel;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
enum class MemoAction;

// "Служебные записки": the form for a new memo or the correction of a returned one at the left, every memo
// the user may see at the right with the signing, returning, correcting and deleting its list answer allows.
class HrMemoScreen : public QWidget
{
    Q_OBJECT

public:
    explicit HrMemoScreen(const QString &email, QWidget *parent = nullptr);

    const QString email;

    // An action on memos out, from this screen or one opened before it: held by the register of actions.
    bool isBusy() const;
    MemoForm *form() const { return m_form; }
    MemoListModel *model() const { return m_model; }
    QLineEdit *search() const { return m_search; }

    QCoro::Task<> load();

    struct TestSeam; // defined by the tests alone

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildList();
    void onAction(MemoAction action, const HrMemo &memo);
    // Runs one action on a memo, toasting that it checks when no answer came.
    QCoro::Task<Api::Result<>> act(Api::ActionKey key, ActionSend send, Api::DoneLook look);
    QCoro::Task<> create();
    QCoro::Task<> sign(qint64 id);
    QCoro::Task<> reject(qint64 id);
    QCoro::Task<> remove(HrMemo memo);
    // The form and the rows wait while isBusy().
    void showBusy();
    void showMemos();
    void refresh();

    ReadStatus m_read; // of the list, which m_list and the model hold
    HrMemoList m_list;
    QList<HrEmployee> m_employees;
    LoadGeneration m_loads;

    LoadStatePage *m_body = nullptr;
    QWidget *m_content = nullptr;
    MemoForm *m_form = nullptr;
    QLineEdit *m_search = nullptr;
    QStackedWidget *m_listPages = nullptr;
    QLabel *m_empty = nullptr;
    QListView *m_view = nullptr;
    MemoListModel *m_model = nullptr;
    MemoCardDelegate *m_delegate = nullptr;
};
