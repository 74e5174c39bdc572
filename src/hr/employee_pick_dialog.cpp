/*
 * Shows a searchable staff list and gives back the id of the chosen employee. Each edit of the
 * search text goes to the model first and then to refill, which swaps the list with the "nobody"
 * label and fits the dialog's height to the rows left. A click and the keyboard link share one
 * handler, which stores the id and accepts. pickEmployeeDialog waits for the close and turns the
 * result into an optional.
 */
#include "hr/employee_pick_dialog.h"

#include "core/ui/cell_paint.h"
#include "core/ui/dialog_text_button.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/keys/search_list_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "hr/employee_pick_model.h"
#include "hr/hr_icons.h"
#include "shared/outside_click.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRowHeight = 52;
constexpr int kMaxWidth = 560;
constexpr int kMaxHeight = 620;

// Name over the grey line, a thin rule under each row; painted, since a staff runs to thousands.
class EmployeeRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The fixed height must match the one FittingListView multiplies by, and setUniformItemSizes
    // relies on it too. The width is left at 0 because the view gives a row its full width.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {0, kRowHeight};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        const QRect r = option.rect;
        if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
            p->fillRect(r, Theme::kBorder);
        // Both texts share this rectangle, 38 high in a row of 52: the name is held to its top and
        // the grey line to its bottom.
        const QRect text = r.adjusted(8, 7, -8, -7);
        p->setPen(Theme::kText);
        p->setFont(Theme::bodyFont(14, QFont::DemiBold));
        const QFontMetrics nameMetrics(p->font());
        drawCellText(*p, text, Qt::AlignLeft | Qt::AlignTop, index.data().toString());
        p->setPen(Theme::kTextSecondary);
        p->setFont(Theme::bodyFont(12));
        const QFontMetrics subMetrics(p->font());
        drawCellText(*p, text, Qt::AlignLeft | Qt::AlignBottom,
                     index.data(EmployeePickModel::SubtitleRole).toString());
        p->setPen(Theme::kBorder);
        p->drawLine(r.bottomLeft(), r.bottomRight());
        p->restore();
    }
};

// Takes only the height its rows need; the dialog's own limit bounds it.
class FittingListView : public QListView
{
public:
    using QListView::QListView;

    // Three rows ask for 156 plus the frame. The model is null until setModel, and the height then
    // counts no rows.
    QSize sizeHint() const override
    {
        const int rows = model() ? model()->rowCount() : 0;
        return {kMaxWidth, rows * kRowHeight + 2 * frameWidth()};
    }
};

} // namespace

EmployeePickDialog::EmployeePickDialog(QWidget *parent, const QList<HrEmployee> &employees)
    : CardDialog(parent), m_model(new EmployeePickModel(employees, this))
{
    setObjectName(u"pickEmployeeDialog"_s);
    setModal(true);
    setMaximumSize(kMaxWidth, kMaxHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 20, 16, 12);
    layout->setSpacing(10);
    // Keeps the layout from forcing its own minimum size on the dialog, so the height set in
    // refill stands.
    layout->setSizeConstraint(QLayout::SetNoConstraint);

    auto *title = plainLabel(u"Выберите сотрудника"_s, this);
    title->setFont(Theme::bodyFont(17, QFont::Bold));
    setTextColor(title, Theme::kText);
    layout->addWidget(title);

    m_search = new QLineEdit(this);
    m_search->setObjectName(u"search"_s);
    m_search->setPlaceholderText(u"Поиск: ФИО, должность, участок, табельный"_s);
    m_search->addAction(hrIcon(HrIcon::Search, Theme::kTextSecondary), QLineEdit::LeadingPosition);
    layout->addWidget(m_search);

    m_list = new FittingListView(this);
    m_list->setObjectName(u"employees"_s);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new EmployeeRowDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(u"QListView { background: transparent; }"_s);
    // Maximum makes the size hint an upper limit: a short list does not stretch, and a long one
    // may shrink and scroll.
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    layout->addWidget(m_list, 1);

    m_empty = plainLabel(u"Никого не нашлось."_s, this);
    m_empty->setObjectName(u"nobody"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(80);
    setTextColor(m_empty, Theme::kTextSecondary);
    layout->addWidget(m_empty, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = dialogTextButton(this, u"Отмена"_s, Theme::kTextSecondary, QFont::Normal);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // The model must be narrowed first, since refill counts its rows.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_model->setQuery(text);
        refill();
    });
    // The id is stored before accept, because the waiting coroutine reads it after the dialog
    // closes.
    const auto choose = [this](const QModelIndex &index) {
        chosen = index.data(EmployeePickModel::IdRole).toLongLong();
        accept();
    };
    connect(m_list, &QListView::clicked, this, choose);
    linkSearchKeys(m_search, m_list, choose);
    refill();
    m_search->setFocus();
}

// The list is told that its hint changed before the layout is asked for its own, or the height
// could come from the old row count. Twenty rows want 1040, so the dialog stops at 620 and the
// list scrolls.
void EmployeePickDialog::refill()
{
    const bool nobody = m_model->rowCount() == 0;
    m_list->setVisible(!nobody);
    m_empty->setVisible(nobody);
    m_list->updateGeometry();
    const QSize wanted = layout()->sizeHint();
    resize(kMaxWidth, std::min(wanted.height(), kMaxHeight));
}

QCoro::Task<std::optional<qint64>> pickEmployeeDialog(QWidget *screen, QList<HrEmployee> employees)
{
    QPointer<EmployeePickDialog> dialog =
        new EmployeePickDialog(screen ? screen->window() : nullptr, employees);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A click beside the dialog dismisses it, as "Отмена" does.
    openClosingOnOutsideClick(dialog, screen);
    const int result = co_await DialogClosed(dialog);
    // The dialog deletes itself on close, so it may be gone when the wait ends; that counts as no
    // choice, and chosen is read only while it exists.
    if (result != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    co_return dialog->chosen;
}
