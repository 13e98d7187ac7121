#pragma once
// The view kinds of the program: the table views, the order form, the order
// book and the chart, and the instrument dialogs they choose with.

#include <string>

#include "app/dialogs/InstrumentPickerModel.h"
#include "app/frame/ViewRegistry.h"
#include "controller/AppController.h"

void RegisterTerminalViews(CViewRegistry& views, CAppController& controller);

// The single-select picker's chosen market and instrument; false when it
// holds none.
bool PickOneInstrument(CInstrumentPickerModel& model, std::wstring& market, CInstrument& instrument);
