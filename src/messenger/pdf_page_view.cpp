/*
 * Turns a single relative zoom, m_zoom, into the view's absolute factor and maps between viewport
 * pixels and page points, so that a drag can select text. applyZoom() recounts the factor when the
 * document, its status, the layout, the shown page or the viewport size changes. pageRect()
 * rebuilds the layout the base class paints; pageAt(), selectBetween() and paintEvent() all rest
 * on it, so the tint lies over the text just as long as the two layouts agree. A selection stays
 * on the page where its drag began.
 */
#include "messenger/pdf_page_view.h"

#include "core/ui/theme.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

PdfPageView::PdfPageView(QWidget *parent) : QPdfView(parent)
{
    // In the fitting modes QPdfView works out its own scale and ignores setZoomFactor(), so
    // applyZoom() would have no effect.
    setZoomMode(ZoomMode::Custom);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // A new document or a new page layout changes the page the fitted zoom is counted from.
    connect(this, &QPdfView::documentChanged, this, [this](QPdfDocument *document) {
        // The bounds of the selection belong to the old document and would be tinted over the new
        // one.
        m_selection.reset();
        // A document may still be loading when it is set; applyZoom() then returns early and runs
        // again once the status becomes Ready.
        if (document)
            connect(document, &QPdfDocument::statusChanged, this, &PdfPageView::applyZoom);
        applyZoom();
    });
    connect(this, &QPdfView::pageModeChanged, this, &PdfPageView::applyZoom);
    connect(pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, [this] {
        // With several pages laid out the current page changes by scrolling, and refitting there
        // would change the zoom under the reader.
        if (pageMode() == PageMode::SinglePage)
            applyZoom();
    });
}

void PdfPageView::setFitZoom(qreal zoom)
{
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    applyZoom();
}

void PdfPageView::goToPage(int page)
{
    if (!document() || page < 0 || page >= document()->pageCount())
        return;
    pageNavigator()->jump(page, {}, zoomFactor());
}

qreal PdfPageView::pixelsPerPoint() const
{
    // The view's own measure of a point on this screen.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // A point is 1/72 inch: at 96 dots per inch this gives 96 / 72 = 1.33 pixels. The 96 also
    // serves when there is no screen.
    return (screen ? screen->logicalDotsPerInch() : 96.0) / 72.0;
}

QSizeF PdfPageView::pagePixels(int page, qreal factor) const
{
    return document()->pagePointSize(page) * pixelsPerPoint() * factor;
}

void PdfPageView::applyZoom()
{
    if (!document() || document()->status() != QPdfDocument::Status::Ready || document()->pageCount() < 1)
        return;
    // The navigator's page may not exist in this document: page 9 of a three-page document becomes
    // page 2.
    const int page = std::clamp(pageNavigator()->currentPage(), 0, document()->pageCount() - 1);
    const QSizeF natural = pagePixels(page, 1.0);
    const QMargins margins = documentMargins();
    const QSizeF room(viewport()->width() - margins.left() - margins.right(),
                      viewport()->height() - margins.top() - margins.bottom() - pageSpacing());
    // An empty page would divide by zero, and margins wider than a tiny viewport would give a
    // negative factor.
    if (natural.isEmpty() || room.width() < 1 || room.height() < 1)
        return;
    // The smaller ratio lets the whole page fit. A page of 595 x 842 points is about 793 x 1123
    // pixels at 96 dpi; in a room of 800 x 600 the ratios are 1.01 and 0.53, so 0.53 is taken, and
    // m_zoom 1.5 makes it 0.80.
    const qreal fit = std::min(room.width() / natural.width(), room.height() / natural.height());
    setZoomFactor(fit * m_zoom);
}

