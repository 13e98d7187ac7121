#pragma once
// What the table views ask of the order-entry form: fill it from an order
// or instrument row, withdraw an existing order, or edit one (withdraw, then
// send the replacement). The order-entry view implements it.

namespace KvDb2 {
class CRow;
class CTable;
}  // namespace KvDb2

class IOrderForm {
 public:
  virtual ~IOrderForm() = default;
  virtual void FillFromRow(const KvDb2::CTable& table, const KvDb2::CRow& row) = 0;
  // False when nothing went out.
  virtual bool ActOnOrder(const KvDb2::CTable& table, const KvDb2::CRow& row) = 0;
  virtual void EditOrder(const KvDb2::CTable& table, const KvDb2::CRow& row) = 0;
};
