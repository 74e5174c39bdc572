/*
 * Works out what the production screens show about an item from its route, and formats numbers,
 * dates and codes. prodStageArea() maps one stage word to an area key; prodFinishArea() and
 * prodWaitFrom() walk the route and ask it for each word. prodWaitLabels() takes the area from
 * prodWaitFrom() and its phrases from prodWaitWords(). Results are returned by value, and the word
 * tables are constant.
 */
#include "production/prod_stages.h"

#include "core/ui/theme.h"

#include <QHash>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Words in these lists must be trimmed and in capitals, the form norm() gives, because the lookups
// compare exactly.
const QStringList kCutWords{u"ЛАЗЕР"_s, u"ПЛАЗМА"_s, u"ГДРБРЗВ"_s, u"ГИБКА"_s};
const QStringList kWeldWords{u"СВАРКА"_s, u"ПИЛА"_s, u"СЛЕСОБР"_s};
const QStringList kMechWords{u"МЕХОБР"_s, u"ЗАКАЛКА"_s};
const QStringList kBuyWords{u"КУПИТЬ"_s, u"МЕТИЗЫ"_s,  u"ПОДШИП"_s,  u"ПНВМТКА"_s,
                            u"ШПОНКА"_s, u"РЕД+ДВГ"_s, u"ЭЛЕКТРК"_s, u"САНТЕХН"_s};

QString norm(const QString &word)
{
    return word.trimmed().toUpper();
}

QStringList normalised(const QStringList &words)
{
    QStringList out;
    out.reserve(words.size());
    for (const QString &word : words)
        out << norm(word);
    return out;
}

} // namespace

// The lists share no word, so the order of the checks does not affect the result. " сварка " is
// normalised to "СВАРКА" and gives "weld".
QString prodStageArea(const QString &stage)
{
    const QString word = norm(stage);
    if (word.isEmpty())
        return {};
    if (kCutWords.contains(word))
        return u"cut"_s;
    if (kWeldWords.contains(word))
        return u"weld"_s;
    if (kMechWords.contains(word))
        return u"mech"_s;
    if (word == u"СБОРКА"_s)
        return u"asm"_s;
    if (kBuyWords.contains(word))
        return u"buy"_s;
    return {};
}

QString prodAreaName(const QString &area)
{
    static const QHash<QString, QString> names = {
        {u"cut"_s, u"УТО"_s},    {u"mech"_s, u"МЕХОБРАБОТКА"_s}, {u"weld"_s, u"СВАРКА"_s},
        {u"asm"_s, u"СБОРКА"_s}, {u"buy"_s, u"СНАБЖЕНИЕ"_s},
    };
    return names.value(area);
}

namespace {

// Whether any piece of a route (stage words between ";", empty pieces included) passes the test. Indexing a
// load asks this of every item: the route is walked in place rather than split into copies.
template <typename Test> bool anyPiece(QStringView route, Test test)
{
    for (;;) {
        // A plain walk: the routes are short and QStringView::indexOf costs a call into the library.
        const auto cut = std::find(route.cbegin(), route.cend(), QChar(u';'));
        // Tested before the end is checked, so an empty route still gets one test with an empty
        // piece, and "А;" tests "А" and then "".
        if (test(QStringView(route.cbegin(), cut)))
            return true;
        if (cut == route.cend())
            return false;
        route = QStringView(cut + 1, route.cend());
    }
}

// A word is folded and compared only when its length can match (folding keeps the length) and it is not
// written exactly as the word, as routes mostly are.
bool sameWord(QStringView piece, QStringView word)
{
    return piece.size() == word.size() && (piece == word || piece.compare(word, Qt::CaseInsensitive) == 0);
}

// QStringView::trimmed, without its call for the usual piece that has nothing to trim.
QStringView trimmedPiece(QStringView piece)
{
    return !piece.isEmpty() && (piece.front().isSpace() || piece.back().isSpace()) ? piece.trimmed() : piece;
}

} // namespace

