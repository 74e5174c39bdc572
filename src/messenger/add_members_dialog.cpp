/*
 * Shows the candidates as a tick list with a search field. The ticks live in m_chosen, not in the
 * list's own selection: a click or a key calls toggle, which changes m_chosen and then calls
 * refresh. refresh alone brings the widgets in line with the state, writing the tick into each
 * item's data, hiding rows that do not match and switching the stack. The delegate paints from the
 * item data only, so a change of m_chosen becomes visible through refresh.
 */
#include "messenger/add_members_dialog.h"

#include "core/ui/cell_paint.h"
#include "core/ui/kept_room.h"
#include "core/ui/keys/search_list_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/q_avatar.h"
#include "core/ui/theme.h"
#include "messenger/chat_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaxWidth = 440;
constexpr int kMaxHeight = 560;
constexpr int kEmailRole = Qt::UserRole + 1;
constexpr int kChosenRole = Qt::UserRole + 2;
constexpr int kNameRole = Qt::UserRole + 3;
constexpr int kRowHeight = 48;
constexpr int kAvatar = 28;

// A candidate: the check box, the avatar, the name over the e-mail; painted, no widget per row.
class CandidateDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The painter is shared by the rows, hence the save and restore around the font and pen
    // changes.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        const QRect r = option.rect;
        if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
            p->fillRect(r, Theme::kSurfaceHover);
        const bool chosen = index.data(kChosenRole).toBool();
        p->drawPixmap(r.left() + 8, r.center().y() - 10,
                      chatPixmap(chosen ? ChatIcon::checked : ChatIcon::unchecked,
                                 chosen ? Theme::kAccent : Theme::kTextSecondary, 20));
        const QString email = index.data(kEmailRole).toString();
        const QString name = index.data(kNameRole).toString();
        QAvatar::paint(*p, QPointF(r.left() + 38, r.center().y() - kAvatar / 2.0), email, name, kAvatar,
                       false);
        // The text starts after the box, the avatar and a gap, at 38 + 28 + 10 = 76. In a row 400
        // wide from 0, right() is 399, so 399 - 76 - 8 = 315 is left for it.
        const int left = r.left() + 38 + kAvatar + 10;
        const int width = r.right() - left - 8;
        QFont nameFont = Theme::bodyFont(13);
        p->setFont(nameFont);
        p->setPen(Theme::kText);
        // Without a name the e-mail takes the upper line too, so the row is not headed by a blank.
        drawCellText(*p, QPointF(left, r.top() + 20), width, name.isEmpty() ? email : name);
        QFont mailFont = Theme::bodyFont(11);
        p->setFont(mailFont);
        p->setPen(Theme::kTextSecondary);
        drawCellText(*p, QPointF(left, r.top() + 37), width, email);
        p->restore();
    }
    // The height is fixed to suit the offsets used in paint; width 0 asks for no horizontal room,
    // however long a name is.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(0, kRowHeight);
    }
};

} // namespace

AddMembersDialog::AddMembersDialog(const QList<Employee> &candidates, QWidget *parent)
    : CardDialog(parent), m_candidates(candidates)
{
    setWindowTitle(u"Добавить участников"_s);
    // The maximum equals the opening size, so the dialog can be made smaller but not larger.
    setMaximumSize(kMaxWidth, kMaxHeight);
    resize(kMaxWidth, kMaxHeight);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(u"Добавить участников"_s, this);
    title->setFont(Theme::bodyFont(18, QFont::Bold));
    layout->addWidget(title);
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(u"Поиск по имени или почте"_s);
    m_search->addAction(chatIcon(ChatIcon::search, Theme::kTextSecondary, 16), QLineEdit::LeadingPosition);
    // refresh uses widgets that are created further down, so the search text must not be set
    // before the constructor reaches its end.
    connect(m_search, &QLineEdit::textChanged, this, &AddMembersDialog::refresh);
    layout->addWidget(m_search);
    m_count = new QLabel(this);
    setTextColor(m_count, Theme::kAccent);
    // The count shows from the first tick on: its room is kept, so the rows stay under the pointer and a
    // quick second click lands on the row it aimed at.
    keepRoomWhileHidden(m_count);
    layout->addWidget(m_count);

    m_list = new QListWidget(this);
    m_list->setItemDelegate(new CandidateDelegate(m_list));
    m_list->setMouseTracking(true);
    // Selection is off so that the painted tick is the only sign of a choice.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Row i is candidate i, and refresh relies on it: sorting or filtering the items here without
    // m_candidates would tick and hide the wrong rows. The item's constructor adds it to the list,
    // which owns it.
    for (const Employee &employee : std::as_const(m_candidates)) {
        auto *item = new QListWidgetItem(m_list);
        item->setData(kEmailRole, employee.email);
        item->setData(kNameRole, employee.name);
    }
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { toggle(item->data(kEmailRole).toString()); });
    // The keyboard path ends in the same toggle as the click.
    linkSearchKeys(m_search, m_list,
                   [this](const QModelIndex &index) { toggle(index.data(kEmailRole).toString()); });
    auto *nobody = new QLabel(u"Никого не найдено"_s, this);
    nobody->setAlignment(Qt::AlignCenter);
    setTextColor(nobody, Theme::kTextSecondary);
    m_stack = new QStackedWidget(this);
    // The order of adding gives the pages their numbers, 0 for the list and 1 for the empty note,
    // which refresh uses.
    m_stack->addWidget(m_list);
    m_stack->addWidget(nobody);
    layout->addWidget(m_stack, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(u"Отмена"_s, this);
    cancel->setFlat(true);
    // Cancelling does not clear m_chosen, so the caller must look at the dialog's result before it
    // reads chosen().
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_add = new QPushButton(u"Добавить"_s, this);
    m_add->setDefault(true);
    m_add->setStyleSheet(
        u"QPushButton{background:%1;color:white;border-radius:6px;padding:8px 16px;}"
        u"QPushButton:disabled{background:%2;color:%3;}"_s.arg(
            Theme::css(Theme::kAccent), Theme::css(Theme::kBorder), Theme::css(Theme::kTextSecondary)));
    connect(m_add, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(m_add);
    layout->addLayout(buttons);
    // Sets the first state: no count, a disabled add button and the rows unticked.
    refresh();
}

// Choosing again puts the e-mail last: from a, b, two toggles of a give b, a. The e-mail is the
// key, so candidates with the same one are ticked together.
void AddMembersDialog::toggle(const QString &email)
{
    if (!m_chosen.removeOne(email))
        m_chosen.append(email);
    refresh();
}

void AddMembersDialog::refresh()
{
    m_count->setText(u"выбрано: %1"_s.arg(m_chosen.size()));
    m_count->setVisible(!m_chosen.isEmpty());
    m_add->setEnabled(!m_chosen.isEmpty());
    // Both sides are lowered, so "SALES" finds "Sales desk". An empty search matches every row.
    const QString needle = m_search->text().toLower();
    int shown = 0;
    for (int i = 0; i < m_list->count(); ++i) {
        const Employee &employee = m_candidates.at(i);
        const bool match = needle.isEmpty() || employee.name.toLower().contains(needle) ||
                           employee.email.toLower().contains(needle);
        // Hiding a row does not untick it: a choice survives a new search and still counts in the
        // label.
        m_list->item(i)->setHidden(!match);
        m_list->item(i)->setData(kChosenRole, m_chosen.contains(employee.email));
        shown += match ? 1 : 0;
    }
    m_stack->setCurrentIndex(shown > 0 ? 0 : 1);
}
