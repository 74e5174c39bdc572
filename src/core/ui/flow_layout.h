#pragma once

#include <QLayout>
#include <QList>
#include <QSet>

// Lays its widgets out left to right at their size hints, wrapping onto a new row at the right edge, with the
// same spacing across and down; an item wider than a whole row gets the row's width, down to its minimum. An
// item set to Qt::AlignRight sits at the right end of the row it lands on (so a bar keeps its buttons at the
// right end and moves them under the rest when the row is too narrow); one set to Qt::AlignVCenter is centred
// in its row's height rather than put at its top.
class FlowLayout : public QLayout
{
public:
    FlowLayout(QWidget *parent, int spacing);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    // Adds a widget that takes the rest of the row it lands on, and moves to the next row only when that rest
    // is below its minimum width.
    void addFillingWidget(QWidget *widget);
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool place) const;

    QList<QLayoutItem *> m_items;
    QSet<const QLayoutItem *> m_filling;
};
