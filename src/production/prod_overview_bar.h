#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

// The tool line over the production overviews: the search field, "Развернуть всё", "Свернуть всё" and the
// counts at the right end.
class ProdOverviewBar : public QWidget
{
    Q_OBJECT

public:
    ProdOverviewBar(const QString &hint, std::function<void(const QString &)> onQuery,
                    std::function<void()> onExpandAll, std::function<void()> onCollapseAll,
                    QWidget *parent = nullptr);

    QLineEdit *search() const { return m_search; }
    void setCounts(const QString &text);
    QString counts() const;

private:
    QLineEdit *m_search;
    QLabel *m_counts;
};
