#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QVariantAnimation;

// A long conversation in a scroll area that builds only the rows in view (and a screen's height around them):
// ten thousand messages cost ten thousand keys, not ten thousand widgets. A row's key says everything its
// widget shows, so a reload that keeps a key keeps the widget and its measured height; rows never built count
// with an estimated height until they come into view.
class MessageListView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    using Builder = std::function<QWidget *(int row)>;

    explicit MessageListView(Builder build, QWidget *parent = nullptr);

    void setRows(const QStringList &keys);
    int rowCount() const { return int(m_rows.size()); }
    // The row's widget, nullptr while it is not built.
    QWidget *rowWidget(int row) const;
    int builtCount() const;

    // Where the row starts and where the list ends, in list coordinates.
    int rowTop(int row);
    int contentHeight();
    // The largest scroll position (the end of the list in view).
    int endPosition();
    int position() const;
    // Jumps (no animation) and builds the rows then in view.
    void jumpTo(int position);
    // Measures the rows at the end first, so the jump lands on the real end.
    void jumpToEnd();
    // Scrolls so the row's top stands at `alignment` of the free height (0 top, 1 bottom).
    void animateToRow(int row, double alignment, int durationMs);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row
    {
        QString key;
        int height = -1; // -1: never measured
        QPointer<QWidget> widget;
    };

    QWidget *ensureBuilt(int row);
    int measure(QWidget *widget) const;
    void updateTops();
    int rowAt(int y);
    void relayout();
    void scheduleRelayout();
    void drop(Row &row);

    Builder m_build;
    QList<Row> m_rows;
    QList<int> m_tops; // m_rows.size() + 1 entries, valid unless m_topsDirty
    bool m_topsDirty = true;
    bool m_inLayout = false;
    bool m_relayoutQueued = false;
    QVariantAnimation *m_animation = nullptr;
};
