#pragma once

#include "core/net/answer_reader.h"
#include "core/net/reply_failure.h"

#include <QString>

#include <chrono>

// The request conventions every HR operation shares, and the Russian texts of the server's refusal codes.
// Every operation reads its answer by a rule of these: the status is not examined (refusals come as JSON
// objects with any status), a refusal is worded by its part's table, and a lost connection, a time-out or an
// answer that is not a JSON object fails in the failure's own words (Api::failureText unless told).
namespace HrApi {

inline constexpr auto kTimeout = std::chrono::seconds(25);

// The sentence for a refusal code; an unknown code is returned as it is, the empty code gives a general one.
QString errorText(const QString &code);

// The staff table's reading.
inline const Api::ReadRule kRule{.refusal = Api::wordedWith(errorText)};

} // namespace HrApi
