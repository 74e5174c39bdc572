/*
 * Feeds and draws the list of users on the access screen. The model filters the records into rows
 * and remembers the selection by id, while the delegate asks it for the record and selection of a
 * row and paints them directly. Changes reach the screen through the model's signals, so code that
 * alters a record has to call userChanged for its row to be redrawn.
 */
#include "admin/access_user_list.h"

#include "admin/access_summary.h"
#include "core/records/app_user.h"
#include "core/ui/cell_paint.h"
#include "core/ui/plain_text.h"
#include "core/ui/q_avatar.h"
#include "core/ui/theme.h"
#include "shared/admin_controls.h"
#include "shared/admin_icons.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {
constexpr int kRowHeight = 58;
constexpr int kAvatar = 34;
constexpr int kPadding = 12;
// An upper limit for the name column; paint narrows it when the row is short.
constexpr int kNameWidth = 260;
constexpr int kChevron = 16;
} // namespace

// The selection is left alone, so a selected user whom the search hides is highlighted again once
// a later query lets the row back in. An empty query keeps every user.
void AccessUserModel::setUsers(const AppUserList &users, const QString &query)
{
    beginResetModel();
    m_shown.clear();
    const QString needle = query.toLower();
    for (const auto &user : users) {
        if (needle.isEmpty() || (user->realName + u' ' + user->email).toLower().contains(needle))
            m_shown << user;
    }
    endResetModel();
}

void AccessUserModel::setSelectedId(const QString &id)
{
    m_selectedId = id;
    // A flag of its own separates "nothing selected" from an id that happens to be empty.
    m_hasSelection = true;
    // The whole list is announced because the row that loses the highlight is not tracked. An
    // empty list has no first or last index to announce.
    if (!m_shown.isEmpty())
        emit dataChanged(index(0), index(int(m_shown.size()) - 1));
}

void AccessUserModel::clearSelection()
{
    m_hasSelection = false;
    m_selectedId.clear();
    if (!m_shown.isEmpty())
        emit dataChanged(index(0), index(int(m_shown.size()) - 1));
}

bool AccessUserModel::isSelected(int row) const
{
    return m_hasSelection && m_shown.at(row)->id == m_selectedId;
}

// Matching by id as well as by address also finds the row when the caller holds another copy of
// the record. The pointer must not be null.
void AccessUserModel::userChanged(const AppUser *user)
{
    for (int row = 0; row < m_shown.size(); ++row) {
        if (m_shown.at(row).get() == user || m_shown.at(row)->id == user->id)
            emit dataChanged(index(row), index(row));
    }
}

int AccessUserModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

// This text serves accessibility tools and default views; the delegate does not draw from it. A
// nameless user without rights reads "—, нет доступа".
QVariant AccessUserModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const AppUser &user = *m_shown.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return (user.realName.isEmpty() ? u"—"_s : user.realName) + u", "_s + rightsSummary(user);
    return {};
}

QSize AccessUserDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(listRowWidth(option), kRowHeight);
}

void AccessUserDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // The cast is unchecked, so the delegate must sit directly on an AccessUserModel, with no
    // proxy model between them.
    const auto *model = static_cast<const AccessUserModel *>(index.model());
    const AppUser &user = *model->user(index.row());
    const bool selected = model->isSelected(index.row());
    const QRect row = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (selected) {
        QColor tint = Theme::kAccent;
        tint.setAlphaF(0.1);
        p->fillRect(row, tint);
    }
    p->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), Theme::kBorder);

    QAvatar::paint(*p, QPointF(row.left() + kPadding, row.top() + (row.height() - kAvatar) / 2.0), user.email,
                   user.realName, kAvatar, false);

    const int textLeft = row.left() + kPadding + kAvatar + 12;
    const int chevronLeft = row.right() - kPadding - kChevron;
    // In a row 600 wide starting at 0, text begins at 58 and the chevron at 571, so the name gets
    // (571 - 58) / 2 = 256 and the summary 229.
    const int nameWidth = qMin(kNameWidth, (chevronLeft - textLeft) / 2);
    const QFont nameFont = Theme::bodyFont(14, QFont::DemiBold);
    const QFont mailFont = Theme::bodyFont(12);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics mailMetrics(mailFont);
    const int blockTop = row.top() + (row.height() - nameMetrics.height() - 2 - mailMetrics.height()) / 2;
    p->setFont(nameFont);
    p->setPen(Theme::kText);
    drawCellText(*p, QPointF(textLeft, blockTop + nameMetrics.ascent()), nameWidth,
                 user.realName.isEmpty() ? u"—"_s : isolated(user.realName));
    p->setFont(mailFont);
    p->setPen(Theme::kTextSecondary);
    drawCellText(*p, QPointF(textLeft, blockTop + nameMetrics.height() + 2 + mailMetrics.ascent()), nameWidth,
                 user.email.isEmpty() ? u"—"_s : isolated(user.email));

    const QString summary = rightsSummary(user);
    // Compared with the exact text rightsSummary returns, so a change of wording there has to be
    // repeated here or the grey colour is lost.
    const bool none = summary == u"нет доступа";
    const QFont summaryFont = Theme::bodyFont(11);
    const QFontMetrics summaryMetrics(summaryFont);
    const int summaryLeft = textLeft + nameWidth + 16;
    const int summaryWidth = chevronLeft - 12 - summaryLeft;
    p->setFont(summaryFont);
    p->setPen(none ? Theme::kTextSecondary.darker(130) : Theme::kAccent);
    drawCellText(*p,
                 QPointF(summaryLeft,
                         row.top() + (row.height() - summaryMetrics.height()) / 2 + summaryMetrics.ascent()),
                 summaryWidth, summary);

    paintAdminIcon(*p, AdminIcon::Chevron,
                   QRectF(chevronLeft, row.top() + (row.height() - kChevron) / 2.0, kChevron, kChevron),
                   selected ? Theme::kAccent : Theme::kTextSecondary.darker(130));
    p->restore();
}
