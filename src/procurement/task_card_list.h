#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>

#include <functional>

class QLabel;
class TaskCard;
class TaskListFilter;
struct DeskTask;

// A scrolling column of task cards over a filtered task list. Cards exist only for the rows in view: those
// that stay in view while scrolling are kept, the rest are built as they come in. Heights are measured as
// cards are built and estimated for rows never seen.
// From the keyboard the column is one stop of Tab: it hands the focus to its current card (ringed, opened by
// Enter or Space), the arrows, Page Up/Down, Home and End walk the rows, scrolling the one reached into view,
// and Tab leaves the column. Cards built later than the screen would otherwise stand last in the window's
// order of Tab, and the rows out of view would have no card to reach.
class TaskCardList : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // The widget of a row: a task card, or a card under lines of its own.
    using Factory = std::function<QWidget *(const DeskTask &task)>;
    static constexpr int kSpacing = 8;

    TaskCardList(TaskListFilter *filter, Factory factory, QWidget *parent = nullptr);

    // The text shown centred when no row passes.
    void setEmptyText(const QString &text);
    QString emptyText() const;
    // Lays out rows added or removed since, now rather than on the next turn of the event loop.
    void sync();
    // Builds the cards in view anew (the selection or the rights changed).
    void rebuild();
    // The cards alive now, top to bottom.
    QList<TaskCard *> cards() const;
    int count() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reset();
    void relayout();
    void recomputeOffsets();
    int rowAt(int y) const;
    // Scrolls the row into view and gives its card the focus.
    void focusRow(int row, Qt::FocusReason reason);
    // Whether the focus is on one of the cards.
    bool cardHasFocus() const;
    // Takes the focus back from a card about to go, so that it stays in the column; `giveBack`: the current
    // card takes it again once the cards are laid out anew.
    void holdFocus(bool giveBack = true);

    TaskListFilter *m_filter;
    Factory m_factory;
    QLabel *m_empty;
    QList<qint64> m_ids;  // the task of each row, as laid out last
    QList<int> m_heights; // per row; measured or estimated
    QList<bool> m_measured;
    QList<int> m_offsets;          // top of each row, plus the total at the end
    QHash<int, QWidget *> m_cards; // by row
    int m_width = -1;
    bool m_inLayout = false;
    bool m_pending = false;  // rows changed and the list has not been laid out since
    qint64 m_currentId = 0;  // the task the keyboard is on
    bool m_holding = false;  // the column keeps the focus itself for a moment
    bool m_giveBack = false; // the current card takes the focus back after the next layout
};
