#pragma once

#include <QString>

namespace Api {

struct Reply;

inline constexpr auto kUnreadable = "Сервер прислал ответ, который не удалось прочитать.";

// Why an exchange brought back no answer object, in the words shown to the user: the time-out's own
// description, no connection, or an answer that could not be read.
QString failureText(const Reply &reply);

} // namespace Api
