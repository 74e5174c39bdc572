#pragma once

#include "finance/cash_card.h"
#include "finance/cost_records.h"

#include <functional>

class QVBoxLayout;

// One project of the cost list: a clickable header with its sums, and under it, while open, whatever the
// screen puts there (a progress mark, a failure line or the details). The header is painted in one piece:
// the list holds hundreds of cards.
class CostProjectCard : public CashCard
{
    Q_OBJECT

public:
    // A label above an amount at the header's right; with a colour both take it and the label is bold.
    struct Money
    {
        QString label;
        QString amount;
        QColor colour;
        bool stub = false; // a muted dash in place of the amount
    };

    CostProjectCard(const CostProject &project, bool open, std::function<void()> onToggle, QWidget *parent);

    // Replaces what stands under the header; nullptr leaves the card closed.
    void setBody(QWidget *body);
    QWidget *body() const { return m_body; }

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    const QList<Money> &sums() const { return m_sums; }

private:
    class Header;

    QVBoxLayout *m_box;
    QWidget *m_body = nullptr;
    QString m_title;
    QString m_subtitle;
    QList<Money> m_sums;
};
