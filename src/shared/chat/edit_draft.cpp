#include "shared/chat/edit_draft.h"

#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

QString EditDraft::emptyRefusal()
{
    return u"Пустое сообщение сохранить нельзя. Его можно только удалить."_s;
}

EditDraft::Step EditDraft::step(const QString &text, const QString &messageText)
{
    if (text.isEmpty())
        return Step::refuseEmpty;
    return text == messageText.trimmed() ? Step::unchanged : Step::save;
}

void EditDraft::begin(QPlainTextEdit *input, const QString &messageText)
{
    m_typed = input->toPlainText();
    input->setPlainText(messageText);
    input->moveCursor(QTextCursor::End);
    // The edit is typed at once: the message menu it was chosen from hands the focus back to where it was.
    input->setFocus(Qt::OtherFocusReason);
}

void EditDraft::cancel(QPlainTextEdit *input)
{
    input->setPlainText(m_typed);
    input->moveCursor(QTextCursor::End);
    m_typed.clear();
}
