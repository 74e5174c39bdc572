#pragma once

#include "core/net/api_json.h"

#include <QException>
#include <QList>
#include <QString>
#include <QStringList>

// What a project folder is read into: the table's items linked into a tree, and the drawings paired with
// them. Plain values: the reading worker builds them whole and hands them over.

// The import's failure meant for the user: its message is shown unchanged. It crosses the background
// worker as itself.
class ProjectImportException : public QException
{
public:
    explicit ProjectImportException(QString text) : message(std::move(text)) {}

    void raise() const override { throw *this; }
    ProjectImportException *clone() const override { return new ProjectImportException(*this); }

    QString message;
};

// Any other failure of the reading worker (a file gone before it was read, memory), with its text.
class ProjectImportUnexpected : public QException
{
public:
    explicit ProjectImportUnexpected(QString text) : message(std::move(text)) {}

    void raise() const override { throw *this; }
    ProjectImportUnexpected *clone() const override { return new ProjectImportUnexpected(*this); }

    QString message;
};

// One table row.
struct ProdParsedItem
{
    QString pp;
    QString kind; // "root", "node", "buy" or "part"
    QString name;
    QString designation;
    double qty = 0;
    QString unit;
    QString material;
    QString thickness;
    double mass = 0;
    double massSum = 0;
    QString priority;
    QStringList stages; // trimmed, upper-cased, in column order
    int colorRank = 0;
    int up = -1;       // the item it hangs under
    int parentIx = -1; // the node it belongs to
    QString blankArea;

    // A part whose route holds a cutting stage.
    bool isCut() const;
    Api::JsonBody toJson() const;
};

// One drawing file paired with an item.
struct ProdParsedDxf
{
    QString fileName; // base name, extension included
    QString designation;
    QString pp;
    QString path; // read at upload
};

struct ProdParsedProject
{
    QString name;
    QString num;
    QString subtype;
    QString zayavka;
    QString customer;
    QString sourcePath;
    QString tableFile;
    QList<ProdParsedItem> items;
    QList<ProdParsedDxf> dxfs;
    int dxfTotal = 0;
    int dxfUnmatched = 0;
    QList<ProdParsedDxf> pdfs;

    int nodeCount() const;
    int partCount() const;
    int buyCount() const;
    int cutCount() const;
    // Every stage used, the shop's own words first in their fixed order, then the rest sorted.
    QStringList stagesFound() const;
};

// The stage words that cut a part out of sheet.
bool prodIsCutStage(const QString &stage);
