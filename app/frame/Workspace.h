#pragma once
// The open views in the order they were opened, exactly one of them shown
// under the caption bar, and their arrangement as the "workspace" node.

#include <memory>
#include <string>
#include <vector>

#include "app/forms/CaptionBar.h"
#include "controller/WorkspaceView.h"
#include "foundation/ConfigNode.h"

class CWindowManager;

class CWorkspace {
 public:
  // Creates the caption bar when the view factory gives a parent window.
  explicit CWorkspace(CWindowManager* manager);
  virtual std::unique_ptr<CConfigNode> SaveState();
  virtual bool RestoreState(CConfigNode* node);
  // Destroys every view's window and deletes the views.
  virtual ~CWorkspace();

  // Creates the node's view, appends it with the node's "id" (0 without
  // one) and shows it; returns it. A node the factory cannot make adds
  // nothing and gives null.
  IWorkspaceView* AddView(CConfigNode* node);
  void ActivateAt(int index);
  void Activate(IWorkspaceView* view);
  void Next();
  void Previous();
  void CloseWindow();

  IWorkspaceView* GetActiveView() const;
  // The id of the first view shown; 0 when none is.
  int GetActiveId() const;
  // Gives the view's entry the command's id.
  void BindCommand(IWorkspaceView* view, int id);
  IWorkspaceView* FindByCommand(int id) const;

  int GetViewCount() const { return static_cast<int>(m_entries.size()); }
  const std::wstring& GetTitle() const { return m_title; }
  bool IsChooseButtonShown() const { return m_chooseShown; }

 private:
  struct Entry {
    std::unique_ptr<IWorkspaceView> view;
    int id;
  };

  int FirstVisible() const;
  void SetTitle(const std::wstring& title);
  // "v" chooses an instrument for the quotes, order-book and chart views only.
  void ApplyChooseRule(int id);

  CWindowManager* m_manager;
  std::unique_ptr<ICaptionBar> m_captionBar;
  std::vector<Entry> m_entries;
  int m_active = -1;
  std::wstring m_title;
  bool m_chooseShown = false;
};
