#include "platform/wx/BoxOnDisplay.h"

#include <algorithm>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/toplevel.h>

#include "platform/wx/DisplayArea.h"

namespace Platform {
namespace {

// Wider than any screen's line of text: where wrapping starts to narrow a box.
constexpr int kLongestWrap = 200;

// `size` long, centred on `middle`, kept within from..from+room where it fits.
int Place(int middle, int size, int from, int room) {
  return std::max(from, std::min(middle - size / 2, from + room - size));
}

// The box's natural width after its texts are wrapped at no more than `chars`
// characters a line.
int WrapTextsAt(GtkMessageDialog* box, int chars) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(gtk_message_dialog_get_message_area(box)));
  for (GList* child = children; child != nullptr; child = child->next)
    if (GTK_IS_LABEL(child->data)) gtk_label_set_max_width_chars(GTK_LABEL(child->data), chars);
  g_list_free(children);
  int least = 0;
  int natural = 0;
  gtk_widget_get_preferred_width(GTK_WIDGET(box), &least, &natural);
  return natural;
}

// Realized, the box has GTK's sizes and no window yet on the screen: sized and
// moved now, it is mapped where it belongs. GTK holds a box at its natural
// size: the texts wrap shorter until that fits.
gboolean OnRealize(GSignalInvocationHint*, guint count, const GValue* values, gpointer data) {
  if (count == 0 || !G_VALUE_HOLDS_OBJECT(&values[0])) return TRUE;
  auto* object = static_cast<GObject*>(g_value_get_object(&values[0]));
  if (object == nullptr || !GTK_IS_MESSAGE_DIALOG(object)) return TRUE;
  const auto& placing = *static_cast<const CBoxOnDisplay*>(data);
  GtkWidget* widget = GTK_WIDGET(object);
  int least = 0;
  int natural = 0;
  gtk_widget_get_preferred_width(widget, &least, &natural);
  const int width = BoxClientWidth(placing.Area(), placing.Frame(), least, natural);
  for (int chars = kLongestWrap; natural > width && chars > 1; --chars)
    natural = WrapTextsAt(GTK_MESSAGE_DIALOG(widget), chars);
  int leastHeight = 0;
  int height = 0;
  gtk_widget_get_preferred_height_for_width(widget, natural, &leastHeight, &height);
  const wxRect frame = BoxFrameRect(placing.Area(), placing.Frame(), placing.Over(), wxSize(natural, height));
  gtk_window_resize(GTK_WINDOW(widget), frame.width - placing.Frame().x, frame.height - placing.Frame().y);
  // The manager puts a window's frame at the place asked for (north-west gravity).
  gtk_window_move(GTK_WINDOW(widget), frame.x, frame.y);
  return TRUE;
}

// The window's rectangle on the screen with the manager's frame round it, as
// the manager tells it; a frame's menu bar and toolbar are no part of that
// frame, though wx counts them out of its client size.
wxRect FramedRect(wxWindow& window, wxSize& frame) {
  GdkWindow* gdk = window.GetHandle() != nullptr ? gtk_widget_get_window(window.GetHandle()) : nullptr;
  if (gdk == nullptr || !gdk_window_is_visible(gdk)) return wxRect();
  GdkRectangle framed{};
  gdk_window_get_frame_extents(gdk, &framed);
  frame = wxSize(std::max(0, framed.width - gdk_window_get_width(gdk)),
                 std::max(0, framed.height - gdk_window_get_height(gdk)));
  return wxRect(framed.x, framed.y, framed.width, framed.height);
}

}  // namespace

int BoxClientWidth(const wxRect& area, const wxSize& frame, int leastWidth, int naturalWidth) {
  return std::max(leastWidth, std::min(naturalWidth, std::max(1, area.width - frame.x)));
}

wxRect BoxFrameRect(const wxRect& area, const wxSize& frame, const wxRect& over, const wxSize& client) {
  const wxSize outer(client.x + frame.x, std::max(1, std::min(client.y, area.height - frame.y)) + frame.y);
  return wxRect(wxPoint(Place(over.x + over.width / 2, outer.x, area.x, area.width),
                        Place(over.y + over.height / 2, outer.y, area.y, area.height)),
                outer);
}

CBoxOnDisplay::CBoxOnDisplay(wxWindow* owner) {
  wxWindow* top = owner != nullptr ? wxGetTopLevelParent(owner) : nullptr;
  if (top == nullptr) top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
  m_area = GetDisplayArea(top);
  m_over = top != nullptr ? FramedRect(*top, m_frame) : wxRect();
  if (m_over.IsEmpty()) m_over = m_area;
  const guint realize = g_signal_lookup("realize", GTK_TYPE_WIDGET);
  if (realize != 0) m_hook = g_signal_add_emission_hook(realize, 0, OnRealize, this, nullptr);
}

CBoxOnDisplay::~CBoxOnDisplay() {
  if (m_hook != 0) g_signal_remove_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), m_hook);
}

}  // namespace Platform
