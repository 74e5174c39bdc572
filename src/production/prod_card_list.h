#pragma once

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

// The height of a part of the lazy cards as the cards built so far measured it (the fonts decide it), for
// the cards that still stand in; a first guess until one was built.
class ProdLearnedHeight
{
public:
    explicit constexpr ProdLearnedHeight(int guess) : m_height(guess) {}
    int get() const { return m_height; }
    // Measures the part (a widget or a layout) the first time only: a measure polishes the part and asks
    // every piece inside it, and the fonts that decide the height stay as they are.
    template <typename Part> void learnFrom(const Part *part)
    {
        if (m_known)
            return;
        m_height = part->sizeHint().height();
        m_known = true;
    }

private:
    int m_height;
    bool m_known = false;
};

// A card of a long list whose heavy parts are built only when it comes near the view. A plain widget (the
// cards paint their own outline): a frame asks the style about its border as soon as it is made, and under
// the application's style sheet every widget that asks keeps kilobytes of matched rules.
class ProdLazyCard : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    virtual bool bodyPending() const = 0;
    virtual void ensureBody() = 0;
    // A new card that stands in for this one with nothing built, to take its place once the view is far
    // from it; nullptr for a card that keeps what it built (the default). A card once shown keeps, besides
    // its parts, what the style learned about it: only a new card lets go of all of it.
    virtual ProdLazyCard *freshStandIn() const { return nullptr; }
    // While nothing of the card is built yet: its height at a width as far as it can be told without
    // building it (what stands in for it until it comes near the view); -1 once built.
    virtual int placeholderHeight(int width) const
    {
        Q_UNUSED(width);
        return -1;
    }

    // What the card shows, for reuse across rebuilds of the same data ("" : never reused).
    const QString &reuseKey() const { return m_reuseKey; }
    void setReuseKey(const QString &key) { m_reuseKey = key; }

protected:
    bool event(QEvent *event) override;

private:
    QString m_reuseKey;
};

// The scrolling list of the production overviews: it shows the cards it is given (or an empty hint), keeps
// its scroll position when they are replaced, and places the cards itself: only those in or near the view
// are built, shown and made its children, the rest only take their room. It owns every card it was given.
class ProdCardList : public QWidget
{
    Q_OBJECT

public:
    explicit ProdCardList(QWidget *parent = nullptr);
    ~ProdCardList() override;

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
    // Builds the cards in or near the view, places every card and shows only those near the view.
    void materializeVisible();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Makes the card a child of the list. Only cards near the view are: a child of the list takes the
    // styling of everything around it, a few kilobytes each, and a long list holds thousands of cards.
    void adopt(ProdLazyCard *card);
    int heightOf(ProdLazyCard *card, int width) const;
    // The top of each card and its height at a width, from the top margin down.
    void measure(int width, QList<int> *tops, QList<int> *heights) const;

    QScrollArea *m_scroll;
    QWidget *m_list;
    QWidget *m_hintHost = nullptr; // the empty hint, centred in the view
    QList<ProdLazyCard *> m_cards;
    QList<int> m_tops; // as last placed, to keep the card at the top of the view in place
    QList<int> m_heights;
    QHash<QString, ProdLazyCard *> m_kept; // hidden children of the list
    int m_leastWidth = 0; // the width the built cards need; past the view's, the list scrolls across
    bool m_placing = false;
    bool m_placeAgain = false;
};
