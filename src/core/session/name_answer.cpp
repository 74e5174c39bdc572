/*
 * Builds a sentence-worded read rule that also takes a 403 as a missing right.
 */
#include "core/session/name_answer.h"

namespace NameApi {

Api::ReadRule actionRule(QString failed, Api::RefusalTexts texts)
{
    Api::ReadRule rule = Api::sentenceRule(std::move(failed), std::move(texts));
    rule.forbiddenIsNoPermission = true;
    return rule;
}

} // namespace NameApi
