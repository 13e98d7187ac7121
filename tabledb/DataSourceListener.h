#pragma once
// Told of every change the data source applies. The data source shields
// itself: whatever a listener throws is dropped.

namespace KvDb2 {

class CRow;
class CTable;

class CDataSourceListener {
 public:
  virtual ~CDataSourceListener() = default;

  virtual void OnOpened() = 0;
  virtual void OnClosed() = 0;
  virtual void OnTableCreated(CTable& table) = 0;
  // Before the views waiting for the table are attached.
  virtual void OnTableOpened(CTable& table) = 0;
  virtual void OnTableCleared(CTable& table) = 0;
  virtual void OnRowInserted(CTable& table, const CRow& row) = 0;
  virtual void OnRowUpdated(CTable& table, const CRow& stored, const CRow& old) = 0;
  virtual void OnRowDeleted(CTable& table, const CRow& row) = 0;
};

}  // namespace KvDb2
