#pragma once

#include "core/records/dict_records.h"
#include "procurement/supply_search.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// "Поиск по счетам": the fifteen filter fields of the payments grid. It lives as long as the screen, so
// what was typed stays while the panel is closed.
class SupplySearchPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHintsMaxHeight = 190;

    explicit SupplySearchPanel(QWidget *parent = nullptr);

    const SupplySearch::Filters &filters() const { return m_filters; }
    void setDicts(const SearchDicts &dicts);
    void setFound(int count);
    // The input of a filter key (tests type into it).
    QLineEdit *input(const QString &filterKey) const { return m_inputs.value(filterKey); }
    QStringList shownHints() const;
    void chooseHint(const QString &option);
    void reset();

Q_SIGNALS:
    void changed();
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *searchField(const SupplySearch::Field &field);
    QWidget *rangeField(const SupplySearch::Field &field);
    QLineEdit *miniInput(const QString &filterKey, const QString &placeholder, QWidget *parent);
    void edited(const QString &filterKey, const QString &text);
    void setHintsOpen(const QString &key);
    void refreshHints();
    void refreshFieldLooks();

    SupplySearch::Filters m_filters;
    SearchDicts m_dicts;
    QString m_hintsOpenFor;
    QHash<QString, QLineEdit *> m_inputs;
    QHash<QString, QToolButton *> m_toggles;
    QHash<QString, QListWidget *> m_hintLists;
    QLabel *m_found = nullptr;
    QPushButton *m_reset = nullptr;
};
