#include "shared/docx/docx_text.h"

#include "support/zip_writer.h"

#include <cstdint>
#include <cstdlib>

// The first byte chooses the shape: the input as a whole .docx, or as the body XML packed into one. Whatever
// the bytes, the reader answers paragraphs or nothing, and never more than it may show.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data) + 1, static_cast<qsizetype>(size - 1));
    const QByteArray docx = data[0] & 1 ? zipArchive({{"word/document.xml", input, {}}}) : input;
    const auto read = Docx::readParagraphs(docx);
    if (!read)
        return 0;
    if (read->paragraphs.size() > Docx::kMaxParagraphs)
        std::abort();
    qsizetype characters = 0;
    for (const QString &paragraph : read->paragraphs)
        characters += paragraph.size();
    if (characters > Docx::kMaxCharacters)
        std::abort();
    return 0;
}
