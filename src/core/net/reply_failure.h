#pragma once

#include <QString>

namespace Api {

struct Reply;

inline constexpr auto kUnreadable = "Сервер прислал ответ, который не удалось прочитать.";
inline constexpr auto kMalformed = "Некорректный ответ сервера.";

// Why an exchange brought back no answer object, in the words shown to the user: the time-out's own
// description, no connection, or an answer that could not be read.
QString failureText(const Reply &reply);
// The same in the shorter words of the supply operations: the transport's own description (no connection
// when it gives none), or kMalformed for an answer that could not be read.
QString transportText(const Reply &reply);
// No connection for every exchange that brought no answer (a time-out too), for the areas that word them all
// so; an answer that came and could not be read is said as such, for the server was reached.
QString noAnswerText(const Reply &reply);

} // namespace Api
