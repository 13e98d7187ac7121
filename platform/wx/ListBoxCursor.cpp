#include "platform/wx/ListBoxCursor.h"

#include <dlfcn.h>

#include <string>

// GTK's own calls, found in the toolkit wx has loaded: the headers of its
// development package are not needed for these few.
struct _GtkTreePath;
struct _GtkTreeViewColumn;

namespace Platform {
namespace {

struct CGtkTreeCalls {
  void (*getCursor)(_GtkTreeView*, _GtkTreePath**, _GtkTreeViewColumn**) = nullptr;
  void (*setCursor)(_GtkTreeView*, _GtkTreePath*, _GtkTreeViewColumn*, int) = nullptr;
  _GtkTreePath* (*pathFromString)(const char*) = nullptr;
  int (*pathDepth)(_GtkTreePath*) = nullptr;
  int* (*pathIndices)(_GtkTreePath*) = nullptr;
  void (*pathFree)(_GtkTreePath*) = nullptr;

  CGtkTreeCalls() {
    Find(getCursor, "gtk_tree_view_get_cursor");
    Find(setCursor, "gtk_tree_view_set_cursor");
    Find(pathFromString, "gtk_tree_path_new_from_string");
    Find(pathDepth, "gtk_tree_path_get_depth");
    Find(pathIndices, "gtk_tree_path_get_indices");
    Find(pathFree, "gtk_tree_path_free");
  }
  bool Found() const {
    return getCursor && setCursor && pathFromString && pathDepth && pathIndices && pathFree;
  }

 private:
  template <class F>
  static void Find(F& call, const char* name) {
    call = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
  }
};

const CGtkTreeCalls& Gtk() {
  static const CGtkTreeCalls calls;
  return calls;
}

}  // namespace

int GetListBoxCursor(const wxListBox& list) {
  const CGtkTreeCalls& gtk = Gtk();
  if (!gtk.Found() || list.m_treeview == nullptr) return -1;
  _GtkTreePath* path = nullptr;
  gtk.getCursor(list.m_treeview, &path, nullptr);
  if (path == nullptr) return -1;
  const int row = gtk.pathDepth(path) > 0 ? gtk.pathIndices(path)[0] : -1;
  gtk.pathFree(path);
  return row >= 0 && row < static_cast<int>(list.GetCount()) ? row : -1;
}

void SetListBoxCursor(wxListBox& list, int row) {
  const CGtkTreeCalls& gtk = Gtk();
  if (!gtk.Found() || list.m_treeview == nullptr || row < 0 || row >= static_cast<int>(list.GetCount())) return;
  wxArrayInt kept;
  list.GetSelections(kept);
  // GTK selects the cursor's row alone; the rows chosen before are chosen again.
  list.GTKDisableEvents();
  _GtkTreePath* path = gtk.pathFromString(std::to_string(row).c_str());
  gtk.setCursor(list.m_treeview, path, nullptr, 0);
  gtk.pathFree(path);
  list.GTKEnableEvents();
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
