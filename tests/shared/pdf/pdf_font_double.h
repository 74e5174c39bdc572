#pragma once

#include "shared/pdf/pdf_fonts.h"

#include <QFile>
#include <QTemporaryDir>

// Font files of the test's own, under the names the program looks for: copies of DejaVu Sans (Cyrillic), the
// regular face under the regular names, the bold one under the bold names. A test removes those it wants
// gone.
struct PdfFontDouble
{
    QTemporaryDir dir;

    explicit PdfFontDouble(const QStringList &regularNames, const QStringList &boldNames = {})
    {
        PdfFontPaths paths;
        for (const QString &name : regularNames)
            paths.regular << place(name, QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        for (const QString &name : boldNames)
            paths.bold << place(name, QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
        PdfFonts::install(paths);
    }
    ~PdfFontDouble() { PdfFonts::install(std::nullopt); }

    QString place(const QString &name, const QString &source)
    {
        const QString path = dir.filePath(name);
        QFile::copy(source, path);
        return path;
    }
};
