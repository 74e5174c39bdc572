#pragma once

#include "core/ui/card_dialog.h"
#include "hr/hr_tab_records.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// What the cell dialog closes with.
struct HrTabCellResult
{
    double hours = 0;
    double night = 0;
    QString mark;
    bool comp = false;
};

// Day hours, night hours, a day mark or vacation compensation for one person on one date. It never writes:
// the screen sends what it closes with. Wrong input keeps "Сохранить" disabled and says why. Enter in a field
// saves as "Сохранить" does while it is enabled; the mark chips take no Enter.
class HrTabCellDialog : public CardDialog
{
    Q_OBJECT

public:
    HrTabCellDialog(const QString &fio, const QString &ymd, const HrTabDay *record, bool casual,
                    QWidget *parent = nullptr);

    std::optional<HrTabCellResult> result() const { return m_result; }
    // The first input problem, empty when there is none.
    QString problem() const;
    // A field's number: "" 0, "7,5" 7.5, anything unreadable -1.
    static double num(const QString &text);

private:
    void chooseMark(const QString &mark);
    void refresh();
    void fitHeight();

    const bool m_casual;
    QString m_mark;
    bool m_comp = false;
    std::optional<HrTabCellResult> m_result;
    QLineEdit *m_day = nullptr;
    QLineEdit *m_night = nullptr;
    QList<QPushButton *> m_chips;
    QPushButton *m_compRow = nullptr;
    QLabel *m_problem = nullptr;
    QPushButton *m_save = nullptr;
};