QRect PdfPageView::pageRect(int page) const
{
    if (!document() || page < 0 || page >= document()->pageCount())
        return {};
    // The same layout the view paints: pages centred across the wider of the document and the viewport,
    // stacked from the top margin (only the current page in single-page layout).
    const QMargins margins = documentMargins();
    const bool single = pageMode() == PageMode::SinglePage;
    const int current = pageNavigator()->currentPage();
    if (single && page != current)
        return {};
    const int first = single ? current : 0;
    const int last = single ? current + 1 : document()->pageCount();
    int widest = 0;
    // Sizes are rounded page by page before they are compared or added; summing fractions instead
    // would let later pages drift from where they are painted.
    for (int p = first; p < last; ++p)
        widest = std::max(widest, pagePixels(p, zoomFactor()).toSize().width());
    const int total = widest + margins.left() + margins.right();
    int y = margins.top();
    for (int p = first; p < page; ++p)
        y += pagePixels(p, zoomFactor()).toSize().height() + pageSpacing();
    const QSize size = pagePixels(page, zoomFactor()).toSize();
    // A page 600 wide in a viewport of 1000 starts at (1000 - 600) / 2 = 200, before scrolling is
    // taken off.
    const int x = (std::max(total, viewport()->width()) - size.width()) / 2;
    return QRect(QPoint(x, y), size)
        .translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

std::pair<int, QPointF> PdfPageView::pageAt(const QPoint &at) const
{
    if (!document())
        return {-1, {}};
    for (int page = 0; page < document()->pageCount(); ++page) {
        const QRect rect = pageRect(page);
        // At 1.33 pixels per point and a factor of 1.5, an offset of 200 pixels is 100 points into
        // the page.
        if (rect.contains(at))
            return {page, QPointF(at - rect.topLeft()) / (pixelsPerPoint() * zoomFactor())};
    }
    return {-1, {}};
}

void PdfPageView::selectBetween(const QPoint &from, const QPoint &to)
{
    const auto [page, start] = pageAt(from);
    if (page < 0) {
        m_selection.reset();
        viewport()->update();
        return;
    }
    const QRect rect = pageRect(page);
    // A pointer dragged past the page is held at its edge, so the selection reaches that edge and
    // does not run on into the next page.
    const QPoint inside(std::clamp(to.x(), rect.left(), rect.right()),
                        std::clamp(to.y(), rect.top(), rect.bottom()));
    const QPointF end = QPointF(inside - rect.topLeft()) / (pixelsPerPoint() * zoomFactor());
    // The document selects only between two characters: while the pointer passes over blank paper the
    // selection made so far stays.
    QPdfSelection selection = document()->getSelection(page, start, end);
    // A press sets m_selectionPage to -1, so the first move of a drag is stored even when it
    // selects nothing.
    if (!selection.text().isEmpty() || page != m_selectionPage) {
        m_selectionPage = page;
        m_selection = std::move(selection);
    }
    viewport()->update();
}

void PdfPageView::paintEvent(QPaintEvent *event)
{
    QPdfView::paintEvent(event);
    if (!m_selection || m_selection->bounds().isEmpty())
        return;
    const QRect rect = pageRect(m_selectionPage);
    if (rect.isEmpty())
        return;
    // The painter now counts in page points from the page's corner, the units of the selection's
    // bounds, so the tint follows scrolling and zoom.
    QPainter p(viewport());
    p.translate(rect.topLeft());
    p.scale(pixelsPerPoint() * zoomFactor(), pixelsPerPoint() * zoomFactor());
    QColor tint = Theme::kAccent;
    tint.setAlpha(70);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    for (const QPolygonF &bound : m_selection->bounds())
        p.drawPolygon(bound);
}

void PdfPageView::resizeEvent(QResizeEvent *event)
{
    QPdfView::resizeEvent(event);
    applyZoom();
}

void PdfPageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QPdfView::mousePressEvent(event);
    m_selecting = true;
    m_selectionStart = event->position();
    m_selection.reset();
    m_selectionPage = -1;
    viewport()->update();
}

void PdfPageView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_selecting)
        selectBetween(m_selectionStart.toPoint(), event->position().toPoint());
    QPdfView::mouseMoveEvent(event);
}

void PdfPageView::mouseReleaseEvent(QMouseEvent *event)
{
    m_selecting = false;
    QPdfView::mouseReleaseEvent(event);
}

void PdfPageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_selecting = false;
    setFitZoom(m_zoom + kZoomStep);
    // Carries the clamped value: a double click at 5.0 reports 5.0 again. setFitZoom() itself
    // emits nothing, so a caller that sets the zoom gets no echo.
    Q_EMIT zoomReported(m_zoom);
}

void PdfPageView::keyPressEvent(QKeyEvent *event)
{
    // The shortcut is consumed even with nothing selected, and the clipboard then keeps what it
    // had.
    if (event->matches(QKeySequence::Copy)) {
        if (const QString text = selectedText(); !text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
        return;
    }
    QPdfView::keyPressEvent(event);
}
