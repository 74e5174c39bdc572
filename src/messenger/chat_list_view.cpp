/*
 * Turns groups and contacts into the painted rows of the chat list and reports clicks on them. The
 * model keeps copies of both lists, and rebuild() derives the rows from them and the filter; a row
 * refers to its group or contact by position, so a change of the lists has to be followed by
 * rebuild(). The delegate reads the row for its type and height and asks look() for the words and
 * marks to paint. The view uses the same row to find which group or contact was clicked.
 */
#include "messenger/chat_list_view.h"

#include "core/realtime/observable_int.h"
#include "core/records/chat_list_api.h"
#include "core/records/people_apart.h"
#include "core/ui/cell_paint.h"
#include "core/ui/plain_text.h"
#include "core/ui/q_avatar.h"
#include "core/ui/theme.h"
#include "messenger/chat_icons.h"
#include "messenger/group_avatar.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRowHeight = 60;
constexpr int kSectionHeight = 30;
constexpr int kEndHeight = 16;
constexpr int kAvatar = 36;
constexpr int kPad = 14;
constexpr int kBar = 3;
constexpr int kRowRole = Qt::UserRole + 1;

} // namespace

void ChatListModel::setLists(const QList<ChatSummary> &groups, const QList<MsgrContact> &contacts)
{
    m_groups = groups;
    m_contacts = contacts;
    QList<ShownPerson> people;
    // Titles are matched to contacts by position, so they are made anew with the contacts and
    // before rebuild(), whose reset lets the view ask for them.
    for (const MsgrContact &contact : contacts)
        people.append({contact.name, contact.email});
    m_contactTitles = namesTellingApart(people);
    rebuild();
}

void ChatListModel::setFilter(const QString &filter)
{
    // A reset makes the view forget its current row, so an unchanged filter must not cause one.
    if (filter == m_filter)
        return;
    m_filter = filter;
    rebuild();
}

void ChatListModel::setSelected(std::optional<qint64> chatId)
{
    m_selected = chatId;
    // The mark changes how rows look but not which rows exist, so a repaint is enough and the view
    // keeps its place. With no rows there is no first or last index to name.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
}

void ChatListModel::clearUnread(qint64 chatId)
{
    // look() takes the count from the row and not from the group or contact, so zeroing it in the
    // lists shows only after rebuild() has made the rows again.
    for (ChatSummary &group : m_groups)
        if (group.id == chatId)
            group.unread = 0;
    for (MsgrContact &contact : m_contacts)
        if (contact.chatId == chatId)
            contact.unread = 0;
    rebuild();
}

void ChatListModel::rebuild()
{
    beginResetModel();
    m_rows = buildChatRows(m_groups, m_contacts, m_filter);
    endResetModel();
}

int ChatListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ChatListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ChatRow &row = m_rows.at(index.row());
    if (role == kRowRole)
        return index.row();
    // The delegate paints from look(); this text is for whatever asks the model by role, such as
    // the view's keyboard search.
    if (role == Qt::DisplayRole)
        return row.isRow() ? look(row).title : row.section;
    return {};
}

Qt::ItemFlags ChatListModel::flags(const QModelIndex &index) const
{
    // Section titles and the closing space are not enabled, so the arrow keys pass over them.
    // Chats are enabled but not selectable, because the open chat is marked by m_selected and not
    // by Qt's selection.
    if (!index.isValid() || !m_rows.at(index.row()).isRow())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled;
}

ChatListModel::Look ChatListModel::look(const ChatRow &row) const
{
    Look look;
    look.unread = row.unread;
    if (row.type == ChatRow::Type::group) {
        const ChatSummary &group = m_groups.at(row.index);
        look.title = group.title.isEmpty() ? u"Группа"_s : isolated(group.title);
        if (group.lastText.isEmpty())
            look.subtitle = u"Нет сообщений"_s;
        else
            look.subtitle = group.lastAuthor.isEmpty()
                                ? isolated(group.lastText)
                                : isolated(group.lastAuthor) + u": "_s + isolated(group.lastText);
        look.time = chat::shortTime(group.lastAt);
        look.selected = m_selected && *m_selected == group.id;
        return look;
    }
    const MsgrContact &contact = m_contacts.at(row.index);
    look.title = isolated(m_contactTitles.value(row.index));
    // A contact without a last message gets an invitation to write in place of the text, and the
    // flag makes the delegate draw it dimmed and italic.
    look.subtitleHint = contact.lastText.isEmpty();
    look.subtitle = look.subtitleHint ? u"Написать сообщение"_s : isolated(contact.lastText);
    look.time = contact.lastAt >= 1 ? chat::shortTime(contact.lastAt) : QString();
    // A contact whose chatId is 0 is not marked, even if the selected id were 0 too.
    look.selected = m_selected && contact.chatId > 0 && *m_selected == contact.chatId;
    return look;
}

void ChatRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    // The cast is unchecked: the delegate works only on a view whose model is the ChatListModel
    // itself, not a proxy in front of it.
    const auto *model = static_cast<const ChatListModel *>(index.model());
    const ChatRow &row = model->rows().at(index.row());
    QPainter &p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    if (row.type == ChatRow::Type::section) {
        p.setPen(Theme::kTextSecondary);
        QFont font = Theme::bodyFont(11, QFont::Bold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        p.setFont(font);
        drawCellText(p, r.adjusted(kPad, 8, -kPad, 0), Qt::AlignLeft | Qt::AlignVCenter, row.section);
        p.restore();
        return;
    }
    // What is left here is the closing space, which paints nothing. As on the other ways out,
    // restore() has to match the save() above.
    if (!row.isRow()) {
        p.restore();
        return;
    }
    const ChatListModel::Look look = model->look(row);
    if (look.selected) {
        p.fillRect(r, Theme::kSurfaceHover);
        p.fillRect(QRect(r.left(), r.top(), kBar, r.height()), Theme::kAccent);
    } else if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus)) {
        // The row under the pointer, or the current one while the list has the focus.
        p.fillRect(r, Theme::mix(Theme::kBackground, Theme::kSurfaceHover, 0.5));
    }
    // In a row 60 px high that starts at 0, the whole-pixel centre is 29, so the circle starts at
    // 29 - 18 + 1 = 12 and leaves 12 px above and below.
    const QRectF circle(r.left() + kPad, r.center().y() - kAvatar / 2.0 + 1, kAvatar, kAvatar);
    if (row.type == ChatRow::Type::group) {
        const ChatSummary &group = model->groups().at(row.index);
        paintGroupAvatar(p, circle, ApiClient::groupAvatarUrl(group.id, group.avatarVer));
    } else {
        const MsgrContact &contact = model->contacts().at(row.index);
        QAvatar::paint(p, circle.topLeft(), contact.email, contact.name, kAvatar, true);
    }

    const int textLeft = int(circle.right()) + 12;
    const int right = r.right() - kPad;
    const int firstBase = r.top() + 24;
    const int secondBase = r.top() + 44;

    QFont timeFont = Theme::bodyFont(11);
    const QFontMetrics timeMetrics(timeFont);
    int titleRight = right;
    // The time is measured first because the title gets what it leaves: a time 30 px wide ends the
    // title 38 px before the right padding. Without a time the title runs the full width.
    if (!look.time.isEmpty()) {
        p.setFont(timeFont);
        p.setPen(Theme::kTextSecondary);
        const int w = timeMetrics.horizontalAdvance(look.time);
        drawCellText(p, QPointF(right - w, firstBase), w, look.time);
        titleRight = right - w - 8;
    }
    const QFont titleFont = Theme::bodyFont(14, look.unread > 0 ? QFont::Bold : QFont::Normal);
    p.setFont(titleFont);
    p.setPen(Theme::kText);
    drawCellText(p, QPointF(textLeft, firstBase), std::max(0, titleRight - textLeft), look.title);

    int subtitleRight = right;
    if (look.unread >= 1) {
        const QString count = QString::number(look.unread);
        const QFont badgeFont = Theme::bodyFont(11, QFont::Bold);
        // A count 7 px wide would give 19, so it is raised to 20 and stays about round; one 21 px
        // wide gives 33. The subtitle then ends 8 px before the badge.
        const int w = std::max(20, QFontMetrics(badgeFont).horizontalAdvance(count) + 12);
        const QRectF pill(right - w, secondBase - 14, w, 19);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::kAccent);
        p.drawRoundedRect(pill, 9.5, 9.5);
        p.setPen(Qt::white);
        p.setFont(badgeFont);
        drawCellText(p, pill, Qt::AlignCenter, count);
        subtitleRight = right - w - 8;
    }
    QFont subtitleFont = Theme::bodyFont(12);
    subtitleFont.setItalic(look.subtitleHint);
    p.setFont(subtitleFont);
    p.setPen(look.subtitleHint ? Theme::mix(Theme::kTextSecondary, Theme::kBackground, 0.35)
                               : Theme::kTextSecondary);
    // A message may have several lines, but the row has room for one.
    const QString subtitle = QString(look.subtitle).replace(u'\n', u' ');
    drawCellText(p, QPointF(textLeft, secondBase), std::max(0, subtitleRight - textLeft), subtitle);
    p.restore();
}

QSize ChatRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // The same cast as in paint(), with the same demand on the model. The heights belong to the
    // fixed offsets there: baselines at 24 and 44 need the row of 60.
    const auto *model = static_cast<const ChatListModel *>(index.model());
    switch (model->rows().at(index.row()).type) {
    case ChatRow::Type::section:
        return QSize(0, kSectionHeight);
    case ChatRow::Type::end:
        return QSize(0, kEndHeight);
    default:
        return QSize(0, kRowHeight);
    }
}

ChatListView::ChatListView(ChatListModel *model, QWidget *parent) : QListView(parent)
{
    setModel(model);
    setItemDelegate(new ChatRowDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The open chat is highlighted through the model's setSelected(), so Qt's own selection is
    // switched off.
    setSelectionMode(QAbstractItemView::NoSelection);
    // A stop of Tab: the arrows walk the chats and Enter opens one, as a click does (the keyboard rules).
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(u"QListView{background:transparent;}"_s);
    // The position in the row counts within the list of its own type, so the type is tested first.
    // A section or the closing space matches neither test and reports nothing.
    connect(this, &QListView::clicked, this, [this, model](const QModelIndex &index) {
        const ChatRow &row = model->rows().at(index.row());
        if (row.type == ChatRow::Type::group)
            Q_EMIT groupClicked(model->groups().at(row.index).id);
        else if (row.type == ChatRow::Type::contact)
            Q_EMIT contactClicked(model->contacts().at(row.index));
    });
    // Pictures that arrive or change repaint the visible rows.
    connect(&QAvatar::picturesArrived(), &ObservableInt::changed, viewport(), qOverload<>(&QWidget::update));
}
