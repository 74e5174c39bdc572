/*
 * Draws the first page of a PDF as a small picture. The first paint starts both load() and a
 * timer; load() downloads the bytes, renders them on a worker thread and ends in settle(), unless
 * the timer gets there first. Both sides check that m_state is still loading, so the later one
 * changes nothing. Finished pages go into a cache shared by all thumbnails, which lets the
 * constructor skip the whole path.
 */
#include "messenger/pdf_thumb.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/ui/cell_paint.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "messenger/chat_icons.h"

#include <QBuffer>
#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <QPdfDocument>
#include <QPointer>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto kGiveUp = 20s;
constexpr qreal kRadius = 8;
constexpr int kSpinner = 20;
// Rendered first pages by link, counted in kilobytes: a few hundred thumbnails fit.
constexpr int kCacheKb = 64 * 1024;

QCache<QString, QImage> &renderedPages()
{
    // QCache has no locking of its own, so the worker just returns its image and load() does the
    // inserting.
    static QCache<QString, QImage> cache(kCacheKb);
    return cache;
}

// The first page as wide as the box, its top in view, at the screen's pixel density.
QImage renderFirstPage(const QByteArray &bytes, QSize pixels)
{
    // Declared before the document, so it is destroyed after it: the document reads from this
    // buffer while it lives.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        return {};
    const QSizeF page = document.pagePointSize(0);
    if (page.isEmpty())
        return {};
    // Scaled by width alone: a page of 595 x 842 points in a box 280 pixels wide becomes 280 x
    // 396, and painting clips what hangs below the box.
    const qreal scale = pixels.width() / page.width();
    return document.render(0, QSizeF(page * scale).toSize());
}

} // namespace

PdfThumb::PdfThumb(const QString &url, int width, int height, QWidget *parent) : QWidget(parent), m_url(url)
{
    setFixedSize(width, height);
    // The attachment around it takes every click.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The cache owns the image and may drop it at a later insert, so the thumbnail keeps its own
    // QImage, which shares the pixels.
    if (const QImage *page = renderedPages().object(url)) {
        m_page = *page;
        m_state = State::loaded;
        return;
    }
    m_spinner = new Spinner(kSpinner, this);
    m_spinner->move((width - kSpinner) / 2, (height - kSpinner) / 2);
    m_giveUp.setSingleShot(true);
    connect(&m_giveUp, &QTimer::timeout, this, [this] {
        if (m_state == State::loading)
            settle(State::failed);
    });
}

void PdfThumb::clearCache()
{
    renderedPages().clear();
}

QCoro::Task<> PdfThumb::load()
{
    QPointer self(this);
    const QUrl target(m_url);
    const Api::Reply reply = co_await Api::getUrl(target, kGiveUp);
    if (!self || m_state != State::loading)
        co_return;
    // A box of 280 x 160 at a ratio of 2 is rendered 560 pixels wide; setting the same ratio on
    // the image below draws it 280 units wide again.
    const QSize pixels = size() * devicePixelRatioF();
    QImage page;
    if (Api::readStatus(reply)) {
        // Off the user-interface thread: a large document takes a moment to open.
        QFuture<QImage> rendering =
            QtConcurrent::run([bytes = reply.body, pixels] { return renderFirstPage(bytes, pixels); });
        page = co_await rendering;
        if (!self || m_state != State::loading)
            co_return;
    }
    // A failed download, an unreadable document and an empty page all end here. Nothing is cached,
    // so a thumbnail built later tries again.
    if (page.isNull()) {
        settle(State::failed);
        co_return;
    }
    m_page = page;
    m_page.setDevicePixelRatio(devicePixelRatioF());
    // The cost is in kilobytes: 280 x 396 pixels of 4 bytes count 433. The minimum of 1 keeps a
    // tiny image from counting as free.
    renderedPages().insert(m_url, new QImage(m_page), std::max<qsizetype>(1, m_page.sizeInBytes() / 1024));
    settle(State::loaded);
}

void PdfThumb::settle(State state)
{
    m_state = state;
    m_giveUp.stop();
    delete m_spinner;
    m_spinner = nullptr;
    update();
    Q_EMIT settled();
}

void PdfThumb::paintEvent(QPaintEvent *)
{
    // Fetched only once the bubble is actually on screen: a long chat does not load every document at once.
    if (m_state == State::loading && !m_started) {
        // Later repaints while loading must not start a second download. The timer starts here and
        // not in the constructor, so time spent off screen does not count, and it limits download
        // and rendering together.
        m_started = true;
        m_giveUp.start(Api::capped(kGiveUp));
        load();
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_state == State::failed) {
        p.setPen(QPen(Theme::kBorder, 1));
        p.setBrush(Theme::kBackground);
        p.drawRoundedRect(box, kRadius, kRadius);
        const int icon = std::min(48, height() / 2);
        p.drawPixmap(QRect(width() / 2 - icon / 2, height() / 2 - icon / 2, icon, icon),
                     chatPixmap(ChatIcon::pdf, Theme::kAccent, icon));
        return;
    }
    QPainterPath clip;
    clip.addRoundedRect(box, kRadius, kRadius);
    p.setClipPath(clip);
    // Stays visible where the page does not reach, as under a landscape page shorter than the box.
    p.fillRect(rect(), Qt::white);
    if (m_state == State::loaded)
        p.drawImage(QPointF(0, 0), m_page);
    else
        p.fillRect(rect(), QColor(0, 0, 0, 150));
    const QRectF badge(6, 6, 30, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::kAccent);
    p.drawRoundedRect(badge, 3, 3);
    p.setPen(Qt::white);
    p.setFont(Theme::bodyFont(9, QFont::Bold));
    drawMark(p, badge, Qt::AlignCenter, u"PDF"_s);
}
