#include "platform/wx/ShrinkingText.h"

#include <gtk/gtk.h>

namespace Platform {

void LetTextShrink(wxWindow& control) {
  GtkWidget* widget = control.GetHandle();
  if (widget == nullptr || !GTK_IS_BIN(widget)) return;
  // A check or radio button holds its text in a label, its only child; wx
  // sets a new text into the same label, so the setting lasts.
  GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
  if (label == nullptr || !GTK_IS_LABEL(label)) return;
  gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
}

}  // namespace Platform
