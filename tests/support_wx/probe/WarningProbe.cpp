// A window test program whose tests leave a library's complaint behind on
// purpose, each in its own way: the main's own tests run it as a child and
// read where each complaint was charged. Never run as part of the tests.

#include <cairo.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <gdk/gdk.h>
#include <pango/pango.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>

#include "tests/support/wx/WxTestSupport.h"

namespace {

void WarnThroughGLib(const char* message) {
  g_log("KvProbe", G_LOG_LEVEL_WARNING, "%s", message);
}

// A region of negative size, as GTK makes one to redraw a window that was
// given a negative size: pixman complains on the standard error.
void MakePixmanComplain() {
  const cairo_rectangle_int_t negative = {0, 0, -5, -5};
  cairo_region_destroy(cairo_region_create_rectangle(&negative));
}

// A window wx deletes as it ends, after the last test, running `atItsEnd`.
void LeaveAWindowBehind(void (*atItsEnd)()) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "probe");
  frame->Bind(wxEVT_DESTROY, [atItsEnd](wxWindowDestroyEvent&) { atItsEnd(); });
}

}  // namespace

TEST(LeftBehind, GLibWarningFromACallAfter) {
  wxTheApp->CallAfter([] { WarnThroughGLib("from a deferred call"); });
}

TEST(LeftBehind, GLibWarningFromAnIdleSource) {
  g_idle_add(
      [](gpointer) {
        WarnThroughGLib("from an idle source");
        return gboolean{G_SOURCE_REMOVE};
      },
      nullptr);
}

// GTK lays the button out at its new size in the frame's next layout, after
// the body: a button far below its minimum size makes it warn. The frame is
// left for wx to delete as it ends; hidden at once, it would not be laid out.
TEST(LeftBehind, GtkWarningFromTheLayoutAfterTheBody) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "probe");
  auto* button = new wxButton(frame, wxID_ANY, "probe");
  frame->Show();
  ASSERT_TRUE(KvTest::PumpUntil([&] { return button->IsShownOnScreen(); }));
  button->SetSize(0, 0, 1, 1);
}

TEST(LeftBehind, PixmanLineInTheBody) { MakePixmanComplain(); }

// Pango warns of a text given to it that is not UTF-8, as a text of the
// server's code page would be.
TEST(LeftBehind, PangoWarningOnATextNotInUtf8) {
  PangoContext* context = gdk_pango_context_get();
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_text(layout, "\xcf\xf0\xe8", -1);
  g_object_unref(layout);
  g_object_unref(context);
}

TEST(LeftBehind, GtkMessage) { g_log("Gtk", G_LOG_LEVEL_MESSAGE, "%s", "a message of the toolkit's"); }

// As the accessibility bridge warns on a machine with no accessibility bus.
TEST(MachineAlone, NoAccessibilityBus) {
  g_log("dbind", G_LOG_LEVEL_WARNING, "%s",
        "Couldn't connect to accessibility bus: Failed to connect to socket /run/user/0/at-spi/bus");
}

TEST(LeftBehind, PixmanLineFromACallAfter) { wxTheApp->CallAfter([] { MakePixmanComplain(); }); }

// The next test, as any window test, runs the events while it waits for its
// window to be painted: what the test before left behind would run inside it.
TEST(LeftBehind, NothingInTheNextTest) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "probe");
  bool painted = false;
  frame->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
    painted = true;
    event.Skip();
  });
  frame->Show();
  EXPECT_TRUE(KvTest::PumpUntil([&] { return painted; }));
  frame->Destroy();
}

TEST(AsWxEnds, GLibWarning) {
  LeaveAWindowBehind([] { WarnThroughGLib("while wx ends"); });
}

TEST(AsWxEnds, PixmanLine) { LeaveAWindowBehind(MakePixmanComplain); }
