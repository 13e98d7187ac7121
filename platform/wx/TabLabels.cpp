/*
 * Reads each notebook page's tab label straight from GTK. The label is found by a depth-first
 * search of the tab widget. Its text, whether it is in view and ellipsized, its position and its
 * widths all come from GTK. A page where no label is found keeps CTabLabel's defaults.
 */
#include "platform/wx/TabLabels.h"

#include <gtk/gtk.h>

namespace Platform {
namespace {

// wx puts a tab's text in a GtkLabel, alone or beside an image in a box.
GtkLabel* FindLabel(GtkWidget* widget) {
  if (widget == nullptr) return nullptr;
  if (GTK_IS_LABEL(widget)) return GTK_LABEL(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkLabel* found = nullptr;
  // Stops at the first label found, searching each child's whole subtree before the next child.
  for (GList* child = children; child != nullptr && found == nullptr; child = child->next)
    found = FindLabel(GTK_WIDGET(child->data));
  g_list_free(children);
  return found;
}

}  // namespace

std::vector<CTabLabel> GetTabLabels(const wxNotebook& sheet) {
  std::vector<CTabLabel> labels;
  GtkWidget* handle = sheet.GetHandle();
  // A handle that is not a GtkNotebook yields an empty list.
  if (handle == nullptr || !GTK_IS_NOTEBOOK(handle)) return labels;
  GtkNotebook* notebook = GTK_NOTEBOOK(handle);
  for (size_t i = 0; i < sheet.GetPageCount(); ++i) {
    CTabLabel tab;
    wxWindow* page = sheet.GetPage(i);
    GtkLabel* label = FindLabel(page != nullptr ? gtk_notebook_get_tab_label(notebook, page->GetHandle()) : nullptr);
    if (label != nullptr) {
      GtkWidget* widget = GTK_WIDGET(label);
      tab.text = wxString::FromUTF8(gtk_label_get_text(label));
      // A scrollable strip hides the tabs it has scrolled away from.
      tab.inView = gtk_widget_get_mapped(widget) && gtk_widget_get_child_visible(gtk_widget_get_parent(widget)) &&
                   gtk_widget_get_child_visible(widget);
      // Counts as ellipsized only when ellipsizing is set and Pango has actually cut the current
      // text.
      tab.ellipsized = gtk_label_get_ellipsize(label) != PANGO_ELLIPSIZE_NONE &&
                       pango_layout_is_ellipsized(gtk_label_get_layout(label));
      tab.width = gtk_widget_get_allocated_width(widget);
      int top = 0;
      // Only the horizontal offset is kept, relative to the notebook's own widget.
      gtk_widget_translate_coordinates(widget, handle, 0, 0, &tab.left, &top);
      int least = 0;
      // The natural width is the one the whole text needs; the minimum is dropped.
      gtk_widget_get_preferred_width(widget, &least, &tab.wholeWidth);
    }
    labels.push_back(tab);
  }
  return labels;
}

}  // namespace Platform
