#pragma once
// What a view tells the one screen that shows it: where, in display order,
// rows appeared, changed or vanished.

#include <cstdint>

namespace KvDb2 {

class CRow;
class CTable;

class CRepresentationListener {
 public:
  // Position of an update that means the view's order or size changed and
  // everything must be redrawn.
  static constexpr int32_t kRedrawAll = -2;

  virtual ~CRepresentationListener() = default;

  virtual void OnRowInserted(int32_t position, const CRow* row, CTable* table) = 0;
  virtual void OnRowUpdated(int32_t position, const CRow* row, CTable* table) = 0;
  virtual void OnRowDeleted(int32_t position, const CRow* row, CTable* table) = 0;
  virtual void OnRefreshed(CTable* table) = 0;
  virtual void OnCleared(CTable* table) = 0;
  virtual void OnConnected() = 0;
  virtual void OnDisconnected() = 0;
};

}  // namespace KvDb2
