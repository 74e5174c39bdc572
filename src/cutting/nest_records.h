#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <utility>

// The records the cutting calculation passes between its reader, its screen and the nesting engine. Lengths
// are millimetres, areas square millimetres, angles whole degrees. Everything that crosses into a worker is a
// plain value copied whole.

// A point or vector of a drawing.
struct Vec2
{
    double x = 0;
    double y = 0;

    // Turned counter-clockwise about the origin; the quarter turns are exact.
    Vec2 rotatedDeg(int degrees) const;
    // "(x, y)" with two decimals and a point.
    QString toString() const;

    friend bool operator==(const Vec2 &, const Vec2 &) = default;
};

// The cutting contours of one drawing: one closed flag per contour, a closed contour ending on its first
// point.
struct DxfGeometry
{
    QList<QList<Vec2>> contours;
    QList<bool> closed;

    bool isEmpty() const { return contours.isEmpty(); }
    static const DxfGeometry &empty();
};

// The failure of the nesting DXF reader; its text form is the message alone.
class DxfParseException : public std::exception
{
public:
    explicit DxfParseException(QString message);

    QString message;

    QString toString() const { return message; }
    const char *what() const noexcept override;

private:
    QByteArray m_utf8;
};

// One drawing as the background reader returns it.
struct ParsedFile
{
    QString key;
    QString name;
    std::optional<DxfGeometry> geometry; // none when reading failed
    std::optional<QString> error;
    std::optional<double> thickness; // from the file name
    std::optional<int> quantity;     // from the file name
};

// What a file name tells: both or neither (a default-constructed NameInfo is the empty one).
struct NameInfo
{
    std::optional<double> thickness;
    std::optional<int> quantity;
};

// The metal of a part; only the known metals have standard sheets.
struct MaterialInfo
{
    QString key; // grouping key, lower case
    QString label;
    bool known = false;

    static const MaterialInfo &st3Chech();
    static const MaterialInfo &st3();
    static const MaterialInfo &unknown();
};

// One part as the screen lists and edits it; thickness, quantity and include change after creation.
struct PartSpec
{
    QString key;
    QString name;
    std::optional<DxfGeometry> geometry;
    std::optional<QString> error;
    bool nameRecognised = false;
    double thickness = 0; // 0: unknown
    int quantity = 1;
    bool include = true;
    QString metalKey;
    QString metalLabel;
    bool metalKnown = false;

    // The name without its last extension (a leading point is not one).
    QString shortName() const;
    bool usable() const;
};

// One part as the nesting engine receives it.
struct PartJob
{
    QString key;
    QString shortName;
    double thickness = 0;
    int quantity = 0;
    QList<QList<Vec2>> contours;
    QList<bool> closed;
    QString metalKey;
    QString metalLabel;
    bool metalKnown = false;

    // Only for usable parts: a PartSpec must have a geometry.
    static PartJob fromPart(const PartSpec &spec);
};

// A sheet, or a piece of a strip: width across (parts side by side), length along (the sheet fills up).
struct SheetFormat
{
    double width = 0;
    double length = 0;

    // A dimension without decimals when whole, else with one, written with a point.
    static QString _fmt(double v);

    friend bool operator==(const SheetFormat &, const SheetFormat &) = default;
};

// Which standard sheet a thickness gets.
struct SheetRules
{
    SheetFormat small{1250, 2500};
    SheetFormat large{1500, 3000};
    double threshold = 3;

    SheetFormat forThickness(double t) const;
};

struct NestingSettings
{
    double gap = 5;   // clearance setting between parts
    double edge = 10; // margin kept free along every sheet edge
    double step = 2;  // raster cell size
    double smallWidth = 1250;
    double smallLength = 2500;
    double largeWidth = 1500;
    double largeLength = 3000;
    double threshold = 3; // thickness above which the larger sheet is used

    SheetRules rules() const;
};

struct NestingInput
{
    QList<PartJob> parts; // in the order of the screen's part list
    NestingSettings settings;
};

// One piece on a layout: a point p of the part lies on the sheet at p.rotatedDeg(rotation) + (dx, dy), and
// the turned part spans x..x + width across and y..y + height along the sheet.
struct PlacedPart
{
    QString key;
    QString name;
    int rotation = 0; // 0 or 90
    double dx = 0;
    double dy = 0;
    double width = 0;
    double height = 0;
    double x = 0;
    double y = 0;
};

// One full sheet, or one piece cut off a strip.
struct SheetLayout
{
    double thickness = 0;
    SheetFormat format;
    QList<PlacedPart> placed; // in placing order
    double usedArea = 0;
    QString metalLabel;
    bool isSheet = true; // false for a piece of a strip

    // A fraction of the format's area; 0 for a format with a zero side.
    double utilization() const;
    // Part name → pieces of that name, in order of first placement.
    QList<std::pair<QString, int>> partCounts() const;
};

// The totals of one metal-and-thickness group.
struct ThicknessSummary
{
    double thickness = 0;
    SheetFormat format;
    int sheetCount = 0;
    int partCount = 0;
    double usedArea = 0;
    QString metalLabel;
    bool metalKnown = false;
    double cutLength = 0;
    qint64 pierces = 0;
};

struct NestingResult
{
    QList<SheetLayout> layouts; // group by group, within a group in opening order
    QList<ThicknessSummary> summaries;
    QStringList warnings;
    int placedTotal = 0;
};

// "4", "2,5": the thickness as the screen and the PDFs write it.
QString fmtThickness(double t);
// "1250 × 2500", "1500 × 432.5".
QString fmtSize(const SheetFormat &format);
