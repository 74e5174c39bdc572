#pragma once

#include "core/records/prod_item.h"

#include <QList>

#include <initializer_list>
#include <iterator>

// Some items of a loaded list, in order, without copying them: the list is shared (a reference count) and
// only positions into it are kept. Blocks and groups are rebuilt on every search keystroke over thousands of
// items; copying each item's texts there was most of the keystroke's time.
class ProdItemView
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ProdItem;
        using difference_type = qsizetype;
        using pointer = const ProdItem *;
        using reference = const ProdItem &;

        const_iterator() = default;
        const_iterator(const ProdItemView *view, qsizetype at) : m_view(view), m_at(at) {}
        reference operator*() const { return m_view->at(m_at); }
        pointer operator->() const { return &m_view->at(m_at); }
        const_iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const const_iterator before = *this;
            ++m_at;
            return before;
        }
        bool operator==(const const_iterator &other) const { return m_at == other.m_at; }

    private:
        const ProdItemView *m_view = nullptr;
        qsizetype m_at = 0;
    };
    using iterator = const_iterator;

    ProdItemView() = default;
    // Every item of the list.
    ProdItemView(QList<ProdItem> items) : m_source(std::move(items)), m_whole(true) {}
    ProdItemView(std::initializer_list<ProdItem> items) : ProdItemView(QList<ProdItem>(items)) {}
    // The items at the positions, in their order.
    ProdItemView(QList<ProdItem> source, QList<qsizetype> positions)
        : m_source(std::move(source)), m_positions(std::move(positions))
    {}

    qsizetype size() const { return m_whole ? m_source.size() : m_positions.size(); }
    bool isEmpty() const { return size() == 0; }
    const ProdItem &at(qsizetype i) const { return m_source[m_whole ? i : m_positions[i]]; }
    const ProdItem &operator[](qsizetype i) const { return at(i); }
    const ProdItem &first() const { return at(0); }
    const ProdItem &last() const { return at(size() - 1); }

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // A copy of the items, for a card's table that keeps its own rows.
    QList<ProdItem> toList() const;

private:
    QList<ProdItem> m_source;
    QList<qsizetype> m_positions;
    bool m_whole = false;
};
