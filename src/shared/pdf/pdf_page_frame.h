#pragma once

#include "shared/pdf/pdf_document.h"
#include "shared/pdf/pdf_kit.h"

#include <QString>

// The head of one page: logo, "Рассчитано в КВИЛМО-2", the time stamp and operator, the red rule, the title
// and the subtitle. Answers the y where the page's content starts: 72 without a subtitle, 86 with one.
qreal _header(PdfPage &page, QSizeF client, const Kit &kit, const QString &title, const QString &subtitle,
              const QString &operatorName);

// The foot of every page of a finished document: a rule, the footer text and "Стр. i из n". Called once,
// after the last page, before the document is saved.
void _footers(PdfDocument &document, const Kit &kit, const QString &footerText);
