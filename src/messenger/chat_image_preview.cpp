/*
 * Shows one image attachment, taken from the disk cache when it decodes there and from the network
 * otherwise. Construction starts load(), a coroutine that runs at once up to its first wait; it
 * ends in present(), which resizes the widget and fades the picture in, or in the failed state.
 * Both ends emit settled(). A cached picture is presented inside the constructor, before a caller
 * can connect, so the caller has to look at state() as well.
 */
#include "messenger/chat_image_preview.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/ui/theme.h"
#include "messenger/chat_icons.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kTimeout = std::chrono::seconds(60);
constexpr int kDecodeWidth = 520;
constexpr int kDiskWidth = 1600;
constexpr int kFadeMs = 120;
constexpr qreal kRadius = 10;

} // namespace

QImage ChatImagePreview::decode(const QByteArray &bytes, int width)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The + 1 makes up for the integer division, so the width and not the height limits the
    // result. 1000 x 333 at 520 gives a box of 520 x 174 and a picture of 520 x 173; a box 173
    // high would give 519. A format that cannot tell its size ahead is read at full size.
    if (size.isValid() && size.width() > width)
        reader.setScaledSize(
            size.scaled(width, size.height() * width / size.width() + 1, Qt::KeepAspectRatio));
    return reader.read();
}

ChatImagePreview::ChatImagePreview(const QString &url, QWidget *parent) : QWidget(parent), m_url(url)
{
    setFixedSize(kWidth, kBoxHeight);
    setCursor(Qt::PointingHandCursor);
    load();
}

QString ChatImagePreview::cachePath(const QString &url)
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/chat-images"_s;
    const QByteArray key = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder + u'/' + QString::fromLatin1(key);
}

QCoro::Task<> ChatImagePreview::load()
{
    QPointer self(this);
    const QString path = cachePath(m_url);
    // A cache file that does not decode falls through to the download, which writes it anew.
    QFile cached(path);
    if (cached.open(QIODevice::ReadOnly)) {
        const QImage image = decode(cached.readAll(), kDecodeWidth);
        if (!image.isNull()) {
            present(image);
            co_return;
        }
    }
    const QUrl target = QUrl(m_url);
    const Api::Reply reply = co_await Api::getUrl(target, kTimeout);
    // The widget may be destroyed during the wait, so no member is touched before this test.
    if (!self)
        co_return;
    const QImage image = Api::readStatus(reply) ? decode(reply.body, kDecodeWidth) : QImage();
    if (image.isNull()) {
        m_state = State::failed;
        update();
        Q_EMIT settled();
        co_return;
    }
    // The disk copy: the original when it is narrow enough, else a smaller one.
    QByteArray bytes = reply.body;
    // A picture 3000 px wide decodes to 1600 here and is stored as PNG; one of 800 px stays below
    // the limit and its own bytes are stored.
    const QImage large = decode(reply.body, kDiskWidth);
    if (large.width() >= kDiskWidth) {
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        large.save(&buffer, "PNG");
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile replaces the target at commit(), so a short write leaves no half picture in the
    // cache. A failure here does not stop the picture from being shown.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
    present(image);
}

void ChatImagePreview::present(const QImage &image)
{
    m_image = image;
    m_state = State::shown;
    // 520 x 390 gives a height of 390 * 260 / 520 = 195. The inner max avoids a division by zero,
    // the outer keeps a very flat picture at 1 px.
    setFixedSize(kWidth, std::max(1, image.height() * kWidth / std::max(1, image.width())));
    auto *fade = new QVariantAnimation(this);
    fade->setDuration(kFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    Q_EMIT settled();
}

void ChatImagePreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(rect(), kRadius, kRadius);
    p.setClipPath(clip);
    p.fillRect(rect(), Theme::kBackground);
    if (m_state == State::shown) {
        p.setOpacity(m_opacity);
        p.drawImage(rect(), m_image);
        return;
    }
    const QRect centre(width() / 2 - 12, height() / 2 - 12, 24, 24);
    if (m_state == State::failed) {
        p.drawPixmap(centre, chatPixmap(ChatIcon::brokenImage, Theme::kTextSecondary, 24));
        return;
    }
    p.setPen(QPen(Theme::kTextSecondary, 2.0, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree: three quarters of a ring, starting at the top.
    p.drawArc(centre.adjusted(4, 4, -4, -4), 90 * 16, 270 * 16);
}
