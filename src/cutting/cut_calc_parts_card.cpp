/*
 * Shows the parts held by a NestIntake and writes the user's edits straight back into it. The
 * constructor counts parts per metal and builds one row for each; a row's handlers update the part
 * by index and the typed text by key, then emit edited. The card keeps only a pointer to the
 * intake, so the intake must outlive the rows, and its part list must keep its order while they
 * exist.
 */
#include "cutting/cut_calc_parts_card.h"

#include "core/ui/elided_label.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "cutting/nest_intake.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QLabel *unitLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    setTextColor(label, Theme::kTextSecondary);
    return label;
}

// Gives the first reason that applies: a read error hides missing contours, and those hide an
// unrecognised name. An empty result means the row gets no note label.
QString noteOf(const PartSpec &part)
{
    if (part.error)
        return *part.error;
    if (!part.geometry || part.geometry->isEmpty())
        return u"нет контуров"_s;
    if (!part.nameRecognised)
        return u"толщина/кол-во не распознаны"_s;
    return {};
}

} // namespace

QLineEdit *cutNumberField(const QString &text, int width, QWidget *parent)
{
    auto *field = new QLineEdit(text, parent);
    field->setFixedWidth(width);
    // The validator limits characters, not form: "1,2.3" can be typed, and it is left to _num to
    // turn it down.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9.,]*"_s), field));
    return field;
}

// " 1,5 " gives 1.5. "1,2.3" becomes "1.2.3", which does not parse, and an empty text does not
// either, so both give the fallback.
double _num(const QString &text, double fallback)
{
    QString normal = text.trimmed();
    normal.replace(u',', u'.');
    bool ok = false;
    const double value = normal.toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

CutCalcPartsCard::CutCalcPartsCard(NestIntake *intake, QWidget *parent)
    : CutCalcCard(u"Детали: "_s + QString::number(intake->_parts.size()), parent), m_intake(intake)
{
    // QHash has no stable order, so the labels are also listed as they first appear: parts of A,
    // B, A show as "A: 2   ·   B: 1".
    QStringList order;
    QHash<QString, int> counts;
    for (const PartSpec &part : std::as_const(intake->_parts)) {
        if (!counts.contains(part.metalLabel))
            order.append(part.metalLabel);
        ++counts[part.metalLabel];
    }
    QStringList metals;
    for (const QString &label : std::as_const(order))
        metals.append(label + u": "_s + QString::number(counts.value(label)));
    auto *byMetal = plainLabel(metals.join(u"   ·   "_s), this);
    byMetal->setObjectName(u"metalCounts"_s);
    setTextColor(byMetal, Theme::kTextSecondary);
    byMetal->setWordWrap(true);
    content()->addWidget(byMetal);
    m_unusable = new QLabel(this);
    m_unusable->setObjectName(u"unusable"_s);
    m_unusable->setWordWrap(true);
    setTextColor(m_unusable, Theme::kAccent);
    content()->addWidget(m_unusable);
    for (int i = 0; i < intake->_parts.size(); ++i)
        content()->addWidget(_partRow(i));
    // Needs m_unusable, created above, and sets its text and visibility for the first time.
    refreshCounts();
}

// Counts afresh from the intake on each call. The row handlers only emit edited, so whoever
// listens to that signal has to call this.
void CutCalcPartsCard::refreshCounts()
{
    const auto unusable = std::count_if(m_intake->_parts.cbegin(), m_intake->_parts.cend(),
                                        [](const PartSpec &part) { return !part.usable(); });
    m_unusable->setVisible(unusable > 0);
    m_unusable->setText(u"Не пойдут в расчёт: "_s + QString::number(unusable) +
                        u" (нет толщины или количества, пустой или битый чертёж). Толщину и количество можно "
                        u"вписать в строке."_s);
}

QWidget *CutCalcPartsCard::_partRow(int index)
{
    const PartSpec &part = m_intake->_parts[index];
    // A copy, because the handlers below capture it and run long after the reference to the part
    // has gone out of scope.
    const QString key = part.key;
    auto *row = new QWidget(this);
    row->setObjectName(u"partRow"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(10);

    auto *include = new QCheckBox(row);
    include->setChecked(part.include);
    layout->addWidget(include);

    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    auto *name = new ElidedLabel(part.shortName(), row);
    name->setObjectName(u"partName"_s);
    name->setTextFormat(Qt::PlainText);
    names->addWidget(name);
    if (const QString note = noteOf(part); !note.isEmpty()) {
        auto *noteLabel = plainLabel(note, row);
        noteLabel->setObjectName(u"partNote"_s);
        noteLabel->setFont(Theme::bodyFont(11));
        setTextColor(noteLabel, Theme::kAccent);
        names->addWidget(noteLabel);
    }
    // The stretch of 1 gives the names all spare width, which keeps the fixed-width metal and
    // number fields aligned from row to row.
    layout->addLayout(names, 1);

    auto *metal = new ElidedLabel(part.metalLabel, row);
    metal->setObjectName(u"partMetal"_s);
    metal->setTextFormat(Qt::PlainText);
    metal->setFixedWidth(150);
    // An elided label ignores its hint; the row must still keep the column's width for it.
    metal->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setTextColor(metal, part.metalKnown ? Theme::kTextSecondary : Theme::kAccent);
    layout->addWidget(metal);

    // The field starts from the stored text rather than the parsed number, so it shows what was
    // typed, comma included.
    QLineEdit *thickness = cutNumberField(m_intake->_thickCtrls.value(key), 80, row);
    thickness->setObjectName(u"thickness"_s);
    layout->addWidget(thickness);
    layout->addWidget(unitLabel(u"мм"_s, row));
    auto *quantity = new QLineEdit(m_intake->_qtyCtrls.value(key), row);
    quantity->setObjectName(u"quantity"_s);
    quantity->setFixedWidth(80);
    // Five digits: 99,999 pieces, as far as a file name can say too.
    quantity->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,5}"_s), quantity));
    layout->addWidget(quantity);
    layout->addWidget(unitLabel(u"шт."_s, row));

    // The signals are connected after the fields got their initial values, so building a row
    // neither emits edited nor writes to the intake.
    connect(include, &QCheckBox::toggled, this, [this, index](bool on) {
        m_intake->_parts[index].include = on;
        emit edited();
    });
    // Both forms are stored: the text for the field and the number for the calculation. An emptied
    // field sets the thickness to 0.
    connect(thickness, &QLineEdit::textChanged, this, [this, index, key](const QString &text) {
        m_intake->_thickCtrls[key] = text;
        m_intake->_parts[index].thickness = _num(text, 0);
        emit edited();
    });
    connect(quantity, &QLineEdit::textChanged, this, [this, index, key](const QString &text) {
        m_intake->_qtyCtrls[key] = text;
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        // An emptied field is no integer and counts as 0 pieces.
        m_intake->_parts[index].quantity = ok ? value : 0;
        emit edited();
    });
    return row;
}
