/*
 * Shows a labelled one-line input whose colours follow the focus of the inner edit and which can
 * drop non-digits as the user types. The edit holds the text, and the frame keeps no copy. Focus
 * changes reach the frame through an event filter on the edit and end in restyle, which rebuilds
 * the whole style sheet.
 */
#include "production/launch/prod_field.h"

#include "core/ui/theme.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ProdField::ProdField(const QString &label, Options options, QWidget *parent)
    : QFrame(parent), m_options(options)
{
    auto *column = new QVBoxLayout(this);
    const int inner = options.compact ? 11 : 14;
    // Integer halves: a compact field gets 11 / 2 = 5 px above and below, a normal one 7.
    column->setContentsMargins(12, inner / 2, 12, inner / 2);
    column->setSpacing(1);
    m_label = new QLabel(label, this);
    m_label->setObjectName(u"fieldLabel"_s);
    QFont labelFont = m_label->font();
    labelFont.setPixelSize(11);
    m_label->setFont(labelFont);
    column->addWidget(m_label);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(u"fieldEdit"_s);
    m_edit->setFrame(false);
    m_edit->setReadOnly(options.readOnly);
    QFont editFont = m_edit->font();
    editFont.setPixelSize(options.compact ? 12 : 13); // pixel sizes are whole: 12.5 and 13.5 px round down
    m_edit->setFont(editFont);
    if (options.digitsOnly) {
        m_edit->setInputMethodHints(Qt::ImhDigitsOnly);
        // textEdited fires for the user's edits but not for setText, so keepDigits can write back
        // without calling itself, and text set from code is not filtered.
        connect(m_edit, &QLineEdit::textEdited, this, &ProdField::keepDigits);
    }
    m_edit->installEventFilter(this);
    column->addWidget(m_edit);
    setFocusProxy(m_edit);
    restyle();
}

QString ProdField::text() const
{
    return m_edit->text();
}

void ProdField::setText(const QString &text)
{
    m_edit->setText(text);
}

bool ProdField::eventFilter(QObject *watched, QEvent *event)
{
    // Qt moves the focus before it sends these events, so hasFocus() in restyle already gives the
    // new state. The event is passed on, as the edit needs it too.
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        restyle();
    return QFrame::eventFilter(watched, event);
}

// Strips what is not a digit and keeps the caret behind the same digit it was behind.
void ProdField::keepDigits(const QString &typed)
{
    QString digits;
    digits.reserve(typed.size());
    int caret = 0;
    const int oldCaret = m_edit->cursorPosition();
    for (int i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        // An explicit range, because QChar::isDigit() would also let through the digits of other
        // scripts.
        if (c >= u'0' && c <= u'9') {
            digits.append(c);
            // Counts the kept digits before the old caret: "12a3" with the caret at 3 becomes
            // "123" with the caret at 2.
            if (i < oldCaret)
                ++caret;
        }
    }
    // setText moves the caret to the end and clears the undo history, so it is skipped when
    // nothing was dropped.
    if (digits == typed)
        return;
    m_edit->setText(digits);
    m_edit->setCursorPosition(caret);
}

void ProdField::restyle()
{
    const bool focused = m_edit->hasFocus();
    const QColor fill = m_options.readOnly ? Theme::kSurface : Theme::kBackground;
    const QColor accent = focused ? Theme::kAccent : Theme::kBorder;
    // The selectors depend on the class name and on the object names given in the constructor;
    // renaming one without the other loses its style silently.
    setStyleSheet(u"ProdField{background:%1;border:1px solid %2;border-radius:8px;}"
                  "#fieldLabel{color:%3;background:transparent;}"
                  "#fieldEdit{color:%4;background:transparent;border:none;}"_s.arg(
                      Theme::css(fill), Theme::css(accent),
                      Theme::css(focused ? Theme::kAccent : Theme::kTextSecondary),
                      Theme::css(Theme::kText)));
}
