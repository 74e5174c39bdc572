#pragma once

#include <poppler-qt6.h>

#include <QByteArray>
#include <QStringList>

#include <memory>

// The text of every page of a PDF as poppler extracts it; empty for bytes it cannot read.
inline QStringList pdfPageTexts(const QByteArray &pdf)
{
    QStringList pages;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    if (!document)
        return pages;
    for (int i = 0; i < document->numPages(); ++i)
        pages << document->page(i)->text(QRectF());
    return pages;
}

// The names of the fonts a PDF embeds.
inline QStringList pdfEmbeddedFonts(const QByteArray &pdf)
{
    QStringList names;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    if (!document)
        return names;
    for (const Poppler::FontInfo &font : document->fonts()) {
        if (font.isEmbedded())
            names << font.name();
    }
    return names;
}
