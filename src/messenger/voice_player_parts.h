#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace voice_player_detail {

// The round red button of a voice note: play, pause, or a small white turning ring while the file loads.
class PlayButton : public QAbstractButton
{
public:
    enum class Look { play, pause, loading };

    explicit PlayButton(QWidget *parent);
    void setLook(Look look);
    Look look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look = Look::play;
    QVariantAnimation *m_turn;
    qreal m_angle = 0;
};

// The progress bar of a voice note inside a strip that answers a press anywhere with the fraction of its
// width.
class SeekStrip : public QWidget
{
public:
    SeekStrip(std::function<void(double)> onSeek, QWidget *parent);
    void setFraction(double fraction);
    double fraction() const { return m_fraction; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    std::function<void(double)> m_onSeek;
    double m_fraction = 0;
};

} // namespace voice_player_detail
