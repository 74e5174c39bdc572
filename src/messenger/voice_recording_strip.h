#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QVariantAnimation;

// The bar that stands in place of the input row while a voice note records: cancel, the running time with
// its hint, send.
class VoiceRecordingStrip : public QWidget
{
    Q_OBJECT

public:
    VoiceRecordingStrip(qint64 elapsedMs, std::function<void()> onCancel, std::function<void()> onSend,
                        QWidget *parent = nullptr);

    void setElapsedMs(qint64 elapsedMs);
    QString timeText() const;
    QString hintText() const;

    // "до 5 минут" while more than 30 s remain, else "осталось 0:30".
    static QString hintFor(qint64 elapsedMs);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *m_time = nullptr;
    QLabel *m_hint = nullptr;
    QVariantAnimation *m_pulse = nullptr;
};
