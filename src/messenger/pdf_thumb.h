#pragma once

#include "core/ui/theme.h"

#include <QPainter>
#include <QWidget>

// The first page of a PDF in a chat bubble (a placeholder until the viewer is built): it shows the look of a
// thumbnail that could not be made.
class PdfThumb : public QWidget
{
    Q_OBJECT

public:
    PdfThumb(const QString &url, int width, int height, QWidget *parent = nullptr) : QWidget(parent), url(url)
    {
        setFixedSize(width, height);
    }

    const QString url;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::kBorder, 1));
        p.setBrush(Theme::kSurfaceHover);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.setPen(Theme::kTextSecondary);
        p.setFont(Theme::bodyFont(13, QFont::Bold));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("PDF"));
    }
};
