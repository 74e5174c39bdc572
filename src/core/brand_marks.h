#pragma once

#include <QWidget>

// The maker's sign: the vector asset drawn size × size, fitted inside and centred.
class CompassMark : public QWidget
{
public:
    explicit CompassMark(qreal size, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The maker's wordmark: the vector asset drawn 1.25 × size high, its width following the picture.
class TarsuWordmark : public QWidget
{
public:
    explicit TarsuWordmark(qreal size, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The product wordmark: "КВИЛМО" in the main text colour followed at once by "-2" in accent red.
class QuilmoWordmark : public QWidget
{
public:
    QuilmoWordmark(qreal size, qreal letterSpacing, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont m_font;
};
