#pragma once
// Every wx event handler of the program runs its work through here: what the
// layers below throw is shown in a box and never escapes into wx.

#include <functional>

#include <wx/window.h>

void RunGuarded(wxWindow* owner, const std::function<void()>& work);
