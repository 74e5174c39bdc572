#pragma once

#include <QJsonObject>
#include <QString>

#include <tl/expected.hpp>

#include <utility>

namespace Api {

// Why a request brought back no value.
enum class FailureKind {
    Refused,    // the server answered and said no; its code, if it gave one, is in `code`
    Unreadable, // an answer came, but not one that reads as this request's answer
    NoAnswer,   // no answer came: no connection, or the connection dropped
    TimedOut,   // no answer came within the request's time
};

// A request that failed: its kind, and the words shown for it, ready to show.
struct Failure
{
    FailureKind kind = FailureKind::NoAnswer;
    QString words;
    QString code =
        {};         // the server's refusal code as sent (or as the area's rule reads it); "" unless refused
    int status = 0; // the answer's HTTP status; 0 when no answer came
    // The refused answer's object as it came (what it says beside its code); empty unless an answer that read
    // refused.
    QJsonObject answer = {};

    // An answer came (the server was reached), so a screen does not say there is no connection.
    bool answered() const { return kind == FailureKind::Refused || kind == FailureKind::Unreadable; }
    bool refused() const { return kind == FailureKind::Refused; }
};

// What every request comes to: its value, or the one failure. It offers no `value_or`: a failure quietly
// taken for a default is a figure, an empty list or a status the server never sent. Code that means a default
// says so where it takes it (`has_value()` and the value, with the reason beside them).
template <typename T = void> class Result : public tl::expected<T, Failure>
{
public:
    using Base = tl::expected<T, Failure>;
    using Base::Base;
    Result() = default;
    // What the base's transformations (`map`, `and_then`) bring back.
    Result(Base base) : Base(std::move(base)) {}

    template <typename U> T value_or(U &&) const & = delete;
    template <typename U> T value_or(U &&) && = delete;
};

inline tl::unexpected<Failure> fail(Failure failure)
{
    return tl::unexpected<Failure>(std::move(failure));
}

} // namespace Api

// The base's `and_then` takes a function that returns one of its own kind: so is the result.
namespace tl::detail {
template <typename T> struct is_expected_impl<Api::Result<T>> : std::true_type
{
};
} // namespace tl::detail
