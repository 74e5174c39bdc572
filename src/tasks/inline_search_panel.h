#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class OptionFilterModel;
class QLabel;
class QLineEdit;
class QListView;

// The searchable list under an open inline picker of the new task form.
class InlineSearchPanel : public QWidget
{
    Q_OBJECT

public:
    InlineSearchPanel(const QStringList &items, std::function<void(const QString &)> onPick,
                      QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void filter(const QString &text);

    OptionFilterModel *m_model;
    QLineEdit *m_query;
    QListView *m_list;
    QLabel *m_empty;
    std::function<void(const QString &)> m_onPick;
};
