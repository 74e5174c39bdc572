#pragma once

#include "core/ui/hub_page.h"

// The reference data in one page of tiles: the simple dictionaries, the project numbers, the HR dictionaries
// (with dicts) and the purchase price list (with prices). Sends no request.
class DictionariesScreen : public HubPage
{
    Q_OBJECT

public:
    DictionariesScreen(const QString &email, bool dicts, bool prices, QWidget *parent = nullptr);

    const QString email;
    const bool dicts;
    const bool prices;
};
