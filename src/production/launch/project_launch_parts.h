#pragma once

#include "production/prod_icons.h"

#include <QAbstractButton>
#include <QTimer>
#include <QWidget>

#include <optional>

// One of the launch screen's two big buttons: an icon, a caps title and a subtitle. The primary one is
// filled red (grey while disabled); the secondary one is dark with a grey frame.
class LaunchBigButton : public QAbstractButton
{
    Q_OBJECT

public:
    LaunchBigButton(ProdIcon icon, const QString &title, const QString &subtitle, bool secondary,
                    QWidget *parent = nullptr);

    QString subtitle() const { return m_subtitle; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ProdIcon m_icon;
    QString m_subtitle;
    bool m_secondary;
};

// The layer over the screen's body while a long operation runs: it darkens everything under it and takes
// its clicks, and shows a red bar (the fraction done, or a running stripe when it is not known) with the
// operation's text under it.
class LaunchBusyOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit LaunchBusyOverlay(QWidget *parent);

    void setState(const QString &text, std::optional<double> progress);
    QString text() const { return m_text; }
    std::optional<double> progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QString m_text;
    std::optional<double> m_progress;
    QTimer m_stripe;
    int m_phase = 0;
};
