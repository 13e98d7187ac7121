#pragma once
// The one-line bar above the active workspace view, as the workspace sees it,
// and what its buttons ask of the window manager.

#include <string>

class ICaptionBar {
 public:
  virtual ~ICaptionBar() = default;
  virtual void SetTitle(const std::wstring& title) = 0;
  // Shows or hides the "v" (choose the instrument) button.
  virtual void ShowChooseButton(bool show) = 0;
  // Pixels the bar takes from the top of the client window.
  virtual int GetHeight() const = 0;
};

class ICaptionBarCommands {
 public:
  virtual ~ICaptionBarCommands() = default;
  virtual void ChooseInstrument() = 0;  // "v"
  virtual void Previous() = 0;          // "<"
  virtual void Next() = 0;              // ">"
  virtual void CloseWindow() = 0;       // "x"
};
