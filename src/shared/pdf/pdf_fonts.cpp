/*
 * Decides which font files a document build tries: an installed set if there is one, otherwise the
 * machine's own. current() and install() share a single optional, which both reach under the same
 * mutex.
 */
#include "shared/pdf/pdf_fonts.h"

#include <QMutex>
#include <QMutexLocker>

using namespace Qt::StringLiterals;

PdfFontPaths windowsFontPaths(const QString &windir)
{
    const QString folder = (windir.isEmpty() ? u"C:\\Windows"_s : windir) + u"\\Fonts\\"_s;
    return {{folder + u"arial.ttf"_s, folder + u"segoeui.ttf"_s, folder + u"tahoma.ttf"_s},
            {folder + u"arialbd.ttf"_s, folder + u"segoeuib.ttf"_s, folder + u"tahomabd.ttf"_s}};
}

namespace {

// The documents are built on workers while a test may swap the paths on the main thread.
QMutex &guard()
{
    // A function-local static is initialised once even when several threads arrive together.
    static QMutex mutex;
    return mutex;
}

// Call only with guard() held; the reference gives no protection of its own.
std::optional<PdfFontPaths> &installed()
{
    static std::optional<PdfFontPaths> paths;
    return paths;
}

PdfFontPaths machinePaths()
{
#ifdef Q_OS_WIN
    return windowsFontPaths(qEnvironmentVariable("WINDIR"));
#else
    const QString liberation = u"/usr/share/fonts/truetype/liberation2/"_s;
    const QString dejavu = u"/usr/share/fonts/truetype/dejavu/"_s;
    return {{liberation + u"LiberationSans-Regular.ttf"_s, dejavu + u"DejaVuSans.ttf"_s},
            {liberation + u"LiberationSans-Bold.ttf"_s, dejavu + u"DejaVuSans-Bold.ttf"_s}};
#endif
}

} // namespace

namespace PdfFonts {

PdfFontPaths current()
{
    // The paths are copied out under the lock, so a later install() does not disturb a build that
    // already has its own.
    QMutexLocker lock(&guard());
    return installed() ? *installed() : machinePaths();
}

void install(std::optional<PdfFontPaths> paths)
{
    QMutexLocker lock(&guard());
    installed() = std::move(paths);
}

} // namespace PdfFonts
