#pragma once

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>

// The fonts and logo of one document build of the program's own PDFs (the cutting PDFs, the route sheet).
// Made anew for every document; the fonts stay registered while a copy of the kit lives.
struct Kit
{
    QFont titleFont;    // bold file, 15 pt
    QFont headFont;     // bold file, 11 pt
    QFont textFont;     // regular file, 9.5 pt
    QFont textBoldFont; // bold file, 9.5 pt
    QFont smallFont;    // regular file, 8 pt
    std::optional<QImage> logo;

    std::shared_ptr<void> registration; // releases the font files with the last copy
};

namespace PdfColors {
inline const QColor _ink{30, 34, 40};
inline const QColor _grey{110, 116, 124};
inline const QColor _red{227, 6, 19};
inline const QColor _line{205, 209, 214};
inline const QColor _zebra{244, 245, 247};
} // namespace PdfColors

// A document that cannot be built; its text is the Russian message alone.
class CutPdfException : public std::exception
{
public:
    explicit CutPdfException(QString message);

    QString message;

    QString toString() const { return message; }
    const char *what() const noexcept override;

private:
    QByteArray m_utf8;
};

// The bytes of the first path that can be read; none when no path gives any.
std::optional<QByteArray> _readFirst(const QStringList &paths);

// Loads the fonts of PdfFonts::current() and the logo. Runs on the worker that builds the document. Throws
// CutPdfException when no regular font can be read.
Kit _kit();

// "05.03.2026 09:07": the time stamp of the page headers and the copied summaries.
QString pdfStamp(const QDateTime &at);
