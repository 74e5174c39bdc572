#pragma once

#include "core/records/prod_item.h"

#include "core/ui/card_dialog.h"
#include "core/ui/read_state.h"

#include <QDialog>
#include <QList>

#include <QCoro/QCoroTask>

class QLabel;
class QVBoxLayout;
class ReadFailedLine;

// The item passport: where a part, node or bought item is now, its facts, its route through the shop areas
// and its movement journal. It only reads: the journal is asked for once, when the dialog opens.
class ProdItemHistoryDialog : public CardDialog
{
    Q_OBJECT

public:
    ProdItemHistoryDialog(const ProdItem &item, const QString &pathLine, QWidget *parent = nullptr);

    // Opens the passport as a popup over the context's window.
    static ProdItemHistoryDialog *show(const ProdItem &item, const QString &pathLine, QWidget *context);

    struct TestSeam; // defined by the tests alone

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> load();
    void fitHeight();
    void fillWhereNow();
    void fillJournal();
    QWidget *header();
    QWidget *facts();
    QWidget *route();
    QWidget *eventCard(const ProdLogEntry &entry, qint64 now);

    const ProdItem m_item;
    const QString m_pathLine;
    ReadState<QList<ProdLogEntry>> m_journal;
    QWidget *m_header = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_whereNow = nullptr;
    QLabel *m_journalCount = nullptr;
    QVBoxLayout *m_journalBox = nullptr;
    ReadFailedLine *m_journalFailed = nullptr; // the journal did not read: its words and «Повторить»
};
