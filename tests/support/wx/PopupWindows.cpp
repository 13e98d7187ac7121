/*
 * Lists the screen rectangles of GTK's mapped popup toplevels, leaving out tooltips, by walking
 * GTK's toplevel list and asking each GDK window for its origin and size.
 */
#include "tests/support/wx/PopupWindows.h"

#include <gtk/gtk.h>

namespace KvTest {

std::vector<wxRect> ShownPopups() {
  std::vector<wxRect> shown;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    GtkWindow* window = GTK_WINDOW(item->data);
    if (gtk_window_get_window_type(window) != GTK_WINDOW_POPUP || !gtk_widget_get_mapped(GTK_WIDGET(window)))
      continue;
    if (gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_TOOLTIP) continue;
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
    if (gdkWindow == nullptr) continue;
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gdkWindow, &x, &y);
    shown.emplace_back(x, y, gdk_window_get_width(gdkWindow), gdk_window_get_height(gdkWindow));
  }
  // The list comes back newly allocated but its windows are not referenced, so only the list
  // itself is freed.
  g_list_free(toplevels);
  return shown;
}

}  // namespace KvTest