QString prodCutSubarea(const ProdItem &item)
{
    bool mech = false;
    // The walk notes machining on its way and stops at ГДРБРЗВ, which wins: "ЛАЗЕР;МЕХОБР" gives
    // "mech", "МЕХОБР;ГДРБРЗВ" gives "hydro".
    const bool hydro = anyPiece(item.stages, [&mech](QStringView piece) {
        piece = trimmedPiece(piece);
        mech = mech || sameWord(piece, u"МЕХОБР") || sameWord(piece, u"ЗАКАЛКА");
        return sameWord(piece, u"ГДРБРЗВ");
    });
    return hydro ? u"hydro"_s : mech ? u"mech"_s : u"obshiy"_s;
}

bool prodHasMech(const ProdItem &item)
{
    // The exact comparison makes this stricter than prodCutSubarea(): for "ЛАЗЕР; МЕХОБР", with a
    // space, this is false while that one gives "mech".
    return anyPiece(item.stages, [](QStringView piece) { return piece == u"МЕХОБР" || piece == u"ЗАКАЛКА"; });
}

bool prodHasQuench(const ProdItem &item)
{
    return normalised(item.stageList()).contains(u"ЗАКАЛКА"_s);
}

QString prodFinishArea(const ProdItem &item)
{
    const QStringList route = item.stageList();
    // Walked from the end, passing over words of no area: ЛАЗЕР, СВАРКА and then an unknown word
    // give "weld".
    for (auto it = route.crbegin(); it != route.crend(); ++it) {
        const QString area = prodStageArea(*it);
        if (!area.isEmpty())
            return area;
    }
    return item.kind == "buy"_L1 ? u"buy"_s : QString();
}

QString prodWaitFrom(const ProdItem &item, const QStringList &areaStages)
{
    const QStringList own = normalised(areaStages);
    const QStringList route = normalised(item.stageList());
    // Position of the first stage that belongs to the asking area, or -1 when the route has none.
    qsizetype n = -1;
    for (qsizetype i = 0; i < route.size(); ++i) {
        if (own.contains(route[i])) {
            n = i;
            break;
        }
    }
    // Covers both an area that is not in the route and one that starts it, with nothing before it
    // to wait for.
    if (n <= 0)
        return {};
    // Looks back for the nearest stage of a working area; bought and unknown words are passed
    // over. For ЛАЗЕР, КУПИТЬ, СВАРКА seen from СВАРКА, n is 2, КУПИТЬ is skipped and ЛАЗЕР gives
    // "cut".
    for (qsizetype i = n - 1; i >= 0; --i) {
        if (own.contains(route[i]))
            continue;
        const QString area = prodStageArea(route[i]);
        if (area == "cut"_L1 || area == "weld"_L1 || area == "mech"_L1 || area == "asm"_L1)
            return area;
    }
    return {};
}

// Whole phrases are kept because the preposition changes with the area. "buy" has no phrase, so it
// comes back empty.
ProdWaitWords prodWaitWords(const QString &area)
{
    if (area == "cut"_L1)
        return {u"с участка термической обработки"_s, u"С УТО"_s};
    if (area == "weld"_L1)
        return {u"со сварочного участка"_s, u"СО СВАРКИ"_s};
    if (area == "mech"_L1)
        return {u"с участка мехобработки"_s, u"С МЕХОБРАБОТКИ"_s};
    if (area == "asm"_L1)
        return {u"со сборочного участка"_s, u"СО СБОРКИ"_s};
    return {};
}

ProdWaitLabels prodWaitLabels(const ProdItem &item, const QStringList &areaStages)
{
    QString from = prodWaitFrom(item, areaStages);
    // The route decides first; blankArea is used only when the route gives no area.
    if (from.isEmpty())
        from = item.blankArea;
    if (!from.isEmpty()) {
        const ProdWaitWords words = prodWaitWords(from.trimmed());
        // An area without words, such as "buy", falls through to empty labels, so no waiting mark
        // is shown.
        if (!words.shortWords.isEmpty())
            return {u"Ждём заготовку "_s + words.longWords, u"ЖДЁМ ЗАГОТОВКУ "_s + words.shortWords};
    }
    return {};
}

