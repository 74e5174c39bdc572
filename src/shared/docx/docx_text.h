#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

// The text of a Word document (.docx) as paragraphs: the runs of each paragraph joined, a tab as "\t", a
// line break as "\n", and each table row as one paragraph of its cells joined by tabs. Nothing for a file
// that is not a readable .docx (an old binary .doc among them) or that would unpack to far too much.
namespace Docx {

std::optional<QStringList> readParagraphs(const QByteArray &bytes);
// The same for the body part alone (word/document.xml); linear in its length.
std::optional<QStringList> paragraphsOfBody(const QByteArray &documentXml);

} // namespace Docx
