/*
 * Routes every message box through one service held in an atomic pointer. With none installed, a
 * built-in service prints the caption and text to standard error and returns DefaultAnswer, which
 * is read from a table by button set and default button.
 */
#include "platform/MessageBox.h"

#include <atomic>
#include <cstdio>

#include "platform/Utf8.h"

namespace Platform {
namespace {

class CStandardErrorBoxes : public IMessageBoxes {
 public:
  int Show(HWND, const std::wstring& text, const std::wstring& caption, UINT style) override {
    std::fprintf(stderr, "[%s] %s\n", WideToUtf8(caption).c_str(), WideToUtf8(text).c_str());
    return DefaultAnswer(style);
  }
};

CStandardErrorBoxes g_standardError;
std::atomic<IMessageBoxes*> g_boxes{nullptr};

}  // namespace

IMessageBoxes* SetMessageBoxes(IMessageBoxes* boxes) { return g_boxes.exchange(boxes); }

int DefaultAnswer(UINT style) {
  static const int kAnswers[][3] = {
      {IDOK, IDOK, IDOK},             // MB_OK
      {IDOK, IDCANCEL, IDCANCEL},     // MB_OKCANCEL
      {IDOK, IDOK, IDOK},             // abort/retry/ignore: not used here
      {IDYES, IDNO, IDCANCEL},        // MB_YESNOCANCEL
      {IDYES, IDNO, IDNO},            // MB_YESNO
  };
  const UINT type = style & MB_TYPEMASK;
  const UINT button = (style & MB_DEFMASK) >> 8;
  // Example: MB_YESNO | MB_DEFBUTTON2 is 0x104, which gives row 4 and column 1, so IDNO; a button
  // set past the table or a default button beyond the third answers IDOK.
  if (type >= sizeof kAnswers / sizeof kAnswers[0] || button > 2) return IDOK;
  return kAnswers[type][button];
}

}  // namespace Platform

int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) {
  Platform::IMessageBoxes* boxes = Platform::g_boxes.load();
  if (boxes == nullptr) boxes = &Platform::g_standardError;
  // A null text or caption becomes empty, so a service never receives a null string.
  return boxes->Show(owner, text ? text : L"", caption ? caption : L"", style);
}
