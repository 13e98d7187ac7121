#include "platform/wx/BoxOnDisplay.h"

#include <algorithm>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/toplevel.h>

#include "platform/wx/DisplayArea.h"

namespace Platform {
namespace {

// `size` long, centred on `middle`, kept within from..from+room where it fits.
int Place(int middle, int size, int from, int room) {
  return std::max(from, std::min(middle - size / 2, from + room - size));
}

// Realized, the box has GTK's sizes and no window yet on the screen: sized and
// moved now, it is mapped where it belongs.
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
  int leastHeight = 0;
  int height = 0;
  gtk_widget_get_preferred_height_for_width(widget, width, &leastHeight, &height);
  const wxRect frame =
      BoxFrameRect(placing.Area(), placing.Frame(), placing.Over(), wxSize(width, std::max(leastHeight, height)));
  // GTK holds a box that does not resize at its natural size, which is what does not fit.
  if (width < natural) gtk_window_set_resizable(GTK_WINDOW(widget), TRUE);
  gtk_window_resize(GTK_WINDOW(widget), frame.width - placing.Frame().x, frame.height - placing.Frame().y);
  // The manager puts a window's frame at the place asked for (north-west gravity).
  gtk_window_move(GTK_WINDOW(widget), frame.x, frame.y);
  return TRUE;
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
  m_over = m_area;
  if (top != nullptr && top->IsShown()) {
    m_frame = top->GetSize() - top->GetClientSize();
    m_frame.IncTo(wxSize(0, 0));
    m_over = top->GetScreenRect();
  }
  const guint realize = g_signal_lookup("realize", GTK_TYPE_WIDGET);
  if (realize != 0) m_hook = g_signal_add_emission_hook(realize, 0, OnRealize, this, nullptr);
}

CBoxOnDisplay::~CBoxOnDisplay() {
  if (m_hook != 0) g_signal_remove_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), m_hook);
}

}  // namespace Platform
