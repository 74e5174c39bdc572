#pragma once

#include <QFrame>
#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

// A card of a long list whose heavy body is built only when it comes near the view.
class ProdLazyCard : public QFrame
{
    Q_OBJECT

public:
    using QFrame::QFrame;
    virtual bool bodyPending() const = 0;
    virtual void ensureBody() = 0;

    // What the card shows, for reuse across rebuilds of the same data ("" : never reused).
    const QString &reuseKey() const { return m_reuseKey; }
    void setReuseKey(const QString &key) { m_reuseKey = key; }

private:
    QString m_reuseKey;
};

// The scrolling list of the production overviews: it shows the cards it is given (or an empty hint), keeps
// its scroll position when they are replaced, and has the cards near the view build their bodies.
class ProdCardList : public QWidget
{
    Q_OBJECT

public:
    explicit ProdCardList(QWidget *parent = nullptr);

    // Replaces the content with the cards; with none, the hint stands centred instead. Cards dropped from the
    // list that carry a reuse key are kept aside, hidden, until the data changes.
    void setCards(const QList<ProdLazyCard *> &cards, QWidget *emptyHint);
    // A card shown or kept aside under the key, to be passed to setCards again; nullptr if none. A search
    // keystroke then shows and hides built cards instead of building every card again.
    ProdLazyCard *reusable(const QString &key) const;
    // The data the cards show changed: the cards kept aside go.
    void dropKept();
    const QList<ProdLazyCard *> &cards() const { return m_cards; }
    QScrollArea *scroll() const { return m_scroll; }
    // Builds the bodies of the cards in or near the view.
    void materializeVisible();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QScrollArea *m_scroll;
    QWidget *m_list;
    QVBoxLayout *m_layout;
    QList<ProdLazyCard *> m_cards;
    QHash<QString, ProdLazyCard *> m_kept; // hidden children of the list
};
