/*
 * Registers a factory for each view kind with the view registry, and installs the two instrument
 * dialogs: the single-select picker, whose result PickOneInstrument reads, and the instrument list
 * editor. Every factory and dialog captures the controller by reference.
 */
#include "program/TerminalViews.h"

#include "app/dialogs/InstrumentPickerDlg.h"
#include "app/dialogs/InstrumentsDlg.h"
#include "app/forms/CaptionBar.h"
#include "app/orderbook/OrderBookView.h"
#include "app/orders/OrderEntryView.h"
#include "app/tables/TableView.h"
#include "chart/view/ChartView.h"

bool PickOneInstrument(CInstrumentPickerModel& model, std::wstring& market, CInstrument& instrument) {
  // The single-select picker ends with OK only with one market's entry.
  for (const auto& [code, instruments] : model.GetResult()) {
    // Markets with an empty entry are skipped. The first non-empty one gives the market code and
    // its first instrument, and any later markets are ignored.
    if (instruments.empty()) continue;
    market = code;
    instrument = CInstrument(instruments.begin()->first, instruments.begin()->second);
    return true;
  }
  return false;
}

void RegisterTerminalViews(CViewRegistry& views, CAppController& controller) {
  // The controller is captured by reference, so it must outlive every factory the registry holds.
  views.Register(EViewKind::kTable, [&controller](COrderBookFeed*) { return MakeTableView(controller); });
  // The window manager is made after the registrations: it is asked for
  // when the form is made, and closes the form once its order went out.
  views.Register(EViewKind::kOrderEntry, [&controller](COrderBookFeed*) {
    // The pointer cast yields null when the window manager does not offer the caption-bar
    // commands; the form is then made without them.
    return MakeOrderEntryView(controller, dynamic_cast<ICaptionBarCommands*>(controller.GetWindowManager()));
  });
  views.Register(EViewKind::kOrderBook,
                 [&controller](COrderBookFeed* feed) { return MakeOrderBookView(controller, feed); });
  views.Register(EViewKind::kChart, [&controller](COrderBookFeed*) {
    return MakeChartView(controller, controller.GetHistoryLoader(), controller.GetSubscriptionRegistry());
  });
  views.SetInstrumentPicker([&controller](wxWindow* parent, std::wstring& market, CInstrument& instrument) {
    // The source, the model and the dialog live only for this call.
    std::unique_ptr<IInstrumentSource> source = MakeInstrumentSource(controller);
    CInstrumentPickerModel model(*source, {}, false);
    CInstrumentPickerDlg dialog(parent, model);
    // Any answer but OK, cancel included, returns false and leaves market and instrument
    // untouched.
    if (dialog.DoModal() != IDOK) return false;
    return PickOneInstrument(model, market, instrument);
  });
  views.SetInstrumentListEditor([&controller](wxWindow* parent) {
    CProgramConfig* config = controller.GetConfig();
    // Without a config there is nothing to edit, so the editor returns false without opening.
    if (config == nullptr) return false;
    std::unique_ptr<IInstrumentSource> source = MakeInstrumentSource(controller);
    CInstrumentsDlg dialog(parent, *source, *config);
    return dialog.DoModal() == IDOK;
  });
}
