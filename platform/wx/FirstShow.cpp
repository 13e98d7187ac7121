/*
 * Realizes the window's GTK widget only when it is not realized yet, so repeated calls do nothing
 * more.
 */
#include "platform/wx/FirstShow.h"

#include <gtk/gtk.h>

namespace Platform {

void RealizeAtOwnSize(wxTopLevelWindow& window) {
  GtkWidget* widget = window.GetHandle();
  if (widget != nullptr && !gtk_widget_get_realized(widget)) gtk_widget_realize(widget);
}

}  // namespace Platform
