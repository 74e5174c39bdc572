/*
 * Prepares the fonts and logo of one document build. _kit() reads the first usable regular and
 * bold files, faceOf registers each with Qt, and fontOf makes the sized fonts from the resulting
 * faces. The registration travels in the Kit as a shared pointer, so a copy of the kit has to
 * outlive the document's save(): recorded text holds only QFont values, which do not keep the font
 * files registered.
 */
#include "shared/pdf/pdf_kit.h"

#include "core/platform/bounded_file_read.h"
#include "shared/pdf/pdf_fonts.h"

#include <QFontDatabase>
#include <QRawFont>

using namespace Qt::StringLiterals;

namespace {

// Far above any real font file, so that a wrong path cannot fill the memory.
constexpr qint64 kFontLimit = 64LL * 1024 * 1024;

// Owns the font ids and unregisters them on destruction. It is held through one shared pointer and
// not copied, since a copy would remove the same ids twice.
struct Registration
{
    QList<int> ids;
    ~Registration()
    {
        for (int id : ids)
            QFontDatabase::removeApplicationFont(id);
    }
};

const QString kNoFont =
    u"Не найден шрифт Arial в Windows — бланк без него напечатался бы без русских букв."_s;

struct Face
{
    QString family;
    QFont::Weight weight = QFont::Normal;
    QFont::Style style = QFont::StyleNormal;
};

Face faceOf(const QByteArray &bytes, Registration &registration)
{
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    // Opened to learn the file's real weight and style; the size of 10 plays no part in that.
    const QRawFont raw(bytes, 10);
    if (id < 0 || !raw.isValid())
        throw CutPdfException(kNoFont);
    registration.ids.append(id);
    return {QFontDatabase::applicationFontFamilies(id).value(0), QFont::Weight(raw.weight()), raw.style()};
}

// The face at its own weight: a regular file serving as bold is drawn regular, never emboldened.
QFont fontOf(const Face &face, qreal points)
{
    QFont font(face.family);
    font.setWeight(face.weight);
    font.setStyle(face.style);
    font.setPointSizeF(points);
    // Without this Qt would fill missing letters from other fonts on the machine.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

} // namespace

// m_utf8 is built from message, since text has already been moved from. This relies on message
// being declared before m_utf8. what() then returns a pointer that lasts as long as the exception.
CutPdfException::CutPdfException(QString text) : message(std::move(text)), m_utf8(message.toUtf8()) {}

const char *CutPdfException::what() const noexcept
{
    return m_utf8.constData();
}

std::optional<QByteArray> _readFirst(const QStringList &paths)
{
    for (const QString &path : paths) {
        BoundedFile file = readFileWithin(path, kFontLimit);
        // Any other status moves on to the next candidate.
        if (file.status == BoundedFile::Status::ok)
            return std::move(file.bytes);
    }
    return std::nullopt;
}

Kit _kit()
{
    const PdfFontPaths paths = PdfFonts::current();
    const std::optional<QByteArray> regular = _readFirst(paths.regular);
    if (!regular)
        throw CutPdfException(kNoFont);
    // A missing bold file is no failure: the title, head and bold text fonts then use the regular
    // face.
    const std::optional<QByteArray> boldBytes = _readFirst(paths.bold);
    auto registration = std::make_shared<Registration>();
    const Face normal = faceOf(*regular, *registration);
    const Face bold = boldBytes ? faceOf(*boldBytes, *registration) : normal;
    Kit kit;
    kit.titleFont = fontOf(bold, 15);
    kit.headFont = fontOf(bold, 11);
    kit.textFont = fontOf(normal, 9.5);
    kit.textBoldFont = fontOf(bold, 9.5);
    kit.smallFont = fontOf(normal, 8);
    QImage logo(u":/print/tarsu_logo.png"_s);
    // A logo that does not load leaves the field empty, and _header draws the page without it.
    if (!logo.isNull())
        kit.logo = std::move(logo);
    kit.registration = std::move(registration);
    return kit;
}

QString pdfStamp(const QDateTime &at)
{
    return at.toString(u"dd.MM.yyyy HH:mm"_s);
}
