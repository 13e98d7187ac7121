/*
 * Asks GTK for the widget's minimum size request; a window without a GTK handle gets 0 by 0.
 */
#include "platform/wx/LeastSize.h"

#include <gtk/gtk.h>

namespace Platform {

wxSize GetLeastSize(const wxWindow& window) {
  GtkWidget* widget = window.GetHandle();
  if (widget == nullptr) return wxSize(0, 0);
  GtkRequisition least{};
  gtk_widget_get_preferred_size(widget, &least, nullptr);
  return wxSize(least.width, least.height);
}

}  // namespace Platform
