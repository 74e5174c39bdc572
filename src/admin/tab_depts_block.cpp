/*
 * Draws one user's time-sheet departments as tick boxes, or a note in their place while the pair
 * is being read, has failed or holds no departments. Each call of show empties the body and builds
 * it anew from the view it is given; the block keeps no copy of the ticks. A click only goes out
 * as deptToggled, and saving it is left to the receiver.
 */
#include "admin/tab_depts_block.h"

#include "core/ui/cell_text.h"
#include "core/ui/clear_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kDeptWidth = 250;
} // namespace

QString tabDeptLabel(const HrDept &dept)
{
    // A department with 3 people reads "name  ·  3"; with 0 it is the bare name.
    return dept.people >= 1 ? dept.name + u"  ·  "_s + QString::number(dept.people) : dept.name;
}

TabDeptsBlock::TabDeptsBlock(QWidget *parent) : QFrame(parent)
{
    setObjectName(u"tabDepts"_s);
    // The selector names this object because QLabel is a QFrame too, and a bare QFrame rule would
    // frame the labels inside as well.
    setStyleSheet(u"QFrame#tabDepts{background:%1;border:1px solid %2;border-radius:8px;}"_s.arg(
        Theme::css(Theme::kBackground), Theme::css(Theme::kBorder)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    QLabel *caption = styledLabel(u"УЧАСТКИ ЭТОГО ЧЕЛОВЕКА"_s, Theme::kTextSecondary, 11, true, this);
    caption->setFont(Theme::captionFont(11));
    column->addWidget(caption);
    m_body = new QVBoxLayout;
    m_body->setSpacing(2);
    column->addLayout(m_body);
}

// This overload hides QWidget::show(), so code holding a TabDeptsBlock pointer makes the block
// visible with setVisible(true).
void TabDeptsBlock::show(const TabDeptsView &view)
{
    // Only the body is emptied; the caption sits in the outer column and stays.
    clearLayout(m_body);
    const auto note = [this](const QString &text, const QColor &color) {
        QLabel *label = styledLabel(text, color, 12, false, this);
        label->setWordWrap(true);
        m_body->addWidget(label);
    };
    if (view.read.stage() == ReadStatus::Stage::Reading) {
        note(u"Загружаем участки..."_s, Theme::kTextSecondary);
        return;
    }
    // No ticks from a failed read: one click on them would overwrite the user's real departments.
    if (view.read.failed()) {
        note(view.failedText, Theme::kError);
        return;
    }
    const TabDepts &depts = view.read.value();
    if (depts.all.isEmpty()) {
        note(u"Справочник «Заказчики» пуст. Заведите участки в Настройках → Справочники → Заказчики — это "
             u"тот же "
             u"справочник, что используется в снабжении."_s,
             Theme::kAmber);
        return;
    }
    // No return here: the boxes must still follow, since ticking one is how the user leaves this
    // state.
    if (depts.ticked.isEmpty())
        note(u"Ни одного участка не отмечено — человек не ведёт табель нигде, хотя право включено."_s,
             Theme::kError);
    for (const HrDept &dept : depts.all) {
        // Ticks are matched by exact name, case included.
        const bool ticked = depts.ticked.contains(dept.name);
        auto *box = new QCheckBox(this);
        box->setFixedWidth(kDeptWidth);
        const QString label = tabDeptLabel(dept);
        // A checkbox reads "&" as a shortcut mark; the name is shown as it stands.
        box->setText(isolatedCellText(box->fontMetrics(), label, kDeptWidth - 28).replace(u'&', u"&&"_s));
        box->setAccessibleName(label);
        // A tooltip may take its text for rich text, so a name with "<" is escaped to show
        // literally.
        box->setToolTip(label.toHtmlEscaped());
        box->setChecked(ticked);
        box->setEnabled(view.enabled);
        setTextColor(box, ticked ? Theme::kText : Theme::kTextSecondary);
        const QString name = dept.name;
        // clicked comes from the user's action and not from setChecked, so filling the boxes sends
        // nothing. The name is captured by value because the view may be gone by then.
        connect(box, &QCheckBox::clicked, this, [this, name](bool on) { emit deptToggled(name, on); });
        m_body->addWidget(box);
    }
    note(u"Цифра рядом с участком — сколько человек за ним числится. Участки берутся из справочника "
         u"«Заказчики»: "
         u"заведёте новый — он появится здесь сам."_s,
         Theme::kTextSecondary);
}
