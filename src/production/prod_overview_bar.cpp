/*
 * Builds a single row with a search field, two fold buttons and a counts label, and passes user
 * input on through the three callbacks given at construction. It keeps no search or fold state of
 * its own: the field's text and the label's text are the only things it holds, and the owner reads
 * or sets them.
 */
#include "production/prod_overview_bar.h"

#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "production/prod_icons.h"
#include "production/prod_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The callbacks are moved into the connections and called without a test, so all three must be
// set.
ProdOverviewBar::ProdOverviewBar(const QString &hint, std::function<void(const QString &)> onQuery,
                                 std::function<void()> onExpandAll, std::function<void()> onCollapseAll,
                                 QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_search = new QLineEdit(this);
    m_search->setObjectName(u"search"_s);
    m_search->setFixedWidth(300);
    m_search->setPlaceholderText(hint);
    m_search->addAction(QIcon(prodIcon(ProdIcon::Search, Theme::kTextSecondary, 16)),
                        QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    // textChanged also fires when code calls setText, so a query set by the owner arrives through
    // onQuery just as typing does.
    connect(m_search, &QLineEdit::textChanged, this,
            [onQuery = std::move(onQuery)](const QString &text) { onQuery(text); });
    row->addWidget(m_search);
    QToolButton *expand = prodToolButton(ProdIcon::ExpandAll, u"Развернуть всё"_s, this);
    expand->setObjectName(u"expandAll"_s);
    connect(expand, &QToolButton::clicked, this, [onExpandAll = std::move(onExpandAll)] { onExpandAll(); });
    row->addWidget(expand);
    QToolButton *collapse = prodToolButton(ProdIcon::CollapseAll, u"Свернуть всё"_s, this);
    collapse->setObjectName(u"collapseAll"_s);
    connect(collapse, &QToolButton::clicked, this,
            [onCollapseAll = std::move(onCollapseAll)] { onCollapseAll(); });
    row->addWidget(collapse);
    // The stretch takes the spare width and so pushes the counts to the right end.
    row->addStretch(1);
    m_counts = styledLabel(QString(), Theme::kTextSecondary, 12, false, this, u"counts"_s);
    row->addWidget(m_counts);
}

void ProdOverviewBar::setCounts(const QString &text)
{
    m_counts->setText(text);
}

QString ProdOverviewBar::counts() const
{
    return m_counts->text();
}
