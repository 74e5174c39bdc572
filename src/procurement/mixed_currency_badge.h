#pragma once

class QWidget;

// The amber "РАЗНЫЕ ВАЛЮТЫ" that follows sums adding up tasks invoiced in different currencies.
QWidget *mixedCurrencyBadge(QWidget *parent = nullptr);
