#pragma once

#include <QVariantAnimation>
#include <QWidget>

class QPainter;

namespace LoginParts {

// The backdrop of the brand panel: a thin grid and one broad faint red stroke across it.
void paintBackdrop(QPainter &painter, const QRectF &area);
// The brand panel's whole background: its gradient with the backdrop over it.
void paintBrandBackground(QPainter &painter, const QRect &area);

// One letter of the product name with a short bar and a word beginning with it; it slides right and lights up
// while the pointer is over it.
class AcronymRow : public QWidget
{
    Q_OBJECT

public:
    AcronymRow(const QString &letter, const QString &word, QWidget *parent = nullptr);

    qreal hoverProgress() const { return m_hover.currentValue().toReal(); }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void animateTo(qreal end);

    QString m_letter;
    QString m_word;
    QVariantAnimation m_hover;
};

// The left part of the wide layout: the marks, the product name, the acronym rows and the version.
class BrandPanel : public QWidget
{
    Q_OBJECT

public:
    explicit BrandPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace LoginParts
