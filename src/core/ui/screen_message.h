#pragma once

#include "core/ui/message_bars.h"

#include <QColor>
#include <QString>

#include <chrono>

class QWidget;

// How long a message bar stays on screen. Every screen picks one of these, so the times of the whole program
// stand in one place.
namespace MessageTime {
using namespace std::chrono_literals;
inline constexpr std::chrono::milliseconds kGlance = 2s; // a copied number
inline constexpr std::chrono::milliseconds kToast = 3s;
inline constexpr std::chrono::milliseconds kStandard = 4s; // the plain bar's usual time
inline constexpr std::chrono::milliseconds kLong = 5s;
inline constexpr std::chrono::milliseconds kLonger = 6s;
inline constexpr std::chrono::milliseconds kLongest = 7s;
// A result with figures to read (an import's counts): stays, with a close button, until the person closes it
// or a toast replaces it.
inline constexpr std::chrono::milliseconds kUntilClosed = 0s;
} // namespace MessageTime

// What a screen's message looks like and how it arrives. The default is the plain bar: along the bottom edge,
// no icon, the message in the main text colour, shown for the standard time behind any bar still showing.
struct MessageLook
{
    enum class Arrival { Queue, ReplaceAll }; // wait behind the bar showing, or remove every bar at once

    MessageBar::Placement placement = MessageBar::Placement::Attached;
    MessageBar::Icon icon = MessageBar::Icon::None;
    Arrival arrival = Arrival::Queue;
    std::chrono::milliseconds time = MessageTime::kStandard;
    QColor text;   // none: the main text colour
    QColor border; // none: the usual border
};

// The one way a screen shows a message bar (the toasts are two looks of it). Nothing is shown for a screen
// that is gone or an empty text. Answers the bar, which its window owns, or nullptr.
MessageBar *showMessage(QWidget *screen, const QString &text, const MessageLook &look = {});
