#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Writes a project folder as it arrives on a desktop: the table workbook and the drawing files (small valid
// DXF and PDF documents) under their relative paths. For the tests and the development server's demo
// folders.
struct ProjectFolderSpec
{
    QString tableName = QStringLiteral("Проект.xlsx"); // relative path
    std::optional<QByteArray> table;                   // no table file when absent
    QStringList dxfs;                                  // relative paths
    QStringList pdfs;
    QStringList others; // any other files (lock files, notes)
};

// False when a file cannot be written.
bool writeProjectFolder(const QString &path, const ProjectFolderSpec &spec);

// A closed rectangle of 100 × 50 mm.
QByteArray smallDxf();
