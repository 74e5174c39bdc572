#include "shared/dxf/dxf_parse.h"

#include "shared/dxf/dxf_entities.h"
#include "shared/dxf/dxf_limits.h"
#include "shared/dxf/dxf_points.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kBinaryProbe = 22;
constexpr std::string_view kBinaryMagic = "AutoCAD Binary DXF";
// Groups visited while drawing, all entities and insertions together. A drawing reads each group a few times;
// a block whose entities carry thousands of groups, inserted a million times, would read billions.
constexpr qint64 kBaseVisits = 50'000'000;
constexpr qint64 kVisitsPerGroup = 32;
// How often, in groups, a long read asks whether it is still wanted.
constexpr qint64 kAskEvery = 1 << 16;
// Distinct kinds of left-out entities the drawing lists; a file may invent any number of them.
constexpr qsizetype kMaxSkippedKinds = 50;

std::optional<int> readCode(std::string_view s)
{
    // Nearly every code line is a few digits, perhaps with the carriage return of a CR LF line: read at once.
    std::size_t size = s.size();
    if (size > 0 && s[size - 1] == '\r')
        --size;
    if (size > 0 && size <= 4) {
        int code = 0;
        std::size_t i = 0;
        for (; i < size && static_cast<unsigned>(s[i] - '0') < 10; ++i)
            code = code * 10 + (s[i] - '0');
        if (i == size)
            return code;
    }
    return DxfLimits::readGroupCode(dxfTrimmed(s));
}

QString skipName(std::string_view type)
{
    if (type == "DIMENSION")
        return u"размеры"_s;
    if (type == "HATCH")
        return u"штриховки"_s;
    if (type == "TEXT" || type == "MTEXT")
        return u"надписи"_s;
    if (type == "LEADER" || type == "MULTILEADER")
        return u"выноски"_s;
    if (type == "ATTDEF" || type == "ATTRIB")
        return u"атрибуты"_s;
    if (type == "VIEWPORT")
        return u"видовые экраны"_s;
    return QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size())).toLower();
}

// Values with carriage returns inside, copied without them; they stay put while the read goes on.
class MendedValues
{
public:
    std::string_view add(std::string_view raw)
    {
        if (m_chunks.empty() || m_size - m_used < raw.size()) {
            m_size = std::max(raw.size(), kChunk);
            m_chunks.push_back(std::make_unique<char[]>(m_size));
            m_used = 0;
        }
        char *const begin = m_chunks.back().get() + m_used;
        char *out = begin;
        for (const char c : raw) {
            if (c != '\r')
                *out++ = c;
        }
        m_used += static_cast<std::size_t>(out - begin);
        return {begin, static_cast<std::size_t>(out - begin)};
    }

private:
    static constexpr std::size_t kChunk = 1 << 16;
    std::vector<std::unique_ptr<char[]>> m_chunks;
    std::size_t m_size = 0;
    std::size_t m_used = 0;
};

using Kind = DxfEntities::Kind;

// Reads the groups once, front to back: each entity is turned into its compact item as soon as its groups
// are complete, so neither the groups nor the points of the whole drawing are ever held.
class Reader : private DxfOutline::Sink
{
public:
    Reader(const QByteArray &bytes, const DxfAbandoned &abandoned) : m_bytes(bytes), m_abandoned(abandoned) {}

    DxfDrawing read();

private:
    enum class Section : quint8 { None, Naming, Entities, Blocks, Other };

    void splitGroups();
    void group(int code, std::string_view value);
    void entitiesGroup(int code, std::string_view value);
    void blocksGroup(int code, std::string_view value);
    void endSection();
    void countSkipped(std::string_view type);

    // Walking: the drawing's limits and box
    void inserted() override;
    void charge(qint64 groupReads) override;
    void room(qsizetype count) override;
    void poly(std::span<const QPointF> points, bool closed) override;
    bool skip(const DxfOutline::Bounds &placed, qsizetype count) override;
    void askAbandoned() const;

    const QByteArray &m_bytes;
    const DxfAbandoned &m_abandoned;
    MendedValues m_mended;
    qint64 m_groupCount = 0;
    Section m_section = Section::None;
    // Blocks
    bool m_inBlock = false;   // between BLOCK and ENDBLK
    bool m_blockHead = false; // among the groups of BLOCK itself
    bool m_named = false;     // its first code-2 group was met
    std::string m_blockName;

