/*
 * Keeps the chosen id and the employee list apart and looks the name up afresh when it is needed.
 * A tap runs pick(), which goes through setId() and then emits chosen(). A change of the id or the
 * list ends in refresh(), so the two may be set in either order.
 */
#include "finance/cash_employee_field.h"

#include "core/ui/accent_frame.h"
#include "core/ui/cell_paint.h"
#include "core/ui/control_look.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "hr/employee_pick_dialog.h"

#include <QPainter>
#include <QPointer>
#include <QStyleOptionButton>

using namespace Qt::StringLiterals;

namespace {
constexpr int kPadding = 12;
}

CashEmployeeField::CashEmployeeField(const QString &prompt, QWidget *parent)
    : QPushButton(parent), m_prompt(prompt)
{
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, [this] { pick(); });
    refresh();
}

void CashEmployeeField::setId(qint64 id)
{
    m_id = id;
    refresh();
}

void CashEmployeeField::setEmployees(const QList<HrEmployee> &employees)
{
    m_employees = employees;
    refresh();
}

QString CashEmployeeField::fioOf(const QList<HrEmployee> &employees, qint64 id)
{
    for (const auto &employee : employees) {
        if (employee.id == id)
            return employee.fio;
    }
    return {};
}

QCoro::Task<> CashEmployeeField::pick()
{
    QPointer self(this);
    const auto picked = co_await pickEmployeeDialog(this, m_employees);
    // The field may be destroyed while the picker is open, so self is tested before any member is
    // touched; a picker left without a choice keeps the old id.
    if (!self || !picked)
        co_return;
    setId(*picked);
    // Emitted for a user's pick alone: setId() called from outside stays silent.
    Q_EMIT chosen();
}

void CashEmployeeField::refresh()
{
    const QString name = fio();
    setText(name.isEmpty() ? m_prompt : name);
    // The frame follows the id and the text follows the name, so the two can differ.
    setAccentFrame(this, m_id > 0);
    update();
}

// Drawn as the program draws a field, not a button: the value at the left, grey while it is the prompt.
void CashEmployeeField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    ControlLook::paintFieldFrame(&painter, option, hasAccentFrame(this), true);
    const QRect area = rect().adjusted(kPadding, 0, -kPadding, 0);
    painter.setPen(fio().isEmpty() || !isEnabled() ? Theme::kTextSecondary : Theme::kText);
    drawCellText(painter, area, Qt::AlignLeft | Qt::AlignVCenter, text());
}
