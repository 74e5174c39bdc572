#pragma once

#include "core/ui/keys/row_actions.h"
#include "hr/memo_api.h"
#include "hr/memo_rules.h"
#include "hr/wrapped_text_height.h"

#include <QFont>
#include <QHash>
#include <QRect>

#include <array>

class MemoListModel;

enum class MemoAction { Sign, Reject, Edit, Delete };

// Where the parts of one memo card sit inside its row; the painting, the row height and the clicks on the
// action buttons all read the same layout, so a button is hit exactly where it is drawn.
struct MemoCardLayout
{
    QRect card;
    QRect head;
    QRect title; // the kind, after the arrow
    QRect chip;
    QRect who;
    QRect sum;
    QRect reason;
    QRect signatures;
    QRect returnBox;
    QString returnText;
    std::array<QRect, 4> buttons; // by MemoAction; empty for a button the card does not show

    QRect button(MemoAction action) const { return buttons[size_t(action)]; }
    int height = 0; // of the whole row, the gap under the card included
};

// What all cards share, measured once: a list lays out every card before it paints one, and measuring the
// same fonts and fixed texts again for each of thousands of cards cost more than the rest of the layout.
class MemoCardMetrics
{
public:
    MemoCardMetrics();

    const QFont title;
    const QFont who;
    const QFont reason;
    const QFont sum;
    const QFont small;
    const QFont button;
    const QFont returned;
    const int titleHeight;
    const int whoHeight;
    const int sumHeight;
    const int smallLineHeight;

    int chipWidth(const HrMemo &memo);
    int kindWidth(const HrMemo &memo);
    int buttonWidth(MemoAction action) const { return m_buttonWidths[size_t(action)]; }
    int reasonHeight(const QString &text, int width) { return m_reasons.of(text, width); }
    int returnedHeight(const QString &text, int width) { return m_returned.of(text, width); }

private:
    std::array<int, 4> m_buttonWidths;
    std::array<int, 3> m_chipWidths{};
    QHash<QString, int> m_kindWidths;
    WrappedTextHeight m_reasons;
    WrappedTextHeight m_returned;
};

MemoCardLayout memoCardLayout(const HrMemo &memo, const MemoActions &actions, const QRect &row,
                              MemoCardMetrics &metrics);

// Paints a memo as a card: head with the kind and the status chip, employee, sum, reason, signatures, the
// return box and the action buttons, which it hit-tests (hover shown, all of them off while busy).
class MemoCardDelegate : public RowActionsDelegate
{
    Q_OBJECT

public:
    MemoCardDelegate(MemoListModel *model, QAbstractItemView *view);

    // Busy, the buttons are drawn grey; a click still reaches the screen, which says what is under way.
    void setBusy(bool busy) { m_busy = busy; }
    bool isBusy() const { return m_busy; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

Q_SIGNALS:
    void actionRequested(MemoAction action, const HrMemo &memo);

private:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                  const QModelIndex &index) const override;
    QList<RowAction> rowActions(const QRect &row, const QModelIndex &index) const override;

    MemoListModel *m_model;
    bool m_busy = false;
    mutable MemoCardMetrics m_metrics;
    // Row heights at the last width: wrapping a reason is the dearest part of laying out thousands of cards.
    mutable QHash<int, int> m_heights;
    mutable int m_heightsWidth = -1;
};
