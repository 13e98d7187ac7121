/*
 * Looks up the registered makers and dialogs; a lookup that finds nothing gives null or false
 * rather than failing, and the window manager made is a CWindowManager.
 */
#include "app/frame/ViewRegistry.h"

#include "app/frame/WindowManager.h"

void CViewRegistry::Register(EViewKind kind, Maker maker) { m_makers[kind] = std::move(maker); }

std::unique_ptr<IWorkspaceView> CViewRegistry::MakeView(EViewKind kind, COrderBookFeed* feed) {
  auto found = m_makers.find(kind);
  // A kind registered with an empty maker counts for IsRegistered but still makes no view.
  if (found == m_makers.end() || !found->second) return nullptr;
  return found->second(feed);
}

std::unique_ptr<IWindowManager> CViewRegistry::MakeWindowManager(IViewFactory* factory, const RECT& rect) {
  return std::make_unique<CWindowManager>(factory, rect);
}

bool CViewRegistry::PickInstrument(wxWindow* parent, std::wstring& market, CInstrument& instrument) const {
  return m_picker && m_picker(parent, market, instrument);
}

bool CViewRegistry::EditInstrumentList(wxWindow* parent) const {
  return m_listEditor && m_listEditor(parent);
}
