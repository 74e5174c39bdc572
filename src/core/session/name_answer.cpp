#include "core/session/name_answer.h"

using namespace Qt::StringLiterals;

namespace NameApi {

ActionResult resultOf(const Api::AnswerObject &answer, ActionResult::Wording words)
{
    if (answer.answered && answer.status == 403) {
        const QString code = u"no_permission"_s;
        return ActionResult::refused(code, words(code));
    }
    if (answer.requestFailed)
        return ActionResult::failed(answer.answered, words({}));
    return ActionResult::of(answer, words);
}

} // namespace NameApi
