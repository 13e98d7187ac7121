/*
 * Runs handler work and turns whatever it throws into an error box owned by the given window: the
 * program's own exceptions show themselves, standard ones show their text converted from UTF-8,
 * and anything else shows a fixed message.
 */
#include "app/forms/GuardedHandler.h"

#include <exception>
#include <string>

#include "foundation/Exception.h"
#include "platform/MessageBox.h"
#include "platform/Utf8.h"
#include "platform/wx/WxWindows.h"

namespace {

const wchar_t kErrorCaption[] = L"error";

}  // namespace

void RunGuarded(wxWindow* owner, const std::function<void()>& work) {
  // The box itself must not throw out of the handler either.
  try {
    try {
      work();
    } catch (const Win32::CException& e) {
      e.Show(Platform::ToHwnd(owner));
    } catch (const std::exception& e) {
      MessageBoxW(Platform::ToHwnd(owner), Platform::Utf8ToWide(e.what()).c_str(), kErrorCaption,
                  MB_OK | MB_ICONERROR);
    } catch (...) {
      MessageBoxW(Platform::ToHwnd(owner), L"unknown exception", kErrorCaption, MB_OK | MB_ICONERROR);
    }
  } catch (...) {
  }
}
