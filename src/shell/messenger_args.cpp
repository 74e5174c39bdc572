/*
 * Translates between the messenger window's e-mail and rights and its command-line arguments. Both
 * directions use the same prefixes, so what messengerArguments writes, parseMessengerArgs reads
 * back.
 */
#include "shell/messenger_args.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto kMessengerFlag = "--messenger";
constexpr auto kEmailPrefix = "--email=";
constexpr auto kDeletePrefix = "--del=";
constexpr auto kGroupsPrefix = "--groups=";

// The text after prefix in the first argument that begins with it ("" when there is none).
QString firstValue(const QStringList &arguments, const QString &prefix)
{
    for (const QString &argument : arguments) {
        if (argument.startsWith(prefix))
            return argument.mid(prefix.size());
    }
    return {};
}

QString flagText(bool value)
{
    return value ? u"1"_s : u"0"_s;
}

} // namespace

std::optional<MessengerArgs> parseMessengerArgs(const QStringList &arguments)
{
    if (!arguments.contains(QLatin1StringView(kMessengerFlag)))
        return std::nullopt;
    MessengerArgs args;
    args.email = firstValue(arguments, QLatin1StringView(kEmailPrefix)).trimmed();
    // An e-mail of blanks alone trims to nothing and is treated like a missing one, which keeps
    // the struct's promise that email is not empty.
    if (args.email.isEmpty())
        return std::nullopt;
    // Just the exact text "1" grants a right: "--del=true", "--del=" and a missing argument all
    // leave it false.
    args.mayDeleteMessages = firstValue(arguments, QLatin1StringView(kDeletePrefix)) == u"1";
    args.mayManageGroups = firstValue(arguments, QLatin1StringView(kGroupsPrefix)) == u"1";
    return args;
}

QStringList messengerArguments(const MessengerArgs &args)
{
    return {QLatin1StringView(kMessengerFlag), QLatin1StringView(kEmailPrefix) + args.email,
            QLatin1StringView(kDeletePrefix) + flagText(args.mayDeleteMessages),
            QLatin1StringView(kGroupsPrefix) + flagText(args.mayManageGroups)};
}