ProdDelivery prodDelivered(const ProdItem &item)
{
    if (item.delivery == "kompl"_L1)
        return {Theme::kAmber, u"УТО сдало деталь на комплектацию. Как примут — приедет сюда"_s,
                u"НА КОМПЛЕКТАЦИИ"_s};
    if (item.delivery == "here"_L1) {
        const QStringList route = normalised(item.stageList());
        // Any stage outside the cutting words counts, even an unknown one. With no stages at all
        // this is false and the part is described as finished.
        const bool beyondCutting = std::any_of(
            route.cbegin(), route.cend(), [](const QString &stage) { return !kCutWords.contains(stage); });
        if (beyondCutting)
            return {Theme::kSuccess, u"Заготовка принята комплектацией и передана на участок"_s,
                    u"ЗАГОТОВКИ У НАС"_s};
        return {Theme::kSuccess, u"Деталь готова, принята комплектацией и лежит в пуле подузла"_s,
                u"ДЕТАЛИ У НАС"_s};
    }
    return {Theme::kSuccess, {}, {}};
}

ProdNumParts prodNumParts(const QString &projectNum)
{
    const QString text = projectNum.trimmed();
    const qsizetype dot = text.indexOf(u'.');
    // Only the first dot splits: "12.3.1" gives "12" and "3.1". Without a dot the whole text is
    // the machine and the node part is empty.
    if (dot < 0)
        return {text, {}};
    return {text.left(dot), text.mid(dot + 1)};
}

QString prodNodeCode(const ProdProject &project, const ProdItem &node, int index)
{
    QString code = node.nodeNum.trimmed();
    if (code.isEmpty())
        code = QString::number(index + 1);
    const QString num = project.num.trimmed();
    // A project without a number leaves the bare node code, with no leading dot.
    return num.isEmpty() ? code : num + u'.' + code;
}

QStringList prodMaterialsOf(const ProdItemView &items)
{
    QStringList materials;
    for (const ProdItem &item : items) {
        const QString material = item.material.trimmed();
        if (!material.isEmpty() && !materials.contains(material))
            materials << material;
    }
    // Uses the plain QString order, which does not depend on the locale.
    std::sort(materials.begin(), materials.end());
    return materials;
}

QString prodQty(double qty)
{
    // Infinity and NaN have no integer value, so they must not reach the cast below.
    if (!std::isfinite(qty))
        return QString::number(qty);
    // Larger whole numbers take the path below and lose their zeros there: 2500000 becomes
    // "2500000.000" and then "2500000".
    if (std::trunc(qty) == qty && std::abs(qty) < 1000000)
        return QString::number(static_cast<qint64>(qty));
    QString text = QString::number(qty, 'f', 3);
    // Zeros are cut only after a decimal point, otherwise 100 would shrink to 1. So 1.25 goes from
    // "1.250" to "1,25", and 0.0004 from "0.000" to "0".
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text.replace(u'.', u',');
}

QString prodDmy(const std::optional<QDateTime> &date)
{
    if (!date || !date->isValid())
        return u"—"_s;
    const QDate day = date->date();
    // Day and month are padded to two digits: day 5 of month 3 starts "05.03.".
    return u"%1.%2.%3"_s.arg(day.day(), 2, 10, QChar(u'0'))
        .arg(day.month(), 2, 10, QChar(u'0'))
        .arg(day.year());
}

QString prodDmyMs(qint64 ms)
{
    // Zero and negative values stand for no date.
    if (ms < 1)
        return u"—"_s;
    // The conversion uses the local time zone, so near midnight the day shown depends on the
    // machine's zone.
    return prodDmy(QDateTime::fromMSecsSinceEpoch(ms));
}

QString prodNodeTitle(const ProdItem &item)
{
    // Trimmed only for the test: a name that is not blank is returned as stored, outer spaces
    // included.
    return item.name.trimmed().isEmpty() ? u"название придёт из таблицы"_s : item.name;
}

QColor prodNodeStatusColor(const QString &status)
{
    return status.trimmed() == "work"_L1 ? Theme::kSuccess : Theme::kAccent;
}
