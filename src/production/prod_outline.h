#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>

// A rounded outline (and fill) painted rather than set by a style sheet: a style sheet on a container
// restyles every widget inside it, which made long lists of production cards slow to build and lay out.
class ProdOutline : public QFrame
{
    Q_OBJECT

public:
    struct Look
    {
        QColor border;
        QColor fill = Qt::transparent;
        qreal radius = 8;
        qreal width = 1;
    };

    explicit ProdOutline(Look look, QWidget *parent = nullptr);
    const Look &look() const { return m_look; }
    void setLook(const Look &look);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
};

// Paints the look into rect (for widgets that cannot be a ProdOutline, such as the lazy cards).
void paintProdOutline(QPainter &painter, const QRectF &rect, const ProdOutline::Look &look);

// A label on a painted outline (numbers and badges of card headings); the look's padding is the label's
// contents margins.
class ProdTagLabel : public QLabel
{
    Q_OBJECT

public:
    ProdTagLabel(const QString &text, ProdOutline::Look look, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ProdOutline::Look m_look;
};
