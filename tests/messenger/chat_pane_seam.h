/*
 * Lets tests look at the inner state and the shown texts of a ChatPane. Being nested in the pane's
 * class, the struct may reach its members whatever their access, so no extra getters are needed
 * there. The functions are static and keep nothing: each takes a pane and hands back a value, or a
 * reference or pointer to what that pane holds.
 */
#pragma once

#include "messenger/chat_pane.h"

// What the pane holds behind its widgets, its texts as shown, and the rule of its time stamps.
struct ChatPane::TestSeam
{
    // A reference into the pane, so it follows later changes but must not outlive the pane. The
    // optional has to hold a value before it is dereferenced.
    static const std::optional<ChatContent> &content(const ChatPane &pane) { return pane.m_content; }
    static bool loading(const ChatPane &pane) { return pane.m_read.underWay(); }
    static bool sending(const ChatPane &pane) { return pane.sending(); }
    static bool selecting(const ChatPane &pane) { return pane.m_selection.active(); }
    static const QSet<qint64> &selected(const ChatPane &pane) { return pane.m_selection.ids(); }
    static const std::optional<MsgrMessage> &replyTarget(const ChatPane &pane)
    {
        return pane.m_intent.reply();
    }
    static const std::optional<MsgrMessage> &editing(const ChatPane &pane) { return pane.m_intent.editing(); }
    static const QList<PendingFile> &pending(const ChatPane &pane) { return pane.m_pending; }
    static qint64 highlighted(const ChatPane &pane) { return pane.m_highlight; }
    static QPlainTextEdit *input(const ChatPane &pane) { return pane.m_input; }
    static bool recording(const ChatPane &pane) { return pane.m_recording; }
    static qint64 recordedMs(const ChatPane &pane) { return pane.m_recordMs; }
    // Dereferences the pane's pointer, so the recorder must exist by the time of the call.
    static VoiceRecorder &recorder(const ChatPane &pane) { return *pane.m_recorder; }
    static VoiceRecordingStrip *recordingStrip(const ChatPane &pane) { return pane.m_strip; }
    static MessageListView *list(const ChatPane &pane) { return pane.m_list; }
    static QWidget *messageArea(const ChatPane &pane) { return pane.m_area; }

    static QString areaText(const ChatPane &pane) { return pane.areaText(); }
    static QString headerTitle(const ChatPane &pane) { return pane.headerTitle(); }
    static QString headerSubtitle(const ChatPane &pane) { return pane.headerSubtitle(); }
    static QString selectionText(const ChatPane &pane) { return pane.selectionText(); }
    static QString inputHint(const ChatPane &pane) { return pane.inputHint(); }

    static QString timeText(qint64 ms) { return ChatPane::timeText(ms); }
};
