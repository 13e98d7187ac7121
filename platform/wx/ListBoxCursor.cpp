/*
 * Reads and moves a wx list box's keyboard cursor through the GTK tree view wx keeps in
 * m_treeview, and each call first checks that view exists. Rows are the first index of a GTK tree
 * path, checked against the list's count.
 */
#include "platform/wx/ListBoxCursor.h"

#include <gtk/gtk.h>

namespace Platform {
namespace {

// The list's tree view, or none when wx built it otherwise.
GtkTreeView* TreeView(const wxListBox& list) {
  return list.m_treeview != nullptr && GTK_IS_TREE_VIEW(list.m_treeview) ? list.m_treeview : nullptr;
}

}  // namespace

bool HasListBoxCursor(const wxListBox& list) { return TreeView(list) != nullptr; }

int GetListBoxCursor(const wxListBox& list) {
  GtkTreeView* view = TreeView(list);
  if (view == nullptr) return -1;
  GtkTreePath* path = nullptr;
  gtk_tree_view_get_cursor(view, &path, nullptr);
  if (path == nullptr) return -1;
  // A list's path has a single index; an empty path or a row outside the list reads as no cursor.
  const int row = gtk_tree_path_get_depth(path) > 0 ? gtk_tree_path_get_indices(path)[0] : -1;
  gtk_tree_path_free(path);
  return row >= 0 && row < static_cast<int>(list.GetCount()) ? row : -1;
}

void SetListBoxCursor(wxListBox& list, int row) {
  GtkTreeView* view = TreeView(list);
  if (view == nullptr || row < 0 || row >= static_cast<int>(list.GetCount())) return;
  // The selection is saved before the cursor moves, to be restored row by row afterwards.
  wxArrayInt kept;
  list.GetSelections(kept);
  // GTK selects the cursor's row alone; the rows chosen before are chosen again.
  list.GTKDisableEvents();
  GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
  gtk_tree_view_set_cursor(view, path, nullptr, FALSE);
  gtk_tree_path_free(path);
  list.GTKEnableEvents();
  // Only rows whose state differs from the saved one are changed; rows already right are left
  // untouched.
  for (unsigned i = 0; i < list.GetCount(); ++i) {
    const bool wanted = kept.Index(static_cast<int>(i)) != wxNOT_FOUND;
    if (list.IsSelected(static_cast<int>(i)) == wanted) continue;
    if (wanted)
      list.SetSelection(static_cast<int>(i));
    else
      list.Deselect(static_cast<int>(i));
  }
  list.EnsureVisible(row);
}

}  // namespace Platform
