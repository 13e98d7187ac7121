#pragma once
// The context actions of the table views: place, withdraw and edit an order
// through the order form, and open the order book or the chart of a quoted
// instrument.

#include <cstdint>
#include <string>

#include "app/tables/TableAction.h"

class ITableViewHost;

// "Выставить": the order form, filled from the row when there is one.
class CPlaceOrderAction : public CTableAction {
 public:
  explicit CPlaceOrderAction(ITableViewHost& host) : m_host(host) {}
  void Execute(KvDb2::CBaseTableRepresentation& representation, int32_t row) override;
  bool IsEnabled(KvDb2::CBaseTableRepresentation&, int32_t) override { return true; }

 private:
  ITableViewHost& m_host;
};

// "Снять" and "Редактировать": an order whose state allows it.
class COrderChangeAction : public CTableAction {
 public:
  enum class EKind { kWithdraw, kEdit };
  COrderChangeAction(ITableViewHost& host, EKind kind) : m_host(host), m_kind(kind) {}
  void Execute(KvDb2::CBaseTableRepresentation& representation, int32_t row) override;
  bool IsEnabled(KvDb2::CBaseTableRepresentation& representation, int32_t row) override;

 private:
  ITableViewHost& m_host;
  EKind m_kind;
};

// "КВП" and "График": the instrument's order book or chart, re-targeted when
// one is open already.
class CInstrumentViewAction : public CTableAction {
 public:
  enum class EKind { kOrderBook, kChart };
  CInstrumentViewAction(ITableViewHost& host, EKind kind) : m_host(host), m_kind(kind) {}
  void Execute(KvDb2::CBaseTableRepresentation& representation, int32_t row) override;
  bool IsEnabled(KvDb2::CBaseTableRepresentation& representation, int32_t row) override;

 private:
  ITableViewHost& m_host;
  EKind m_kind;
};
