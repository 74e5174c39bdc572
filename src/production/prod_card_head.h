#pragma once

#include <QStringList>

#include <functional>

class ClickFrame;
class QHBoxLayout;
class QWidget;
struct ProdProject;

// What the project cards of the production areas (assembly, report, launch) share around their own content.

// The heading that opens and closes a card: a tap frame whose row starts with the open or closed chevron
// (placed by chevronAlignment); the caller adds the rest of the row.
struct ProdCardHead
{
    ClickFrame *frame = nullptr;
    QHBoxLayout *row = nullptr;
};
ProdCardHead prodCardHead(std::function<void()> onToggle, bool expanded, Qt::Alignment chevronAlignment,
                          QWidget *parent);

// The card's rounded outline: accented while open.
void paintProdCard(QWidget *card, bool expanded);

// The ship date, the customer and the city of a project, those it has.
QStringList prodProjectDetails(const ProdProject &project);
