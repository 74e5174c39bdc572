#pragma once

#include <QPdfSelection>
#include <QPdfView>

#include <optional>
#include <utility>

// The viewer's document view: Qt's PDF view with the zoom counted from the page fitted to the view (1.0),
// text selection copied with Ctrl+C, and a double click that zooms in one step.
class PdfPageView : public QPdfView
{
    Q_OBJECT

public:
    static constexpr qreal kMinZoom = 0.5;
    static constexpr qreal kMaxZoom = 5.0;
    static constexpr qreal kZoomStep = 0.25;

    explicit PdfPageView(QWidget *parent = nullptr);

    // Sets the zoom (1.0 = the page fitted to the view), clamped to kMinZoom … kMaxZoom.
    void setFitZoom(qreal zoom);
    qreal fitZoom() const { return m_zoom; }
    void goToPage(int page); // 0-based

    struct TestSeam; // defined by the tests alone

Q_SIGNALS:
    // A zoom change made inside the view (a double click).
    void zoomReported(qreal zoom);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString selectedText() const { return m_selection ? m_selection->text() : QString(); }
    // Selects the text between two points of the view, as a drag does.
    void selectBetween(const QPoint &from, const QPoint &to);
    // Where a page stands in the viewport (empty when it is not laid out).
    QRect pageRect(int page) const;
    void applyZoom();
    QSizeF pagePixels(int page, qreal factor) const;
    // The page under a viewport point and the point in page units, or page -1.
    std::pair<int, QPointF> pageAt(const QPoint &at) const;
    qreal pixelsPerPoint() const;

    qreal m_zoom = 1.0;
    bool m_selecting = false;
    int m_selectionPage = -1;
    QPointF m_selectionStart;
    std::optional<QPdfSelection> m_selection;
};
