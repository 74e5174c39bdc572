#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

// The text of a Word document (.docx) as paragraphs: the runs of each paragraph joined, a tab as "\t", a
// line break as "\n", and each table row as one paragraph of its cells joined by tabs. Nothing for a file
// that is not a readable .docx (an old binary .doc among them) or that would unpack to far too much.
namespace Docx {

// What a view can show at once: reading stops at these, and the text says it was cut. A body part larger
// than kMaxBodyBytes is not read at all: it is cut before its first paragraph.
constexpr qsizetype kMaxParagraphs = 20'000;
constexpr qsizetype kMaxCharacters = 1'000'000;
constexpr qint64 kMaxBodyBytes = 64LL * 1024 * 1024;

struct Text
{
    QStringList paragraphs;
    bool cut = false; // the document goes on past what was read
};

std::optional<Text> readParagraphs(const QByteArray &bytes);
// The same for the body part alone (word/document.xml); linear in what it reads.
std::optional<Text> paragraphsOfBody(const QByteArray &documentXml);

} // namespace Docx