    DxfDrawing m_drawing;
    QHash<QString, qsizetype> m_skippedAt; // label → its place in m_drawing.skipped
    DxfEntities m_entities{m_drawing.outline};
    // Work done reading groups again: as the old-style polylines are joined (those of a block only once it is
    // kept) and while walking
    qint64 m_visits = 0;
    qint64 m_visitBudget = kBaseVisits;
    qint64 m_nextAsk = kAskEvery;
    qsizetype m_expanded = 0; // entities emitted by block insertion
    qsizetype m_points = 0;
    struct Box
    {
        double minX = std::numeric_limits<double>::infinity();
        double minY = std::numeric_limits<double>::infinity();
        double maxX = -std::numeric_limits<double>::infinity();
        double maxY = -std::numeric_limits<double>::infinity();
    } m_box;
};

void Reader::splitGroups()
{
    const char *const data = m_bytes.constData();
    const auto size = static_cast<quint32>(m_bytes.size());
    // Lines are cut at line feeds only; carriage returns are dropped from values wherever they stand.
    auto lineAt = [&](quint32 start) {
        const void *feed = std::memchr(data + start, '\n', size - start);
        const quint32 end = feed ? static_cast<quint32>(static_cast<const char *>(feed) - data) : size;
        return end;
    };
    quint32 start = 0;
    quint32 end = lineAt(start);
    while (end < size) { // a line follows the cursor line
        if (m_groupCount % kAskEvery == 0)
            askAbandoned();
        const quint32 valueStart = end + 1;
        const quint32 valueEnd = lineAt(valueStart);
        const auto code = readCode({data + start, end - start});
        if (!code) {
            start = valueStart;
            end = valueEnd;
            continue;
        }
        quint32 valueSize = valueEnd - valueStart;
        // A line ending in CR LF only needs its last byte left out; any other carriage return is cut out.
        if (valueSize > 0 && data[valueEnd - 1] == '\r')
            --valueSize;
        std::string_view value(data + valueStart, valueSize);
        if (valueSize > 0 && std::memchr(value.data(), '\r', valueSize))
            value = m_mended.add(value);
        ++m_groupCount;
        group(*code, value);
        if (valueEnd >= size)
            break;
        start = valueEnd + 1;
        end = lineAt(start);
    }
    endSection();
}

// Sections: a code-0 SECTION, its name in the next group when that has code 2, up to a code-0 ENDSEC. Only
// ENTITIES and BLOCKS are read; any group outside a section is passed over.
void Reader::group(int code, std::string_view value)
{
    switch (m_section) {
    case Section::None:
        if (code == 0 && dxfTrimmed(value) == "SECTION")
            m_section = Section::Naming;
        return;
    case Section::Naming:
        if (code == 2) {
            const std::string_view name = dxfTrimmed(value);
            m_section = name == "ENTITIES" ? Section::Entities
                        : name == "BLOCKS" ? Section::Blocks
                                           : Section::Other;
            return;
        }
        m_section = Section::Other; // unnamed: this group is already the section's
        break;
    default:
        break;
    }
    if (code == 0 && dxfTrimmed(value) == "ENDSEC") {
        endSection();
        return;
    }
    if (m_section == Section::Entities)
        entitiesGroup(code, value);
    else if (m_section == Section::Blocks)
        blocksGroup(code, value);
}

void Reader::endSection()
{
    m_entities.finish();
    m_entities.endList();
    // The reads of a block's polylines count only once the block is kept.
    const qint64 reads = m_entities.takeReads();
    if (m_section == Section::Entities)
        m_visits += reads;
    if (m_inBlock)
        m_drawing.outline.dropBlock();
    m_inBlock = false;
    m_blockHead = false;
    m_section = Section::None;
}

// In ENTITIES every entity of a kind not drawn is counted and its groups are dropped; it does not break an
// old-style polyline's run of vertices.
void Reader::entitiesGroup(int code, std::string_view value)
{
    if (code != 0) {
        m_entities.add(code, value);
        return;
    }
    m_entities.finish();
    const std::string_view type = dxfTrimmed(value);
    if (type == "ENDBLK")
        return;
    const Kind kind = DxfEntities::kindOf(type);
    if (kind == Kind::Other)
        countSkipped(type);
    else
        m_entities.start(kind, false);
}

