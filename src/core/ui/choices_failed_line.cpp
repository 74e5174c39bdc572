#include "core/ui/choices_failed_line.h"

#include "core/ui/dialog_text_button.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <utility>

using namespace Qt::StringLiterals;

ChoicesFailedLine::ChoicesFailedLine(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"choicesFailed"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_text = styledLabel(QString(), Theme::kAccent, 13, false, this, u"choicesFailedText"_s);
    m_text->setWordWrap(true);
    row->addWidget(m_text, 1);
    auto *again = dialogTextButton(this, u"Повторить"_s, Theme::kAccent, QFont::Bold);
    again->setObjectName(u"choicesRetry"_s);
    connect(again, &QPushButton::clicked, this, &ChoicesFailedLine::retry);
    row->addWidget(again);
    hide();
}

void ChoicesFailedLine::failed(const Api::Failure &failure, std::function<void()> readAgain)
{
    // Several lists can fail at once: "no connection" as soon as one brought no answer.
    m_answered = (m_again.isEmpty() || m_answered) && failure.answered();
    m_again << std::move(readAgain);
    m_text->setText(failedChoicesText(m_answered));
    show();
}

void ChoicesFailedLine::retry()
{
    hide();
    const QList<std::function<void()>> again = std::exchange(m_again, {});
    for (const auto &read : again)
        read();
}
