#pragma once

#include "core/ui/hub_page.h"

// The tiles beyond the simple dictionaries and project numbers that the user's rights open.
struct DictionariesTiles
{
    bool dicts = false;  // the HR dictionaries
    bool prices = false; // the purchase price list
};

// The reference data in one page of tiles: the simple dictionaries, the project numbers, the HR dictionaries
// (with dicts) and the purchase price list (with prices). Sends no request.
class DictionariesScreen : public HubPage
{
    Q_OBJECT

public:
    DictionariesScreen(const QString &email, DictionariesTiles tiles, QWidget *parent = nullptr);

    const QString email;
    const bool dicts;
    const bool prices;
};
