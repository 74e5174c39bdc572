#pragma once

#include <QWidget>

#include <functional>

class HoverGlow;

// A clickable tile of the hubs: an icon over a title over a subtitle on a rounded card whose border turns the
// accent red while the pointer is over it. A click anywhere on it runs its action, as Space or Enter do when
// Tab has brought the focus to it. It has no pressed or focus look of its own (the focus ring shows it). The
// hubs differ in their tiles' size and text lines only, given as a Look. A tile may count something: a badge
// beside the icon and a caption line at the bottom.
class HubTile : public QWidget
{
    Q_OBJECT

public:
    // Paints the tile's icon into the box in the colour given.
    using IconPainter = std::function<void(QPainter &, const QRectF &, const QColor &)>;

    struct Look
    {
        QSize size;
        int padding = 22;
        int iconGap = 16;       // between the icon and the title
        int titleLines = 1;     // at most, the last one cut with an ellipsis
        int titleBoxHeight = 0; // the title's fixed height; 0 for as many lines as it takes
        int subtitleLines = 2;
        // A title too long for its lines first shrinks, down to this size in pixels, before it is cut;
        // 0 keeps the one size.
        int minTitlePixels = 0;
    };

    HubTile(const Look &look, IconPainter icon, const QString &title, const QString &subtitle,
            std::function<void()> onTap, QWidget *parent = nullptr);

    // Shows a count (-1 for none) with the caption under a count above 0; a count of 0 reads "пусто".
    void setCounter(int count, const QString &caption);
    int count() const { return m_count; }
    // An accented tile keeps the red border, a little wider, whether or not the pointer is over it.
    void setAccented(bool accented);
    bool accented() const { return m_accented; }

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    bool hovered() const;

    QSize sizeHint() const override { return m_look.size; }

    struct TestSeam; // defined by the tests alone

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The caption line as shown: "" without a counter, "пусто" for 0, else the caption.
    QString shownCaption() const;
    // The lines as the tile shows them at its size.
    QStringList shownTitle() const;
    QStringList shownSubtitle() const;
    int textWidth() const;
    QFont titleFont() const;
    void paintBadge(QPainter &p, const QRectF &row);

    Look m_look;
    IconPainter m_icon;
    QString m_title;
    QString m_subtitle;
    std::function<void()> m_onTap;
    HoverGlow *m_glow;
    int m_count = -1;
    QString m_caption;
    bool m_accented = false;
};
