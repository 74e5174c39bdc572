/*
 * Reads thickness, quantity and metal out of a drawing's file name with regular expressions that
 * are each built once, on first use. The extension is cut off first, so its point and letters
 * cannot take part in a match. A name that tells nothing yields an empty or unknown record instead
 * of an error.
 */
#include "cutting/nest_file_names.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Unicode matching so that \s takes every Unicode blank; it would widen \d too, hence [0-9].
constexpr auto kUnicode = QRegularExpression::UseUnicodePropertiesOption;
constexpr auto kAnyCase =
    QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption;

// Takes Cyrillic and Latin letters alike: "с1,5к10" gives "1,5" and "10". The final lookahead
// refuses a further digit, point or comma, so a six-digit quantity is rejected and not cut to five
// digits.
const QRegularExpression &_anchored()
{
    static const QRegularExpression re(
        uR"(^[\s_\-\(\[]*[сСcCsS][\s_\-]*([0-9]{1,3}(?:[.,][0-9]{1,2})?)[\s_\-]*[кКkK][\s_\-]*([0-9]{1,5})(?![0-9.,]))"_s,
        kUnicode);
    return re;
}

// The token must follow a separator or the start, so a letter "с" inside a word does not open one.
const QRegularExpression &_anywhere()
{
    static const QRegularExpression re(
        uR"((?:^|[\s_\-\(\[])[сСcCsS][\s_\-]*([0-9]{1,3}(?:[.,][0-9]{1,2})?)[\s_\-]*[кКkK][\s_\-]*([0-9]{1,5})(?![0-9.,]))"_s,
        kUnicode);
    return re;
}

const QRegularExpression &_reChech()
{
    static const QRegularExpression re(u"чеч"_s, kAnyCase);
    return re;
}

// The lookahead keeps "ст35" from passing as "ст3", and the leading class does the same for
// "лист3".
const QRegularExpression &_reSt3()
{
    static const QRegularExpression re(
        uR"((?:^|[^a-zа-я0-9])(?:ст|ct|st)[\s_\-]*3(?:[\s_\-]*(?:пс|сп|кп|ps|sp))?(?![0-9]))"_s, kAnyCase);
    return re;
}

const QRegularExpression &_reAfterStage()
{
    static const QRegularExpression re(uR"((?:лазер|плазма|гдрбрзв|laser|plasma)[\s_\-]+(.+)$)"_s, kAnyCase);
    return re;
}

// A leading point is not an extension.
QString withoutExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

} // namespace

NameInfo parseFileName(const QString &name)
{
    const QString base = withoutExtension(name);
    QRegularExpressionMatch match = _anchored().match(base);
    if (!match.hasMatch())
        match = _anywhere().match(base);
    if (!match.hasMatch())
        return {};
    bool thicknessRead = false;
    bool quantityRead = false;
    const double thickness = match.captured(1).replace(u',', u'.').toDouble(&thicknessRead);
    const int quantity = match.captured(2).toInt(&quantityRead);
    if (!thicknessRead || !quantityRead || !(thickness > 0) || quantity <= 0)
        return {};
    return {thickness, quantity};
}

MaterialInfo detectMaterial(const QString &name)
{
    const QString base = withoutExtension(name);
    // The grade words are sought in this folded copy, so "чёч" is found by "чеч". The stage search
    // uses base, which keeps the label's own case.
    const QString compared = base.toLower().replace(u'ё', u'е');
    if (_reChech().match(compared).hasMatch())
        return MaterialInfo::st3Chech();
    if (_reSt3().match(compared).hasMatch())
        return MaterialInfo::st3();
    const QRegularExpressionMatch stage = _reAfterStage().match(base);
    if (!stage.hasMatch())
        return MaterialInfo::unknown();
    static const QRegularExpression underscores(u"_+"_s);
    // "лазер_09Г2С__лист" gives the label "09Г2С лист"; its lower-case form is the key, so names
    // that differ only in case share a group in nesting.
    const QString label = stage.captured(1).replace(underscores, u" "_s).trimmed();
    if (label.isEmpty())
        return MaterialInfo::unknown();
    return {label.toLower(), label, false};
}
