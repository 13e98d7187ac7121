#include "tests/support/wx/InputAnchor.h"

#include <gtk/gtk.h>


namespace KvTest {

CInputAnchor::CInputAnchor() : m_frame(new wxFrame(nullptr, wxID_ANY, "input anchor")) {
  gtk_widget_realize(m_frame->GetHandle());
}

CInputAnchor::~CInputAnchor() {
  // A test that destroyed every top-level window took this one too.
  if (m_frame) m_frame->Destroy();
}

}  // namespace KvTest
