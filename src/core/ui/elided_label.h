#pragma once

#include <QLabel>

// One line of plain text cut by the cell rule (core/ui/cell_text.h) to the width the layout gives it; the
// whole text stays readable through fullText(). It asks for the whole text's width, which a flowing row gives
// it while there is room.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text = {}, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_full; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void elide();

    QString m_full;
    bool m_lost = false;
};
