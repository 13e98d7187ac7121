/*
 * Wraps a Platform::CSyncEvent handle that is created once in the constructor. Each call forwards
 * to the handle.
 */
#include "foundation/Event.h"

#include <cerrno>
#include <new>

#include "foundation/Exception.h"

CEvent::CEvent(bool manualReset, bool initialState, const wchar_t* name) {
  Create(manualReset, initialState, name);
}

CEvent::~CEvent() = default;

void CEvent::Create(bool manualReset, bool initialState, const wchar_t* name) {
  try {
    // An allocation failure is turned into a CWin32Exception carrying ENOMEM.
    m_handle = Platform::CreateSyncEvent(manualReset, initialState, name);
  } catch (const std::bad_alloc&) {
    throw Win32::CWin32Exception(L"CEvent::Create()", ENOMEM);
  }
}

bool CEvent::Wait(DWORD timeoutMs) { return m_handle->Wait(timeoutMs); }

void CEvent::Wait() {
  // Ending an INFINITE wait without the signal is treated as an error.
  if (!Wait(INFINITE)) {
    throw Win32::CException(L"CEvent::Wait()", L"Unexpected timeout on infinite wait");
  }
}

void CEvent::Set() { m_handle->Set(); }

void CEvent::Reset() { m_handle->Reset(); }

void CEvent::Pulse() { m_handle->Pulse(); }

int WaitForEitherEvent(CEvent& first, CEvent& second, DWORD timeoutMs) {
  // The order of the array matches the returned index: 0 for first, 1 for second.
  Platform::CSyncEvent* const events[] = {first.GetHandle(), second.GetHandle()};
  return Platform::WaitForAny(events, timeoutMs);
}
