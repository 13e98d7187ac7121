#include "platform/wx/ShrinkingText.h"

#include <dlfcn.h>

#include <string_view>

namespace Platform {
namespace {

// GTK's calls, found in GTK as loaded under wx: the build has wx's headers,
// not GTK's.
struct CGtkCalls {
  using GetChild = void* (*)(void* bin);
  using TypeName = const char* (*)(void* instance);
  using SetEllipsize = void (*)(void* label, int mode);
  GetChild getChild = reinterpret_cast<GetChild>(dlsym(RTLD_DEFAULT, "gtk_bin_get_child"));
  TypeName typeName = reinterpret_cast<TypeName>(dlsym(RTLD_DEFAULT, "g_type_name_from_instance"));
  SetEllipsize setEllipsize = reinterpret_cast<SetEllipsize>(dlsym(RTLD_DEFAULT, "gtk_label_set_ellipsize"));
};

// PANGO_ELLIPSIZE_END.
constexpr int kEllipsizeEnd = 3;

}  // namespace

void LetTextShrink(wxWindow& control) {
  static const CGtkCalls gtk;
  if (gtk.getChild == nullptr || gtk.typeName == nullptr || gtk.setEllipsize == nullptr) return;
  void* widget = control.GetHandle();
  if (widget == nullptr) return;
  // A check or radio button holds its text in a label, its only child.
  void* label = gtk.getChild(widget);
  if (label == nullptr || std::string_view(gtk.typeName(label)) != "GtkLabel") return;
  gtk.setEllipsize(label, kEllipsizeEnd);
}

}  // namespace Platform
