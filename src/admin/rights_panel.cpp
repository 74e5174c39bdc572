/*
 * Builds the pane for one user as a head that stays put above a scrolled body, and passes the
 * signals of the close button, the switch list and the department block on as its own. The
 * constructor makes the widgets once; after that refresh() copies the shared user record into the
 * name, the switches and the department block. The code here only reads the record, so whoever
 * changes it has to call refresh() for the change to show.
 */
#include "admin/rights_panel.h"

#include "admin/access_summary.h"
#include "admin/rights_list.h"
#include "admin/user_admin_blocks.h"
#include "core/records/app_user.h"
#include "core/ui/divider_line.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "shared/admin_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPanelWidth = 360;

QLabel *iconLabel(AdminIcon icon, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(adminIcon(icon, color, size).pixmap(size));
    return label;
}

} // namespace

// The user must not be null, since the head and the body read the record while they are built. The
// texts are kept as a reference, not copied, so the hash has to outlive the panel.
RightsPanel::RightsPanel(std::shared_ptr<AppUser> user, RightsPanelOptions options,
                         QHash<QString, QString> &texts, QWidget *parent)
    : QWidget(parent), m_user(std::move(user)), m_options(options), m_texts(texts)
{
    setObjectName(u"rightsPanel"_s);
    setFixedWidth(kPanelWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHead());
    column->addWidget(dividerLine(Theme::kBorder, this));
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"rightsScroll"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(buildBody());
    column->addWidget(m_scroll, 1);
    // Has to come last: the name label is made empty, and refresh() uses it, the switch list and
    // the department block without checking for null.
    refresh();
}

bool RightsPanel::lockSuper() const
{
    return m_user->isSuper && !m_options.canEditSuper;
}

QWidget *RightsPanel::buildHead()
{
    auto *head = new QWidget(this);
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(16, 12, 8, 12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = styledLabel(QString(), Theme::kText, 16, true, head, u"shownName"_s);
    m_name->setWordWrap(true);
    texts->addWidget(m_name);
    // The address is set here once, with a dash for an empty one; unlike the name, refresh() does
    // not touch it.
    texts->addWidget(styledLabel(m_user->email.isEmpty() ? u"—"_s : m_user->email, Theme::kTextSecondary, 12,
                                 false, head, u"email"_s));
    row->addLayout(texts, 1);
    auto *close = new QPushButton(adminIcon(AdminIcon::Cross, Theme::kTextSecondary), QString(), head);
    close->setObjectName(u"closePanel"_s);
    close->setAccessibleName(u"Закрыть"_s);
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(u"QPushButton{border:none;padding:6px;}"_s);
    connect(close, &QPushButton::clicked, this, &RightsPanel::closeRequested);
    row->addWidget(close, 0, Qt::AlignTop);
    return head;
}

QWidget *RightsPanel::buildBody()
{
    // Made without a parent, because the scroll area takes ownership in setWidget().
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(14, 14, 14, 18);
    column->setSpacing(6);

    // Without this option m_blocks stays null, so callers of adminBlocks() must check what they
    // get.
    if (m_options.adminBlocks) {
        m_blocks = new UserAdminBlocks(m_user->email, m_user->firstName, m_user->lastName,
                                       m_options.deleteBlock, m_texts, body);
        column->addWidget(m_blocks);
        column->addSpacing(10);
    }
    if (lockSuper()) {
        auto *warning = new QFrame(body);
        warning->setObjectName(u"superWarning"_s);
        warning->setStyleSheet(
            u"QFrame#superWarning{border:1px solid %1;border-radius:8px;background:%2;}"_s.arg(
                Theme::css(Theme::kAmber), Theme::css(Theme::kSurface)));
        auto *row = new QHBoxLayout(warning);
        row->addWidget(iconLabel(AdminIcon::Shield, Theme::kAmber, 18, warning));
        QLabel *text =
            styledLabel(u"Супер-администратор. Его права менять нельзя."_s, Theme::kText, 12, false, warning);
        text->setWordWrap(true);
        row->addWidget(text, 1);
        column->addWidget(warning);
    }

    m_rights = new RightsList(body);
    // The list has one signal for all its switches. The login key is told apart here, so
    // permToggled never carries it.
    connect(m_rights, &RightsList::switched, this, [this](const QString &key, bool value) {
        if (key == RightsList::kLoginKey)
            emit loginToggled(value);
        else
            emit permToggled(key, value);
    });
    // Once the list has placed its focus ring, where the scroll area's own move to the list is done.
    connect(
        m_rights, &RightsList::focusMoved, this,
        [this](const QRect &area) {
            // The area is in the list's coordinates, while ensureVisible() expects those of the
            // scrolled body. With the list 300 px down the body and a switch centred at 40, y
            // becomes 340, and the margin of 50 brings 290 to 390 into view.
            const QPoint centre = m_rights->mapTo(m_scroll->widget(), area.center());
            m_scroll->ensureVisible(centre.x(), centre.y(), 50, 50);
        },
        Qt::QueuedConnection);
    column->addWidget(m_rights);
    m_depts = new TabDeptsBlock(body);
    m_rights->placeUnder(u"can_hr_tab"_s, m_depts);
    connect(m_depts, &TabDeptsBlock::deptToggled, this, &RightsPanel::deptToggled);
    column->addStretch(1);
    return body;
}

void RightsPanel::refresh()
{
    const AppUser &user = *m_user;
    m_name->setText(shownUserName(user));
    m_rights->showUser(user, lockSuper());
    // Visibility is the only thing set here; the list makes or closes the gap under the row
    // itself.
    m_depts->setVisible(user.canHrTab);
}

void RightsPanel::setDepts(const TabDeptsView &view)
{
    m_depts->show(view);
}
