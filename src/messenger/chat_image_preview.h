#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

// The picture of an image attachment, 260 px wide in its own proportions. The bytes are kept on disk in the
// user's cache folder (at most 1,600 px wide) so a conversation opened again shows its pictures at once; the
// preview decodes them at 520 px. A dark box stands in while it loads and, with a broken-image sign, when it
// fails.
class ChatImagePreview : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 260;
    static constexpr int kBoxHeight = 150;

    explicit ChatImagePreview(const QString &url, QWidget *parent = nullptr);

    enum class State { loading, shown, failed };
    State state() const { return m_state; }
    // The cache file of a link.
    static QString cachePath(const QString &url);
    // Reads a picture at most `width` pixels wide; null when the bytes are no picture.
    static QImage decode(const QByteArray &bytes, int width);

Q_SIGNALS:
    void settled();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> load();
    void present(const QImage &image);

    QString m_url;
    QImage m_image;
    State m_state = State::loading;
    qreal m_opacity = 1.0;
};
