/*
 * Shows a query line above a list of options and hands the picked text to a callback. Typing runs
 * filter, which narrows the model, sets the list's height and swaps the list for a message when
 * nothing matches. A click and a choice by key end in the same callback.
 */
#include "tasks/inline_search_panel.h"

#include "core/ui/keys/focus_inside.h"
#include "core/ui/keys/search_list_keys.h"
#include "core/ui/theme.h"
#include "shared/option_filter.h"
#include "shared/task_icons.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kListMaxHeight = 210;
constexpr int kLineHeight = 34;
} // namespace

InlineSearchPanel::InlineSearchPanel(const QStringList &items, std::function<void(const QString &)> onPick,
                                     QWidget *parent)
    : QWidget(parent), m_model(new OptionFilterModel(this)), m_onPick(std::move(onPick))
{
    setObjectName(u"inlinePanel"_s);
    // A QWidget subclass draws no style sheet border without this attribute. The object name in
    // the selector keeps that border off the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        u"#inlinePanel { border: 1px solid %1; border-radius: 10px; }"_s.arg(Theme::css(Theme::kBorder)));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    m_query = new QLineEdit(this);
    m_query->setObjectName(u"query"_s);
    m_query->setPlaceholderText(u"Поиск…"_s);
    m_query->addAction(taskIcon(TaskIcon::search, Theme::kTextSecondary, 16), QLineEdit::LeadingPosition);
    layout->addWidget(m_query);

    m_model->setOptions(items);
    m_list = new QListView(this);
    m_list->setObjectName(u"options"_s);
    m_list->setModel(m_model);
    m_list->setUniformItemSizes(true);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(u"QListView::item { min-height: %1px; }"_s.arg(kLineHeight));
    layout->addWidget(m_list);
    m_empty = new QLabel(u"Ничего не найдено"_s, this);
    m_empty->setObjectName(u"nothingFound"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_empty);

    connect(m_query, &QLineEdit::textChanged, this, &InlineSearchPanel::filter);
    // The row counts within the filtered model, so the text is asked of m_model and not of the
    // list passed in.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (m_onPick)
            m_onPick(m_model->optionAt(index.row()));
    });
    linkSearchKeys(m_query, m_list, [this](const QModelIndex &index) {
        if (m_onPick)
            m_onPick(m_model->optionAt(index.row()));
    });
    // Nothing has been typed yet, so no signal has run filter; this call sets the first height and
    // hides the empty message.
    filter({});
    // Opened to pick by typing: the focus given to the panel goes to its query, its first stop.
    setFocusProxy(m_query);
}

void InlineSearchPanel::filter(const QString &text)
{
    m_model->setQuery(text);
    const int rows = m_model->rowCount();
    m_list->setVisible(rows > 0);
    m_empty->setVisible(rows == 0);
    // Three rows give 3 × 36 + 4 = 112 pixels. Six would need 220 and are held at 210, and the
    // list scrolls.
    m_list->setFixedHeight(std::min(kListMaxHeight, rows * (kLineHeight + 2) + 4));
}

void InlineSearchPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_query->setFocus();
}
