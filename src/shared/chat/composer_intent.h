#pragma once

#include "core/ui/toast.h"
#include "shared/chat/edit_draft.h"

#include <QPlainTextEdit>

#include <optional>

// What a chat's next send does besides sending: answer a message, or replace the text of one of the user's
// (the text typed before the edit comes back when it is cancelled). Starting an edit drops the answer.
template <typename Message> class ComposerIntent
{
public:
    const std::optional<Message> &reply() const { return m_reply; }
    const std::optional<Message> &editing() const { return m_editing; }
    qint64 replyId() const { return m_reply ? m_reply->id : 0; }

    void answer(const Message &message) { m_reply = message; }
    void dropReply() { m_reply.reset(); }

    void startEdit(QPlainTextEdit *field, const Message &message)
    {
        m_editing = message;
        m_reply.reset();
        m_draft.begin(field, message.text);
    }

    void cancelEdit(QPlainTextEdit *field)
    {
        m_editing.reset();
        m_draft.cancel(field);
    }

    // Whether the (trimmed) text goes to the server as the edit: an empty one is refused with a toast on
    // context, an unchanged one cancels the edit.
    bool editToSave(QWidget *context, QPlainTextEdit *field, const QString &text)
    {
        switch (EditDraft::step(text, m_editing->text)) {
        case EditDraft::Step::refuseEmpty:
            QToast::err(context, EditDraft::emptyRefusal());
            return false;
        case EditDraft::Step::unchanged:
            cancelEdit(field);
            return false;
        case EditDraft::Step::save:
            break;
        }
        return true;
    }

    // The edit went through: the field empties and the text typed before it does not come back.
    void editSaved(QPlainTextEdit *field)
    {
        m_editing.reset();
        m_draft.saved();
        field->clear();
    }

private:
    std::optional<Message> m_reply;
    std::optional<Message> m_editing;
    EditDraft m_draft;
};
