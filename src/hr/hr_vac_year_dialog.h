#pragma once

#include "core/ui/card_dialog.h"
#include "hr/hr_vac_api.h"

#include <QDate>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class VacMonthGrid;

// One person's vacation in one plan year on a calendar of thirteen months: two clicks choose a range, which
// is checked against the plan's rules and added with an optional note; a click on a planned segment picks it
// for removal. Every change goes through the plan screen, which reloads the plan; the dialog then shows the
// refreshed row.
class VacYearDialog : public CardDialog
{
    Q_OBJECT

public:
    // Each gives "" on success or the sentence to show.
    using AddFn =
        std::function<QCoro::Task<Api::Result<>>(VacRow row, QString from, QString to, QString note)>;
    using DelFn = std::function<QCoro::Task<Api::Result<>>(VacRow row, VacSeg segment)>;
    using RowOfFn = std::function<std::optional<VacRow>(qint64 empId)>;
    using PrintFn = std::function<void(VacRow row)>;

    VacYearDialog(const VacRow &row, int year, const QString &actor, AddFn apiAdd, DelFn apiDel,
                  RowOfFn rowOf, PrintFn printOne, QWidget *parent = nullptr);

    struct TestSeam; // defined by the tests alone

private:
    // The first rule the chosen range breaks, "" when none or no range.
    QString _problem() const;
    void setToday(const QDate &today);

    // A click on a day, as the calendar gives it.
    void _tap(const QDate &day);
    void _reset();
    QCoro::Task<> _save();
    QCoro::Task<> _del();
    std::optional<QDate> _from() const;
    std::optional<QDate> _to() const;
    int rangeLength() const;
    std::optional<VacSeg> _segAt(const QDate &day) const;
    bool _inSelection(const QDate &day) const;
    QCoro::Task<> _loadLeft();
    // After an add or a delete: the refusal as the error text (false), or the refreshed row, or when the
    // plan has lost it, the row kept and `notRefreshed` said (true).
    bool takeResult(const Api::Result<> &answer, const QString &notRefreshed);
    void hover(const QDate &day);
    void paintCell(QPainter &painter, const QRectF &cell, const QDate &day) const;
    void buildHead(QWidget *box);
    void buildBottom(QWidget *box);
    void refresh();
    bool ofThisPerson(const Api::ActionKey &key) const;
    // This dialog's change under way, or a change of this person's plan from anywhere.
    bool saving() const;

    VacRow m_row;
    const int m_year;
    const QString m_actor;
    const AddFn m_add;
    const DelFn m_delete;
    const RowOfFn m_rowOf;
    const PrintFn m_print;
    QDate m_today;
    std::optional<QDate> m_first;
    std::optional<QDate> m_second;
    std::optional<QDate> m_hover;
    std::optional<VacSeg> m_picked;
    bool m_confirming = false;
    bool m_waiting = false; // this dialog's own change and the plan's read after it
    QString m_error;
    std::optional<double> m_left;
    bool m_leftBusy = false;
    int m_lookups = 0;

    QList<VacMonthGrid *> m_grids;
    QLabel *m_title = nullptr;
    QLabel *m_sub = nullptr;
    QLabel *m_figures = nullptr;
    QToolButton *m_printButton = nullptr;
    QToolButton *m_closeButton = nullptr;
    QWidget *m_pickedBox = nullptr;
    QLabel *m_pickedText = nullptr;
    QPushButton *m_removeSeg = nullptr;
    QPushButton *m_unpick = nullptr;
    QPushButton *m_yesRemove = nullptr;
    QPushButton *m_noRemove = nullptr;
    QWidget *m_firstBox = nullptr;
    QLabel *m_firstText = nullptr;
    QLabel *m_hint = nullptr;
    QWidget *m_rangeBox = nullptr;
    QLabel *m_rangeText = nullptr;
    QLabel *m_problemText = nullptr;
    QLineEdit *m_note = nullptr;
    QPushButton *m_rangeReset = nullptr;
    QPushButton *m_addButton = nullptr;
    QLabel *m_errorText = nullptr;
};
