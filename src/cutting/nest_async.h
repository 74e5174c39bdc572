#pragma once

#include "core/net/load_generation.h"
#include "cutting/nest_records.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace Nesting {

// Runs runNesting on a worker started for this one run: the input goes in as a copy, the result comes back
// whole. A failure of the run is rethrown to the caller.
QCoro::Task<NestingResult> _nestAsync(NestingInput input);

} // namespace Nesting

// The cutting screen's last nesting result, kept only while it matches the parts: a run carries the
// generation of the parts it was given, and an edit during the run makes its result too old to store, so the
// cards never show sheets for parts that have changed since.
class NestingResultSlot
{
public:
    const std::optional<NestingResult> &result() const { return m_state->result; }
    // A change of the parts: the result goes, and every run under way becomes too old.
    void invalidate();
    // Nests on a worker and stores the result unless invalidate() came meanwhile or the slot is gone; answers
    // whether it stored. A failure of the run is rethrown.
    QCoro::Task<bool> run(NestingInput input);

private:
    struct State
    {
        LoadGeneration generation;
        std::optional<NestingResult> result;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
