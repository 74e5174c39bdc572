#pragma once

#include "core/ui/painted_rows.h"

#include <QHash>
#include <QString>

struct AppUser;

// The switches of the rights panel painted as one widget: the login row, then every right of the catalogue
// with its headings, notes and dividers, and the closing line. Section and single rights are framed boxes
// with a folder icon; sub-rights stand indented under their section behind a thin line, with a small arrow
// and a smaller switch. A panel holds fifty rows, which as widgets cost more to build than the rest of the
// screen. Switches are clicked, or reached with Tab and the arrows and switched with Space, as buttons would
// be.
class RightsList : public PaintedRows
{
    Q_OBJECT

public:
    // The key of the login row's switch.
    static const QString kLoginKey;

    explicit RightsList(QWidget *parent);

    // Shows the user's values; the rights can be switched only while login is allowed, and nothing while
    // the user is locked.
    void showUser(const AppUser &user, bool locked);

    // A widget shown right under a row while it is not hidden, indented like the sub-rights; the list makes
    // room for it and places it.
    void placeUnder(const QString &key, QWidget *widget);

    // What a switch shows, for the keys of the catalogue's rows and the login key.
    QStringList keys() const;

    struct TestSeam; // defined by the tests alone

signals:
    void switched(const QString &key, bool value);
    // The focused switch moved; the area is in the list's coordinates.
    void focusMoved(const QRect &area);

protected:
    int rowCount() const override;
    qreal rowHeight(int row, qreal width) const override;
    void layoutRow(int row, const QRectF &rect, QPainter *painter, QList<Zone> *zones) const override;

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // The centre of a switch, where a click switches it; (-1, -1) for an unknown key.
    QPoint switchPoint(const QString &key) const;

    struct TextHeights
    {
        int title = 0;
        int hint = 0;
    };
    struct Switch
    {
        QString key;
        QString title;
        QString hint;
        bool sub = false;
        bool on = false;
        bool enabled = false;
        QString note; // shown in place of the hint when not empty
        int item = 0; // the row of the list that holds it
    };
    struct Item
    {
        enum class Kind { Box, SubBlock, Heading, SmallHeading, Note, Divider, Under, Closing };
        Kind kind;
        int gap = 0;   // the space above it
        int first = 0; // Box and SubBlock: the first of their switches
        int count = 0; // SubBlock: how many
        QString text;  // headings and the note
    };

    void addItem(Item::Kind kind, int &pending, const QString &text = {});
    int addSwitch(const QString &key, const QString &title, const QString &hint, bool sub);
    int textHeight(const QFont &font, int width, const QString &text, int flags) const;
    // The heights of the title and the shown hint at a width of the texts.
    TextHeights textHeights(const Switch &row, int textWidth) const;
    int switchHeight(const Switch &row, int width) const;
    int contentHeight(const Item &item, int width) const;
    void paintSwitchRow(QPainter *painter, const Switch &row, const QRect &rect, QList<Zone> *zones) const;
    int itemTop(int row) const;
    void relayout();
    void placeWidget();
    int nextEnabled(int from, int step) const;
    void setFocused(int index);

    QList<Switch> m_switches;
    QHash<QString, int> m_index;
    QList<Item> m_items;
    QWidget *m_under = nullptr;
    int m_underItem = -1;
    int m_focused = -1;
    bool m_spaceDown = false;
};
