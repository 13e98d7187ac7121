/*
 * Drops the permission-override capabilities from the calling thread's effective set while the
 * object lives, through raw capget and capset with the two-word version 3 layout. The destructor
 * puts back both saved effective words.
 */
#include "tests/support/NoAccessOverride.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace KvTest {
namespace {

// Both capability numbers are below 32, so they sit in the first data word, the only word that is
// cleared.
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool GetCaps(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capget, &header, data) == 0;
}

bool SetCaps(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

CNoAccessOverride::CNoAccessOverride() {
  __user_cap_data_struct data[2] = {};
  if (!GetCaps(data)) return;
  m_effective[0] = data[0].effective;
  m_effective[1] = data[1].effective;
  data[0].effective &= ~kOverrides;
  // If capset fails, m_changed stays false and the destructor restores nothing.
  m_changed = SetCaps(data);
}

CNoAccessOverride::~CNoAccessOverride() {
  if (!m_changed) return;
  __user_cap_data_struct data[2] = {};
  if (!GetCaps(data)) return;
  data[0].effective = m_effective[0];
  data[1].effective = m_effective[1];
  SetCaps(data);
}

}  // namespace KvTest
