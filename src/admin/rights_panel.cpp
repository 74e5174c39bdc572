#include "admin/rights_panel.h"

#include "admin/access_summary.h"
#include "admin/admin_icons.h"
#include "admin/right_row.h"
#include "admin/rights_catalogue.h"
#include "admin/user_admin_blocks.h"
#include "core/records/app_user.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPanelWidth = 360;
constexpr int kDeptsIndent = 14;
const auto kAllowFirst = u"Сначала разрешите вход"_s;

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(u"background:%1;"_s.arg(Theme::css(Theme::kBorder)));
    return line;
}

QLabel *iconLabel(AdminIcon icon, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(adminIcon(icon, color, size).pixmap(size));
    return label;
}

} // namespace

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
    column->addWidget(divider(this));
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"rightsScroll"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(buildBody());
    column->addWidget(m_scroll, 1);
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
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(14, 14, 14, 18);
    column->setSpacing(6);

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

    m_login = new RightRow(false, u"Вход в приложение"_s, u"Разрешён вход в КВИЛМО-2"_s, body);
    m_login->setObjectName(u"allowed"_s);
    connect(m_login, &RightRow::switched, this, &RightsPanel::loginToggled);
    column->addWidget(m_login);
    column->addSpacing(4);
    column->addWidget(divider(body));
    column->addSpacing(4);

    SubRowsBlock *subs = nullptr;
    for (const PanelItem &item : rightsCatalogue()) {
        if (item.type != PanelItem::Type::Row || item.kind != RightKind::Sub)
            subs = nullptr;
        switch (item.type) {
        case PanelItem::Type::Row: {
            const bool sub = item.kind == RightKind::Sub;
            auto *row = new RightRow(sub, item.label, item.hint, body);
            row->setObjectName(item.key);
            const QString key = item.key;
            connect(row, &RightRow::switched, this,
                    [this, key](bool value) { emit permToggled(key, value); });
            m_rows.insert(item.key, row);
            if (sub) {
                if (!subs) {
                    subs = new SubRowsBlock(body);
                    column->addWidget(subs);
                }
                subs->addRow(row);
            } else {
                column->addWidget(row);
            }
            if (item.key == u"can_hr_tab") {
                m_depts = new TabDeptsBlock(body);
                auto *indent = new QHBoxLayout;
                indent->setContentsMargins(kDeptsIndent, 0, 0, 0);
                indent->addWidget(m_depts);
                column->addLayout(indent);
                connect(m_depts, &TabDeptsBlock::deptToggled, this, &RightsPanel::deptToggled);
            }
            break;
        }
        case PanelItem::Type::Heading:
            column->addSpacing(12);
            column->addWidget(styledLabel(item.label, Theme::kAccent, 14, true, body));
            break;
        case PanelItem::Type::SmallHeading:
            column->addSpacing(8);
            column->addWidget(styledLabel(item.label, Theme::kTextSecondary, 11, true, body));
            break;
        case PanelItem::Type::Note: {
            QLabel *note = styledLabel(item.label, Theme::kAmber, 11, false, body);
            note->setWordWrap(true);
            column->addWidget(note);
            break;
        }
        case PanelItem::Type::Divider:
            column->addSpacing(6);
            column->addWidget(divider(body));
            column->addSpacing(6);
            break;
        case PanelItem::Type::GroupGap:
            column->addSpacing(10);
            break;
        }
    }

    column->addSpacing(12);
    auto *closing = new QHBoxLayout;
    closing->addWidget(iconLabel(AdminIcon::Lock, Theme::kTextSecondary, 14, body), 0, Qt::AlignTop);
    QLabel *closingText =
        styledLabel(u"Загрузка обновлений — системная функция, доступна только супер-администратору."_s,
                    Theme::kTextSecondary, 11, false, body);
    closingText->setWordWrap(true);
    closing->addWidget(closingText, 1);
    column->addLayout(closing);
    column->addStretch(1);
    return body;
}

void RightsPanel::refresh()
{
    const AppUser &user = *m_user;
    m_name->setText(shownUserName(user));
    const bool locked = lockSuper();
    m_login->setState(user.allowed, !locked, QString());
    const QString note = user.allowed ? QString() : kAllowFirst;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        bool RightFlags::*field = rightField(it.key());
        it.value()->setState(user.*field, !locked && user.allowed, note);
    }
    if (m_depts)
        m_depts->setVisible(user.canHrTab);
}

void RightsPanel::setDepts(const TabDeptsView &view)
{
    if (m_depts)
        m_depts->show(view);
}
