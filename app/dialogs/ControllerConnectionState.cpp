/*
 * Reads the received-bytes entry of the controller's byte counts.
 */
#include "app/dialogs/ControllerConnectionState.h"

uint64_t CControllerConnectionState::GetBytesReceived() {
  KvComm2::ByteCounts counts{};
  m_controller.GetBytesReceived(counts);
  return counts[KvComm2::kBytesReceived];
}
