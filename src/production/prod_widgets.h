#pragma once

#include "production/prod_icons.h"

#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The small display pieces the production screens share.

// The empty-state hint: an icon, a title and a line of advice, centred, as tall as it needs.
class ProdEmptyHint : public QWidget
{
    Q_OBJECT

public:
    ProdEmptyHint(ProdIcon icon, const QString &title, const QString &text, QWidget *parent = nullptr);
    QString title() const;
    void setTitle(const QString &title);
    QString text() const;

private:
    QLabel *m_title;
    QLabel *m_text;
};

// An action button: icon and caps label in a rounded box; filled red or outlined (the ink defaults to the
// accent). Painted, not styled: a card heading holds several and a long list hundreds.
class ProdActionBtn : public QPushButton
{
    Q_OBJECT

public:
    ProdActionBtn(ProdIcon icon, const QString &label, bool filled, QWidget *parent = nullptr,
                  QColor ink = {});
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ProdIcon m_icon;
    bool m_filled;
    QColor m_ink;
};

// The done toggle of a row: a check and the label, green once done, outlined while not.
class ProdDoneBtn : public QPushButton
{
    Q_OBJECT

public:
    ProdDoneBtn(bool done, bool enabled, const QString &label, const QString &tooltip,
                std::function<void()> onTap, QWidget *parent = nullptr);
    bool isDone() const { return m_done; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_done;
};

// A status chip: the icon and text in `color` on that colour at 12 %, bordered; a label that paints itself
// (its text reads as the label's).
QWidget *prodMechFlag(ProdIcon icon, const QString &text, const QString &tooltip, const QColor &color,
                      QWidget *parent = nullptr);

// The mixed-steel warning; nothing (nullptr) for fewer than two materials.
QWidget *prodSteelWarn(const QStringList &materials, bool compact, QWidget *parent = nullptr);

// A small icon button of the production title bars and tool lines, with its tooltip.
QToolButton *prodToolButton(ProdIcon icon, const QString &tip, QWidget *parent);

// A fixed-size label showing the icon in `color`.
QLabel *prodIconLabel(ProdIcon icon, const QColor &color, int size, QWidget *parent);

// The line a node's table shows while it is being read: a small spinner and the note.
QHBoxLayout *prodTableReadingLine(QWidget *parent);

// A small tile with a value above its label.
QWidget *prodMiniStat(const QString &value, const QString &label, QWidget *parent = nullptr);

// The row of equal stage tabs with chevrons between them.
class ProdFlowTabs : public QWidget
{
    Q_OBJECT

public:
    ProdFlowTabs(const QStringList &labels, int selected, std::function<void(int)> onTap,
                 QWidget *parent = nullptr);
    int selected() const { return m_selected; }
    void setSelected(int index)
    {
        m_selected = index;
        update();
    }
    int count() const { return int(m_labels.size()); }
    // The tab under a point (for taps), -1 for none.
    int tabAt(const QPoint &point) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRectF tabRect(int index) const;

    QStringList m_labels;
    int m_selected;
    std::function<void(int)> m_onTap;
};
