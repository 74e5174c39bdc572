/*
 * Paints a round avatar, either as a widget or straight into a caller's painter, and both ways run
 * through the static paint(). Painting is also what starts a download: a picture missing from the
 * process-wide cache is requested, and initials are drawn meanwhile. When the picture arrives it
 * is stored and the shared counter is bumped, which repaints the avatar widgets; code that paints
 * without a widget has to listen to picturesArrived() itself.
 */
#include "core/ui/q_avatar.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/realtime/observable_int.h"
#include "core/realtime/realtime.h"
#include "core/session/avatar_api.h"
#include "core/ui/cell_paint.h"
#include "core/ui/theme.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSet>

#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kPictureTimeout = std::chrono::seconds(20);
constexpr std::array<QRgb, 6> kColors{0xFF5B9BD5, 0xFFB98CD8, 0xFF4ADE80, 0xFFEF9F27, 0xFF3B82F6, 0xFF14B8A6};
constexpr qreal kInitialsShare = 0.38;
constexpr qreal kDotShare = 0.28;
constexpr qreal kDotMinimum = 10;
constexpr qreal kDotRing = 1.6;
constexpr qreal kDotOverhang = 1;

// Pictures by URL for the whole process; the version in the URL makes a changed picture a new entry.
struct PictureCache
{
    QHash<QString, QPixmap> pictures;
    QSet<QString> requested;
    ObservableInt arrived; // every avatar repaints when a picture comes in
};

PictureCache &cache()
{
    // Allocated once and never deleted, so no static destructor frees pixmaps after the
    // application object is gone.
    static PictureCache *instance = new PictureCache();
    return *instance;
}

// The URL is taken by value: the coroutine outlives the caller's expression, and a reference could
// dangle after the co_await.
QCoro::Task<> fetchPicture(QString url)
{
    const Api::Reply reply = co_await Api::getUrl(QUrl(url), kPictureTimeout);
    QPixmap picture;
    if (Api::readStatus(reply) && picture.loadFromData(reply.body)) {
        cache().pictures.insert(url, picture);
        cache().arrived.bump();
    }
}

// The cached picture, or a null one while it loads or when it cannot be loaded (asked for once).
QPixmap pictureFor(const QString &url)
{
    if (const auto it = cache().pictures.constFind(url); it != cache().pictures.cend())
        return *it;
    if (!cache().requested.contains(url)) {
        // Marked before the fetch starts, so repaints during the download do not start another.
        // The mark is never removed: a failed picture stays on initials until the program
        // restarts.
        cache().requested.insert(url);
        fetchPicture(url);
    }
    return QPixmap();
}

} // namespace

QAvatar::QAvatar(const QString &email, const QString &name, qreal size, bool showOnline, QWidget *parent)
    : QWidget(parent), m_email(email), m_name(name), m_size(size), m_showOnline(showOnline)
{
    // One pixel more than the circle each way, room for the dot's overhang: size 40 makes a 41 by
    // 41 widget.
    setFixedSize(qCeil(size + kDotOverhang), qCeil(size + kDotOverhang));
    const auto repaint = [this] { update(); };
    connect(&Realtime::avatarRev, &ObservableInt::changed, this, repaint);
    connect(&Realtime::presenceRev, &ObservableInt::changed, this, repaint);
    connect(&cache().arrived, &ObservableInt::changed, this, repaint);
}

QString QAvatar::initials(const QString &name, const QString &email)
{
    const QStringList parts = name.trimmed().split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    if (parts.size() >= 2)
        return (parts.at(0).left(1) + parts.at(1).left(1)).toUpper();
    if (parts.size() == 1)
        return parts.at(0).left(1).toUpper();
    const QString trimmed = email.trimmed();
    return trimmed.isEmpty() ? u"?"_s : trimmed.left(1).toUpper();
}

QColor QAvatar::backgroundColor(const QString &email)
{
    const QString key = ApiClient::emailKey(email);
    if (key.isEmpty())
        return QColor::fromRgba(kColors.front()); // no e-mail: the first colour
    // The key alone decides the colour: "ab" gives 97 * 31 + 98 = 3105, and 3105 % 6 = 3, the
    // fourth colour. Changing the formula, or the order or number of colours, recolours existing
    // users.
    quint32 h = 0;
    for (const QChar c : key)
        h = (h * 31 + c.unicode()) & 0x7FFFFFFF;
    return QColor::fromRgba(kColors.at(h % kColors.size()));
}

qreal QAvatar::dotDiameter(qreal size)
{
    // Size 40 gives 11.2; size 24 would give 6.72 and is raised to 10.
    return qMax(kDotShare * size, kDotMinimum);
}

QPixmap QAvatar::picture(const QString &url)
{
    return pictureFor(url);
}

ObservableInt &QAvatar::picturesArrived()
{
    return cache().arrived;
}

void QAvatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QPointF(0, 0), m_email, m_name, m_size, m_showOnline);
}

void QAvatar::paint(QPainter &p, const QPointF &topLeft, const QString &email, const QString &name,
                    qreal size, bool showOnline)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(topLeft);
    const QRectF circle(0, 0, size, size);
    const QString url = ApiClient::avatarUrl(email);
    const QPixmap picture = url.isEmpty() ? QPixmap() : pictureFor(url);
    if (!picture.isNull()) {
        QPainterPath clip;
        clip.addEllipse(circle);
        p.setClipPath(clip);
        // Scaled to cover the circle, not to fit in it: a 200 by 100 picture in a 40 circle
        // becomes 80 by 40, centred, and the clip cuts 20 off each side.
        const QSizeF scaled = QSizeF(picture.size()).scaled(circle.size(), Qt::KeepAspectRatioByExpanding);
        p.drawPixmap(QRectF(circle.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled),
                     picture, QRectF(picture.rect()));
        // The dot reaches past the circle and would be cut by this clip.
        p.setClipping(false);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(backgroundColor(email));
        p.drawEllipse(circle);
        p.setPen(Qt::white);
        p.setFont(Theme::bodyFont(kInitialsShare * size, QFont::Bold));
        drawMark(p, circle, Qt::AlignCenter, initials(name, email));
    }
    if (showOnline && !email.trimmed().isEmpty()) {
        const qreal dot = dotDiameter(size);
        const QRectF dotBox(size + kDotOverhang - dot, size + kDotOverhang - dot, dot, dot);
        p.setPen(QPen(Theme::kBackground, kDotRing));
        p.setBrush(Realtime::isOnline(email) ? Theme::kSuccess : Theme::kAccent);
        // A pen strokes half its width outside the outline, so the ellipse shrinks by that half to
        // keep the ring within dotBox.
        p.drawEllipse(dotBox.adjusted(kDotRing / 2, kDotRing / 2, -kDotRing / 2, -kDotRing / 2));
    }
    p.restore();
}
