/*
 * Builds the row shown during a recording and turns an elapsed time into its texts. It keeps no
 * clock: the owner feeds it through setElapsedMs, which rewrites both the time and the hint, and
 * the two buttons just pass their clicks to the callbacks given at construction. The pulsing dot
 * is driven apart from that, by an animation that starts and stops with the strip's visibility.
 */
#include "messenger/voice_recording_strip.h"
#include "core/ui/label_style.h"

#include "core/ui/theme.h"
#include "messenger/chat_icons.h"
#include "messenger/voice_recorder.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kHintFromMs = 30'000;
constexpr int kPulseMs = 700;

} // namespace

VoiceRecordingStrip::VoiceRecordingStrip(qint64 elapsedMs, std::function<void()> onCancel,
                                         std::function<void()> onSend, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    auto *cancel = new QPushButton(chatIcon(ChatIcon::clear, Theme::kTextSecondary, 18), u"Отменить"_s, this);
    cancel->setObjectName(u"cancelVoice"_s);
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, [onCancel] {
        if (onCancel)
            onCancel();
    });
    row->addWidget(cancel);

    auto *field = new QWidget(this);
    field->setObjectName(u"recordField"_s);
    field->setAttribute(Qt::WA_StyledBackground);
    field->setStyleSheet(
        u"#recordField{border:1px solid %1;border-radius:10px;}"_s.arg(Theme::css(Theme::kBorder)));
    auto *inside = new QHBoxLayout(field);
    inside->setContentsMargins(12, 8, 12, 8);
    auto *dot = new QLabel(field);
    dot->setFixedSize(10, 10);
    dot->setStyleSheet(u"background:%1;border-radius:5px;"_s.arg(Theme::css(Theme::kAccent)));
    auto *fade = new QGraphicsOpacityEffect(dot);
    dot->setGraphicsEffect(fade);
    m_pulse = new QVariantAnimation(this);
    // One beat lasts 1400 ms: opacity falls from 1.0 to 0.15 at the middle and climbs back. Equal
    // values at both ends let the endless loop restart without a jump.
    m_pulse->setDuration(2 * kPulseMs);
    m_pulse->setKeyValueAt(0, 1.0);
    m_pulse->setKeyValueAt(0.5, 0.15);
    m_pulse->setKeyValueAt(1, 1.0);
    m_pulse->setLoopCount(-1);
    // With the effect as context the connection ends when the effect is destroyed, so the lambda
    // can't reach a dead pointer while the animation still lives.
    connect(m_pulse, &QVariantAnimation::valueChanged, fade,
            [fade](const QVariant &value) { fade->setOpacity(value.toDouble()); });
    inside->addWidget(dot);
    m_time = new QLabel(field);
    m_time->setFont(Theme::bodyFont(14, QFont::DemiBold));
    inside->addWidget(m_time);
    inside->addStretch(1);
    m_hint = new QLabel(field);
    m_hint->setFont(Theme::bodyFont(12));
    setTextColor(m_hint, Theme::kTextSecondary);
    inside->addWidget(m_hint);
    row->addWidget(field, 1);

    auto *send = new QToolButton(this);
    send->setObjectName(u"sendVoice"_s);
    send->setIcon(chatIcon(ChatIcon::send, Theme::kText, 22));
    send->setIconSize(QSize(22, 22));
    send->setFixedSize(40, 40);
    send->setToolTip(u"Отправить голосовое"_s);
    send->setStyleSheet(u"QToolButton{background:%1;border-radius:20px;}"_s.arg(Theme::css(Theme::kAccent)));
    connect(send, &QToolButton::clicked, this, [onSend] {
        if (onSend)
            onSend();
    });
    row->addWidget(send);
    // Comes last because it writes into m_time and m_hint, which have to exist by now.
    setElapsedMs(elapsedMs);
}

// The dot pulses only while it can be seen: every chat builds its strip hidden, and an endless animation
// would keep the whole program from resting.
void VoiceRecordingStrip::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_pulse->start();
}

void VoiceRecordingStrip::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_pulse->stop();
}

void VoiceRecordingStrip::setElapsedMs(qint64 elapsedMs)
{
    m_time->setText(u"Запись  "_s + voiceTimeText(elapsedMs));
    m_hint->setText(hintFor(elapsedMs));
}

QString VoiceRecordingStrip::timeText() const
{
    return m_time->text();
}

QString VoiceRecordingStrip::hintText() const
{
    return m_hint->text();
}

QString VoiceRecordingStrip::hintFor(qint64 elapsedMs)
{
    // At 270'000 ms exactly 30'000 remain, which is not more than the threshold, so the countdown
    // begins with 0:30. Past the limit the rest turns negative and voiceTimeText shows it as 0:00.
    const qint64 left = VoiceRecorder::kLimitMs - elapsedMs;
    return left > kHintFromMs ? u"до 5 минут"_s : u"осталось "_s + voiceTimeText(left);
}
