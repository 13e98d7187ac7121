#pragma once
// The menu commands the controller opens views for, by the menus' own ids:
// a view bound to one is found again by it, and the workspace file keeps it.

enum EViewCommand : int {
  kQuotesCommand = 32779,
  kOrderBookCommand = 32780,
  kChartCommand = 32781,
  kPortfolioCommand = 32782,
  kTradesCommand = 32783,
  kOrdersCommand = 32784,
  kStopLossesCommand = 32785,
  kTakeProfitsCommand = 32786,
  kMarginCommand = 32787,
  kOrderEntryCommand = 32788,
};
