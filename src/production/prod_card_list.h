#pragma once

#include <QFrame>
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
};

// The scrolling list of the production overviews: it shows the cards it is given (or an empty hint), keeps
// its scroll position when they are replaced, and has the cards near the view build their bodies.
class ProdCardList : public QWidget
{
    Q_OBJECT

public:
    explicit ProdCardList(QWidget *parent = nullptr);

    // Replaces the content with the cards; with none, the hint stands centred instead.
    void setCards(const QList<ProdLazyCard *> &cards, QWidget *emptyHint);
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
};
