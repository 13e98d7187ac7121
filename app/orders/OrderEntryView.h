#pragma once
// The workspace view "order": the order form's widgets over COrderEntryForm.
// The widgets only mirror the form: every handler reads them into the form,
// runs the form's rule and writes the form back. An order that went out
// closes the view, after its handler has returned.

#include <memory>

#include <wx/event.h>
#include <wx/weakref.h>

#include "app/forms/CaptionBar.h"
#include "app/forms/ScrollingForm.h"
#include "app/orders/OrderEntryForm.h"
#include "app/orders/OrderForm.h"
#include "controller/WorkspaceView.h"

class CAppController;

class COrderEntryView : public IWorkspaceView, public IOrderForm {
 public:
  // `windows` closes the active view once an order went out; may be null.
  COrderEntryView(CAppController& controller, ICaptionBarCommands* windows);
  // Over the caller's host, which outlives the view.
  COrderEntryView(IOrderEntryHost& host, ICaptionBarCommands* windows);
  ~COrderEntryView() override;

  std::unique_ptr<CConfigNode> SaveState() override;
  bool RestoreState(CConfigNode* node) override;
  void Create(CConfigNode* node, HWND parent, const RECT& rect) override;
  HWND GetHwnd() override;
  void GetCaption(std::wstring& caption) override;

  // What the other views ask of the form.
  void PresetInstrument(const std::wstring& market, const std::wstring& instrument, const CValue& price,
                        const CValue& quantity, bool buy);
  void FillFromRow(const KvDb2::CTable& table, const KvDb2::CRow& row) override;
  void EditOrder(const KvDb2::CTable& table, const KvDb2::CRow& row) override;
  bool ActOnOrder(const KvDb2::CTable& table, const KvDb2::CRow& row) override;

  COrderEntryForm& GetForm() { return m_form; }
  CScrollingForm* GetWindow() const { return m_window.get(); }
  // "Послать", as the button does it.
  void Send();
  // A keypad key's press, into the focused field.
  void PressKey(int id);

  // The widgets from the form, and the form from the widgets.
  void Push();
  void Pull();

 private:
  // The widgets follow what the form changes by itself.
  void FollowForm();
  void BindCommand(const wxEventTypeTag<wxCommandEvent>& type, int id, void (COrderEntryForm::*rule)());
  // Closes the view once the handler running now has returned.
  void CloseLater();

  ICaptionBarCommands* m_windows;
  COrderEntryForm m_form;
  // The window goes with its parent or the workspace, whichever comes first.
  wxWeakRef<CScrollingForm> m_window;
};

// What the frame's view factory registers for the "order" node.
std::unique_ptr<IWorkspaceView> MakeOrderEntryView(CAppController& controller, ICaptionBarCommands* windows);
