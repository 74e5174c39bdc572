/*
 * Records the fixed head and foot around a page's content. _header returns where the content may
 * begin, and _footers adds the foot to pages that are already filled, once their number is known.
 * Content has to end above the rule, 16 points from the bottom, because nothing here checks for
 * overlap.
 */
#include "shared/pdf/pdf_page_frame.h"

using namespace Qt::StringLiterals;
using namespace PdfColors;

qreal _header(PdfPage &page, QSizeF client, const Kit &kit, const QString &title, const QString &subtitle,
              const QString &operatorName)
{
    const qreal w = client.width();
    // The logo is stretched to this box, so a picture that is not 4 : 1 comes out distorted.
    if (kit.logo)
        page.image(QRectF(0, 0, 136, 34), *kit.logo);
    page.text(QRectF(w - 300, 2, 300, 14), u"Рассчитано в КВИЛМО-2"_s, kit.headFont, _ink, Qt::AlignRight);
    QString stamp = pdfStamp(QDateTime::currentDateTime());
    if (!operatorName.isEmpty())
        stamp += u"  ·  "_s + operatorName;
    page.text(QRectF(w - 300, 18, 300, 12), stamp, kit.smallFont, _grey, Qt::AlignRight);
    page.line(QPointF(0, 40), QPointF(w, 40), _red, 1.6);
    page.text(QRectF(0, 46, w, 20), title, kit.titleFont, _ink);
    // The title's box ends at 66, so content starts 6 points below it. A subtitle fills 66 to 78
    // and moves the start to 86.
    if (subtitle.isEmpty())
        return 72;
    page.text(QRectF(0, 66, w, 12), subtitle, kit.smallFont, _grey);
    return 86;
}

void _footers(PdfDocument &document, const Kit &kit, const QString &footerText)
{
    const int n = document.pageCount();
    for (int i = 0; i < n; ++i) {
        PdfPage &page = document.page(i);
        const qreal w = page.clientSize().width();
        const qreal h = page.clientSize().height();
        page.line(QPointF(0, h - 16), QPointF(w, h - 16), _line, 0.6);
        // The last 90 points of the width are kept for the page number, and a longer footer text
        // is clipped there.
        page.text(QRectF(0, h - 13, w - 90, 12), footerText, kit.smallFont, _grey);
        page.text(QRectF(w - 90, h - 13, 90, 12), u"Стр. %1 из %2"_s.arg(i + 1).arg(n), kit.smallFont, _grey,
                  Qt::AlignRight);
    }
}
