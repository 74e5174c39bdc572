#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QMargins>
#include <QPixmap>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// How a chat draws the strips above its input (the answer, the edit).
struct ComposerBarLook
{
    QColor frame; // the strip's tint; invalid: no frame
    QMargins margins;
    int spacing = 8;
    QFont titleFont;
    QColor titleColor;
    QFont lineFont;
    QColor lineColor;
    int lineWidth = 0; // the line is cut at this many px at most, all on one line; 0: at the strip's width
    QIcon closeIcon;
    int closeSide = 0; // 0: as large as its icon asks
};

// A strip with a rounded frame and a light ground of that tint (its object name is `name`).
QWidget *tintedStrip(const QString &name, const QColor &tint);

// One strip: an optional sign, a title over one elided line of the message, and a close button.
QWidget *composerBar(const ComposerBarLook &look, const QString &name, const QPixmap &sign,
                     const QString &title, const QString &line, const QString &closeTip,
                     std::function<void()> onClose);

// The column of strips between a chat's messages and its input, hidden while it holds none.
class ComposerBars : public QWidget
{
    Q_OBJECT

public:
    ComposerBars(const QMargins &margins, QWidget *parent = nullptr);

    // Puts these strips in place of the ones shown.
    void setBars(const QList<QWidget *> &bars);

private:
    QVBoxLayout *m_column;
};
