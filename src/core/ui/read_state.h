#pragma once

#include "core/net/result.h"

#include <optional>
#include <utility>

// Where a screen stands with one thing it reads from the server. Everything a screen draws from a read (a
// figure, a count, a list or its empty text, a status, an action it enables) comes from here, so a read that
// failed is never drawn as a value: before anything was shown there is nothing to draw and the failure is
// said; on a refresh what was shown stays and the failure is said beside it.
class ReadStatus
{
public:
    enum class Stage {
        Reading,       // nothing shown yet, the first read under way
        Shown,         // the last read brought the value shown
        FailedFirst,   // no read has brought a value: nothing is shown but the failure
        FailedRefresh, // the value shown stays, and the last read failed
    };

    Stage stage() const
    {
        if (!m_failure)
            return m_everShown ? Stage::Shown : Stage::Reading;
        return m_everShown ? Stage::FailedRefresh : Stage::FailedFirst;
    }
    // A value is there to draw (the last read's, or the one kept over a failed refresh).
    bool hasValue() const { return m_everShown; }
    bool failed() const { return m_failure.has_value(); }
    // The last read's failure; only while failed().
    const Api::Failure &failure() const { return *m_failure; }

    // A read is asked for. Before anything was shown its last failure goes, so the retry shows as reading,
    // not as failed; over a value shown, the value and the failure said beside it stay until the answer.
    void asked()
    {
        m_underWay = true;
        if (!m_everShown)
            m_failure.reset();
    }
    // A read asked for has not answered yet (the first, a retry or a refresh). Before any answer the first
    // read counts as under way even before it is asked, as a screen reads once it shows.
    bool underWay() const { return m_underWay || stage() == Stage::Reading; }
    // A read asked for has not answered yet, and unlike underWay() not before the first is asked: for a read
    // asked only when wanted (a row unfolded, a tab opened), whether to ask it now.
    bool pending() const { return m_underWay; }
    // The outcome of a read whose value the screen keeps itself (a model it fills from the answer). Answers
    // the stage it leaves.
    template <typename T> Stage noteRead(const Api::Result<T> &read)
    {
        if (read)
            noteShown();
        else
            noteFailed(read.error());
        return stage();
    }
    // The subject changed (another month, another department): nothing read of the old one is shown.
    void forget() { noteForgotten(); }

protected:
    void noteShown()
    {
        m_everShown = true;
        m_underWay = false;
        m_failure.reset();
    }
    void noteFailed(Api::Failure failure)
    {
        m_underWay = false;
        m_failure = std::move(failure);
    }
    void noteForgotten()
    {
        m_everShown = false;
        m_failure.reset();
    }

private:
    bool m_everShown = false;
    bool m_underWay = false;
    std::optional<Api::Failure> m_failure;
};

// The same with the value read.
template <typename T> class ReadState : public ReadStatus
{
public:
    // A read's outcome: its value replaces what was shown; its failure keeps what was shown. Answers the
    // stage it leaves.
    Stage take(Api::Result<T> read)
    {
        if (read) {
            m_value = std::move(*read);
            noteShown();
        } else {
            noteFailed(std::move(read.error()));
        }
        return stage();
    }
    void forget()
    {
        m_value.reset();
        noteForgotten();
    }
    // The value to draw; only while hasValue().
    const T &value() const { return *m_value; }
    const T *operator->() const { return &*m_value; }
    // The value, to change in place as the server confirms a change; only while hasValue().
    T &edit() { return *m_value; }

private:
    std::optional<T> m_value;
};
