#pragma once
// Instrument pickers ended from inside their own loops, as a user choosing
// the first instrument would.

#include <string>

#include <wx/listbox.h>
#include <wx/modalhook.h>

#include "app/dialogs/InstrumentPickerDlg.h"
#include "tests/support/wx/WxTestSupport.h"

namespace KvTest {

// Ends each instrument picker that opens with its market's first instrument
// chosen, from inside the picker's own loop; counts the pickers it ended.
class CPickerScript : public wxModalDialogHook {
 public:
  CPickerScript() { Register(); }
  ~CPickerScript() override { Unregister(); }
  int Enter(wxDialog* dialog) override {
    auto* picker = dynamic_cast<CInstrumentPickerDlg*>(dialog);
    if (picker == nullptr) return wxID_NONE;
    picker->CallAfter([this, picker] {
      // Another hook may have ended it first.
      if (!picker->IsModal()) return;
      wxListBox* list = picker->GetList();
      if (list->GetCount() > 0) {
        list->SetSelection(0);
        picker->OnSelectionChange();
        chosen = list->GetString(0).ToStdWstring();
      }
      ++ended;
      KvTest::PressButton(*picker, wxID_OK);
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

  int ended = 0;
  std::wstring chosen;
};

}  // namespace KvTest
