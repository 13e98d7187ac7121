#include "tests/support/wx/WindowManager.h"

#include <cctype>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace KvTest {

std::string WindowManagerName() {
  GdkScreen* screen = gdk_screen_get_default();
  if (screen == nullptr || !GDK_IS_X11_SCREEN(screen)) return "none";
  // GDK's name for a screen whose manager does not announce itself.
  const std::string name = gdk_x11_screen_get_window_manager_name(screen);
  if (name == "unknown") return "none";
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool IsMapped(const wxTopLevelWindow& window) {
  GtkWidget* widget = window.GetHandle();
  if (widget == nullptr || !gtk_widget_get_mapped(widget)) return false;
  GdkWindow* gdkWindow = gtk_widget_get_window(widget);
  // Withdrawn until the X server reports the map, which a manager may delay.
  return gdkWindow != nullptr && gdk_window_is_viewable(gdkWindow) &&
         (gdk_window_get_state(gdkWindow) & GDK_WINDOW_STATE_WITHDRAWN) == 0;
}

}  // namespace KvTest
