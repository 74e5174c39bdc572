#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QVariantAnimation;

// The message list every chat shows. A chat adapts its server's messages to it: one key per row that says
// everything the row's widget shows, and a builder that makes the widget of a row. A reload that keeps a key
// keeps the widget and its measured height; a changed key builds the row anew. The builder may be asked for
// any row at any time (a row that grew lays the list out again), so a chat hands over new keys whenever the
// messages its rows read change, an empty list included.
//
// Scrolling on its own, the list builds only the rows in view (and a screen's height around them): ten
// thousand messages cost ten thousand keys, not ten thousand widgets; rows never built count with an
// estimated height until they come into view. A list scrolled to its end stays at its end while rows change
// or grow (a message arrives, a preview loads); elsewhere the row at the top of the view keeps its place on
// screen, also when new keys draw it anew. Following its content, it builds every row and is as tall as
// they are, for a chat that scrolls with the page around it.
class MessageListView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    using Builder = std::function<QWidget *(int row)>;

    enum class Sizing { scrolls, followsContent };

    struct Options
    {
        Sizing sizing = Sizing::scrolls;
        int spacing = 0; // between two rows
        int edge = 0;    // above the first row and below the last
    };

    explicit MessageListView(Builder build, QWidget *parent = nullptr);
    MessageListView(Builder build, Options options, QWidget *parent = nullptr);

    // A chat that moves between a column of its own and a scrolling page changes how the list is sized.
    void setSizing(Sizing sizing);
    void setRows(const QStringList &keys);
    int rowCount() const { return int(m_rows.size()); }
    // The row's widget, nullptr while it is not built.
    QWidget *rowWidget(int row) const;

    // Where the list ends, in list coordinates.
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

    struct TestSeam; // defined by the tests alone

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

    // The row at the top of the view and how far the view stands below its start.
    struct Anchor
    {
        int row = 0;
        int offset = 0;
    };

    // Where the row starts, in list coordinates.
    int rowTop(int row);
    QWidget *ensureBuilt(int row);
    int measure(QWidget *widget) const;
    void updateTops();
    int rowAt(int y);
    // Lays the rows in view out again; keep names the row to hold in place instead of the one now at the top.
    void relayout(std::optional<Anchor> keep = std::nullopt);
    // Builds the rows at the end, from the last one up, until the view is full.
    void measureEnd();
    void layoutAll();
    void scheduleRelayout();
    void drop(Row &row);

    bool follows() const { return m_options.sizing == Sizing::followsContent; }

    Builder m_build;
    Options m_options;
    QList<Row> m_rows;
    QList<int> m_tops; // m_rows.size() + 1 entries, valid unless m_topsDirty
    bool m_topsDirty = true;
    bool m_inLayout = false;
    bool m_relayoutQueued = false;
    // The reader stands at the end: set and cleared by scrolling, never by a layout.
    bool m_atEnd = false;
    QVariantAnimation *m_animation = nullptr;
};
