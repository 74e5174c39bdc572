#pragma once

#include "shared/dxf/dxf_outline.h"

#include <QtGlobal>

#include <optional>
#include <string_view>
#include <vector>

// A value without the white space around it: ASCII white space, and the NEL and no-break space that drawings
// saved in Latin-1 or Windows code pages carry around values.
std::string_view dxfTrimmed(std::string_view s);

// Turns each entity into its item of the outline as soon as its groups are complete, reading them as the
// entity's kind asks: the first group of a code (0 when unreadable, the default when absent), X and Y pairs,
// a spline's knots. An old-style polyline becomes one polyline with the vertices that follow it.
class DxfEntities
{
public:
    enum class Kind : quint8 {
        Line,
        Circle,
        Arc,
        LwPolyline,
        Polyline,
        Vertex,
        SeqEnd,
        Spline,
        Ellipse,
        Point,
        Solid,
        Trace,
        Insert,
        Other
    };
    static Kind kindOf(std::string_view type);

    explicit DxfEntities(DxfOutline &outline) : m_outline(outline) {}

    // A new entity, of the block being defined or of the drawing itself; the one before must be finished.
    void start(Kind kind, bool inBlock);
    // A group of the entity being gathered; dropped when there is none. The value must stay put until the
    // entity is finished.
    void add(int code, std::string_view value)
    {
        if (m_current)
            m_groups.push_back({code, value});
    }
    // The entity being gathered is complete (nothing when there is none).
    void finish();
    // The list of entities ends, and with it a polyline being joined.
    void endList();
    // Groups read while joining old-style polylines, since the last call: the read counts them as work.
    qint64 takeReads();

private:
    struct Group
    {
        int code;
        std::string_view value; // not trimmed
    };

    static double number(const Group &group);
    void addItem(DxfOutline::Shape shape, quint32 at, quint32 size, quint32 groups, quint8 reads,
                 quint8 flags = 0);
    double first(int code, double fallback = 0) const;
    std::string_view firstS() const;
    quint32 pairs(int xCode, int yCode);
    void addLwPolyline();
    void addSpline();
    void addInsert();

    DxfOutline &m_outline;
    std::optional<Kind> m_current;
    bool m_inBlock = false;
    std::vector<Group> m_groups;
    // An old-style polyline whose vertices are being joined
    bool m_joining = false;
    quint32 m_joinedAt = 0;
    quint32 m_joinedVertices = 0;
    quint32 m_joinedGroups = 0;
    bool m_joinedBulged = false;
    bool m_joinedClosed = false;
    qint64 m_reads = 0;
};
