#pragma once

#include "core/ui/read_state.h"

#include "hr/hr_tab_review_records.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QWidget>

#include <QCoro/QCoroTask>

class QHBoxLayout;
class QScrollArea;
class QStackedWidget;
class QToolButton;

// "Табели на проверке": the handed-in sheets grouped by the signature they wait for, with their pay. The
// server decides what the user sees; the screen checks no right of its own and listens to no realtime
// event: it reloads on "Обновить", after a sign-all or a payout load, and quietly after a sheet opened here.
class HrTabReviewScreen : public QWidget
{
    Q_OBJECT

public:
    // The payout workbook is read whole; a bank's sheet is far below this.
    static constexpr qint64 kCardPayFileLimit = 64LL * 1024 * 1024;

    explicit HrTabReviewScreen(const QString &actorEmail, QWidget *parent = nullptr);

    const QString actorEmail;

    const ReadState<HrTabPending> &data() const { return m_data; }
    // A payout workbook is being matched, or a signing or a payout load is out from any screen.
    bool isBusy() const;

    struct TestSeam; // defined by the tests alone

private:
    QCoro::Task<> load(bool silent = false);
    QCoro::Task<> signAll(int year, int month, QString stage);
    QCoro::Task<> open(qint64 sheetId);
    QCoro::Task<> togglePay(qint64 sheetId);
    // Reads a sheet's lines, shown under it once they come.
    QCoro::Task<> readPay(qint64 sheetId);
    QCoro::Task<> loadCardPay(int year, int month);
    void setMatching(bool matching);

    void refresh();
    QWidget *body();
    QWidget *center(const QString &text);
    QWidget *viewOnlyNote(QWidget *parent);
    QWidget *stageHeader(const QString &stage, int count, QWidget *parent);
    void signAllButtons(const QString &stage, QHBoxLayout *row, QWidget *parent);
    void cardPayButtons(const QString &stage, QHBoxLayout *row, QWidget *parent);
    QWidget *card(const HrTabPendingRow &row, QWidget *parent);
    QWidget *payTable(qint64 sheetId, QWidget *parent);

    bool m_matching = false; // a payout workbook read and matched against the staff on this machine
    QSet<qint64> m_expanded;
    // Kept for the life of the screen; a failed fetch is not kept, so the next opening asks again.
    QHash<qint64, QList<HrTabPayLine>> m_lines;
    QHash<qint64, Api::Failure> m_linesFailed; // the last read of a sheet's lines failed, so
    // What is on review: a failed refresh keeps the sheets shown.
    ReadState<HrTabPending> m_data;

    QToolButton *m_refresh = nullptr;
    QStackedWidget *m_stack = nullptr;
    QScrollArea *m_scroll = nullptr;
};
