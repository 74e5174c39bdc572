#pragma once

#include <QLabel>
#include <QString>
#include <QTextDocument>
#include <QWidget>

// Markup that a server or a file could send: an image named by path and bold text. Shown literally it is
// harmless; read as markup it makes Qt open the path.
inline QString markupText()
{
    return QStringLiteral("<img src=\"/nonexistent/quilmo.png\"><b>Имя</b> & Co");
}

// True when a label under root shows exactly this text, and shows it as plain text.
inline bool showsLiterally(const QWidget *root, const QString &text)
{
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        if (label->text() == text && label->textFormat() == Qt::PlainText)
            return true;
    }
    return false;
}

// What a tooltip shows to the user: rich text rendered, anything else as it stands.
inline QString shownToolTip(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}
