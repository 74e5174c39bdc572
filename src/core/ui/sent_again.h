#pragma once

#include "core/net/action.h"

// Actions sent again after the person was asked, their last sending left unknown. The server may already hold
// that sending, so a refusal of this one may be the server refusing what is done (a password changed by it is
// refused as the wrong current one): it is not said alone.

// Noted as its flight is taken: `asked` after the question, or not (which forgets an earlier note).
void noteSentAgain(const Api::ActionKey &key, bool asked);
// The words of a refusal of the action under `key`: the server's reason, and, when it was sent again after
// the question, that the last sending may have gone through and where to look. Forgets the note.
QString refusalWords(const Api::ActionKey &key, const Api::Failure &failure);
