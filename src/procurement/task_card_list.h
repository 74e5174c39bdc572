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

private:
    void reset();
    void relayout();
    void recomputeOffsets();
    int rowAt(int y) const;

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
    bool m_pending = false; // rows changed and the list has not been laid out since
};
