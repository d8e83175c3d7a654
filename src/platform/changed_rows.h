// The rows of a picture that differ from the picture shown before (found by
// comparing, or marked by whoever wrote them), in bands of nearby rows, so that a frame scales and sends only those: in
// a menu a key changes a few rows, in a run the rows that the particles cross.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kd {

struct RowBand {
  int First = 0, Count = 0;
  friend bool operator==(const RowBand&, const RowBand&) = default;
};

class ShownRows {
 public:
  // Rows this close to a band join it: one band costs a call to the display.
  static constexpr int JoinGapRows = 8;

  // Compares `lines` rows of rowBytes bytes with the rows shown last and
  // keeps the new ones as shown. Gives the changed rows as bands, top to
  // bottom, at most bands.size() of them (the last one then reaches to the
  // last changed row); returns how many. Every row counts as changed the
  // first time, after Forget() and when the size changes.
  int Update(const void* rows, size_t rowBytes, int lines, std::span<RowBand> bands);
  // The picture in the window was lost or drawn otherwise.
  void Forget() { valid_ = false; }

 private:
  std::vector<uint8_t> shown_;
  size_t rowBytes_ = 0;
  int lines_ = 0;
  bool valid_ = false;
};

// Adds row y, below every row added before, to the first `count` bands as
// ShownRows::Update joins them; returns the new count.
int AddChangedRow(int y, std::span<RowBand> bands, int count);

}  // namespace kd
