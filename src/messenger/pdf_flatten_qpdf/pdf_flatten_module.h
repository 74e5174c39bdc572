#pragma once

#include <QByteArray>

// qpdf and the libraries it brings are a module of their own, loaded at the first flattening instead of at
// every start of the program. Its one entry: true with the flattened document in `flat` when some page has
// annotations and the document could be read and written; false otherwise. Pure: safe on any thread.
namespace PdfFlattenModule {

using Entry = bool (*)(const QByteArray &bytes, QByteArray &flat);
inline constexpr const char *kFile = "libquilmo_pdf_flatten.so";
inline constexpr const char *kEntry = "quilmoFlattenPdf";

} // namespace PdfFlattenModule
