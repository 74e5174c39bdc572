#pragma once

#include "finance/cash_card.h"
#include "finance/cost_records.h"

#include <functional>

class QVBoxLayout;

// One project of the cost list: a clickable header with its sums, and under it, while open, whatever the
// screen puts there (a progress mark, a failure line or the details).
class CostProjectCard : public CashCard
{
    Q_OBJECT

public:
    CostProjectCard(const CostProject &project, bool open, std::function<void()> onToggle, QWidget *parent);

    // Replaces what stands under the header; nullptr leaves the card closed.
    void setBody(QWidget *body);
    QWidget *body() const { return m_body; }

private:
    QVBoxLayout *m_box;
    QWidget *m_body = nullptr;
};
