#pragma once
// The view a quotes screen keeps over its table, for the benchmarks that
// apply rows: sorted by the bid (which nearly every update moves) and
// filtered on the trade board, feeding a list that only counts its calls.

#include <cstdint>
#include <memory>

#include "tabledb/DataSource.h"
#include "tabledb/RepresentationListener.h"
#include "tabledb/TableFilter.h"
#include "tabledb/TableRepresentation.h"

namespace Bench {

constexpr uint32_t kBidColumn = 3;
constexpr uint32_t kBoardColumn = 2;

class CCountingScreen : public KvDb2::CRepresentationListener {
 public:
  void OnRowInserted(int32_t, const KvDb2::CRow*, KvDb2::CTable*) override { ++calls; }
  void OnRowUpdated(int32_t, const KvDb2::CRow*, KvDb2::CTable*) override { ++calls; }
  void OnRowDeleted(int32_t, const KvDb2::CRow*, KvDb2::CTable*) override { ++calls; }
  void OnRefreshed(KvDb2::CTable*) override { ++calls; }
  void OnCleared(KvDb2::CTable*) override { ++calls; }
  void OnConnected() override {}
  void OnDisconnected() override {}
  uint64_t calls = 0;
};

inline std::unique_ptr<KvDb2::CTableRepresentation> QuotesView(KvDb2::CDataSource* source,
                                                               CCountingScreen& screen) {
  auto view = std::make_unique<KvDb2::CTableRepresentation>(source, "QUOTES", &screen, nullptr);
  view->SetColumns({1, kBidColumn, 4, 5});
  view->SetSort(static_cast<int32_t>(kBidColumn), false);
  KvDb2::CTableFilter filter;
  filter.SetFilterValueByIndex(kBoardColumn, CValue("TQBR"));
  view->SetFilter(filter);
  view->Connect();
  return view;
}

}  // namespace Bench
