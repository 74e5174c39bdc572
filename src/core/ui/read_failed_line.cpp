/*
 * A line of error text with a retry button, hidden until say() gives it words. A click on the
 * button hides it and emits retryRequested(); the owner reads again and calls say() once more if
 * that fails too.
 */
#include "core/ui/read_failed_line.h"

#include "core/ui/dialog_text_button.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

ReadFailedLine::ReadFailedLine(QWidget *parent, const QString &name, const QString &retryName)
    : QWidget(parent)
{
    setObjectName(name);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_text = styledLabel(QString(), Theme::kAccent, 13, false, this, name + u"Text"_s);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    row->addWidget(m_text, 1);
    auto *again = dialogTextButton(this, u"Повторить"_s, Theme::kAccent, QFont::Bold);
    again->setObjectName(retryName);
    connect(again, &QPushButton::clicked, this, [this] {
        // Hidden before the signal: a slot that fails at once and calls say() must leave the line
        // visible.
        hide();
        Q_EMIT retryRequested();
    });
    row->addWidget(again);
    // An explicit hide keeps the line hidden when its parent is shown.
    hide();
}

void ReadFailedLine::say(const QString &words)
{
    m_text->setText(words);
    show();
}

QString ReadFailedLine::words() const
{
    return m_text->text();
}
