#pragma once

#include <QWidget>

class QSvgRenderer;

// The brand marks of the login screen and of the control panel's title bar.
namespace BrandAssets {
// The maker's sign and wordmark, compiled in as resources (the HTML exports embed the same files).
inline constexpr auto kSign = ":/tarsu_znak.svg";
inline constexpr auto kWordmark = ":/tarsu_wordmark.svg";
} // namespace BrandAssets

// The maker's sign, drawn size × size, fitted inside and centred.
class CompassMark : public QWidget
{
    Q_OBJECT

public:
    explicit CompassMark(int size, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSvgRenderer *m_renderer;
};

// The maker's wordmark, 1.25 × size high, its width following the picture's proportions.
class TarsuWordmark : public QWidget
{
    Q_OBJECT

public:
    explicit TarsuWordmark(int size, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSvgRenderer *m_renderer;
};

// The product wordmark: "КВИЛМО" in the main text colour followed at once by "-2" in the accent red, Oswald
// bold, line height 1.
class QuilmoWordmark : public QWidget
{
    Q_OBJECT

public:
    QuilmoWordmark(int size, qreal letterSpacing, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont m_font;
};
