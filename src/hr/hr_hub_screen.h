#pragma once

#include <QList>
#include <QWidget>

class HrTile;

// The HR section "Кадры": one tile per HR screen the session's rights allow.
class HrHubScreen : public QWidget
{
    Q_OBJECT

public:
    // The hub reads every right from the session afresh whenever it is shown.
    explicit HrHubScreen(const QString &email, QWidget *parent = nullptr);

    QList<HrTile *> tiles() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();

    QString m_email;
    QWidget *m_wrap = nullptr;
};