// In BLOCKS only the entities between a named BLOCK and its ENDBLK are kept, whatever their kind; nothing is
// counted as left out.
void Reader::blocksGroup(int code, std::string_view value)
{
    if (code != 0) {
        if (m_blockHead) {
            if (code == 2 && !m_named) {
                m_blockName = dxfTrimmed(value);
                m_named = true;
            }
        } else {
            m_entities.add(code, value);
        }
        return;
    }
    m_entities.finish();
    m_blockHead = false;
    const std::string_view type = dxfTrimmed(value);
    if (type == "BLOCK") {
        m_entities.endList();
        m_entities.takeReads();
        if (m_inBlock)
            m_drawing.outline.dropBlock();
        m_drawing.outline.beginBlock();
        m_inBlock = true;
        m_blockHead = true;
        m_named = false;
        m_blockName.clear();
    } else if (type == "ENDBLK") {
        m_entities.endList();
        const qint64 reads = m_entities.takeReads();
        if (m_inBlock && !m_blockName.empty()) {
            m_drawing.outline.defineBlock(m_drawing.outline.blockOf(m_blockName));
            m_visits += reads;
        } else if (m_inBlock) {
            m_drawing.outline.dropBlock();
        }
        m_inBlock = false;
    } else if (m_inBlock) {
        m_entities.start(DxfEntities::kindOf(type), true);
    }
}

void Reader::countSkipped(std::string_view type)
{
    const QString label = skipName(type);
    if (const auto at = m_skippedAt.constFind(label); at != m_skippedAt.cend()) {
        ++m_drawing.skipped[*at].second;
        return;
    }
    if (m_drawing.skipped.size() >= kMaxSkippedKinds)
        return;
    m_skippedAt.insert(label, m_drawing.skipped.size());
    m_drawing.skipped.append({label, 1});
}

void Reader::askAbandoned() const
{
    if (m_abandoned && m_abandoned())
        throw DxfReadError(DxfLimits::kAbandoned);
}

void Reader::inserted()
{
    if (++m_expanded > DxfLimits::kMaxInserted)
        throw DxfReadError(DxfLimits::tooManyInserts());
}

void Reader::charge(qint64 groupReads)
{
    m_visits += groupReads;
    if (m_visits > m_visitBudget)
        throw DxfReadError(DxfLimits::kTooMuchWork);
    if (m_visits >= m_nextAsk) {
        m_nextAsk = m_visits + kAskEvery;
        askAbandoned();
    }
}

void Reader::room(qsizetype count)
{
    DxfPoints::ensureRoom(m_points, count);
}

// The box grows with each kept polyline, in drawing order.
void Reader::poly(std::span<const QPointF> points, bool)
{
    for (const QPointF &p : points) {
        m_box.minX = std::min(m_box.minX, p.x());
        m_box.maxX = std::max(m_box.maxX, p.x());
        m_box.minY = std::min(m_box.minY, p.y());
        m_box.maxY = std::max(m_box.maxY, p.y());
    }
    m_points += static_cast<qsizetype>(points.size());
    ++m_drawing.polyCount;
}

// Points strictly inside the box so far change nothing but the count.
bool Reader::skip(const DxfOutline::Bounds &placed, qsizetype count)
{
    if (!(placed.minX > m_box.minX && placed.maxX < m_box.maxX && placed.minY > m_box.minY &&
          placed.maxY < m_box.maxY))
        return false;
    m_points += count;
    ++m_drawing.polyCount;
    return true;
}

DxfDrawing Reader::read()
{
    if (m_bytes.size() > std::numeric_limits<quint32>::max())
        throw DxfReadError("Файл чертежа больше 4 ГБ.");
    m_drawing.outline.reserveFor(m_bytes.size());
    splitGroups();
    m_visitBudget = kBaseVisits + kVisitsPerGroup * m_groupCount;
    // Blocks are known only now, so inserts also find blocks defined after the entities.
    m_drawing.outline.walk(*this);
    if (m_drawing.polyCount > 0) {
        m_drawing.minX = m_box.minX;
        m_drawing.minY = m_box.minY;
        m_drawing.maxX = m_box.maxX;
        m_drawing.maxY = m_box.maxY;
    }
    return std::move(m_drawing);
}

} // namespace

const char *DxfBinaryException::what() const noexcept
{
    return "binary DXF";
}

DxfDrawing parseDxf(const QByteArray &bytes, const DxfAbandoned &abandoned)
{
    if (bytes.size() > kBinaryProbe &&
        std::string_view(bytes.constData(), kBinaryProbe).starts_with(kBinaryMagic))
        throw DxfBinaryException();
    return Reader(bytes, abandoned).read();
}
