#pragma once
// What the controller makes views and the window manager with: a registry
// that each view kind's builder adds itself to ("table", "order",
// "orderbook" and "graph" nodes name the kinds). A kind nobody registered
// makes no view, so its workspace nodes are skipped and its commands open
// nothing. It also holds the instrument dialogs the order book, the chart
// and the quotes view choose with, once they are built.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "controller/Instrument.h"
#include "controller/ViewMaker.h"

class wxWindow;

class CViewRegistry : public IViewMaker {
 public:
  // Makes a view of one kind; order books are given the controller's feed.
  using Maker = std::function<std::unique_ptr<IWorkspaceView>(COrderBookFeed* feed)>;
  // The instrument picker: true with the first chosen market and
  // instrument when it ends with OK.
  using Picker = std::function<bool(wxWindow* parent, std::wstring& market, CInstrument& instrument)>;
  // The quotes view's list of all instruments, shown modally: true when the
  // list was applied.
  using ListEditor = std::function<bool(wxWindow* parent)>;

  // Registering a kind again replaces its maker.
  void Register(EViewKind kind, Maker maker);
  bool IsRegistered(EViewKind kind) const { return m_makers.count(kind) != 0; }

  std::unique_ptr<IWorkspaceView> MakeView(EViewKind kind, COrderBookFeed* feed) override;
  // The window manager over wx windows.
  std::unique_ptr<IWindowManager> MakeWindowManager(IViewFactory* factory, const RECT& rect) override;

  void SetInstrumentPicker(Picker picker) { m_picker = std::move(picker); }
  void SetInstrumentListEditor(ListEditor editor) { m_listEditor = std::move(editor); }
  // False when there is no picker or it was cancelled.
  bool PickInstrument(wxWindow* parent, std::wstring& market, CInstrument& instrument) const;
  // False when there is no editor or it was cancelled.
  bool EditInstrumentList(wxWindow* parent) const;

 private:
  std::map<EViewKind, Maker> m_makers;
  Picker m_picker;
  ListEditor m_listEditor;
};
