/*
 * Finds the rows that changed by comparing each with a kept copy, and groups them into bands on
 * the way down.
 */
#include "platform/changed_rows.h"

#include <cstring>

namespace kd {

int AddChangedRow(int y, std::span<RowBand> bands, int count) {
  RowBand* last = count > 0 ? &bands[static_cast<size_t>(count - 1)] : nullptr;
  // A band of rows 10 to 12 takes in row 20 (gap 7) but not row 21 (gap 8). With all bands used,
  // the last one stretches instead, so no changed row is lost.
  if (last != nullptr &&
      (y - (last->First + last->Count) < ShownRows::JoinGapRows || count == static_cast<int>(bands.size())))
    last->Count = y + 1 - last->First;
  else bands[static_cast<size_t>(count++)] = {y, 1};
  return count;
}

int ShownRows::Update(const void* rows, size_t rowBytes, int lines, std::span<RowBand> bands) {
  if (bands.empty() || rowBytes == 0 || lines <= 0) return 0;
  if (rowBytes != rowBytes_ || lines != lines_) {
    shown_.resize(rowBytes * static_cast<size_t>(lines));  // once per screen size
    rowBytes_ = rowBytes;
    lines_ = lines;
    // The resized copy no longer matches any shown picture.
    valid_ = false;
  }
  const auto* row = static_cast<const uint8_t*>(rows);
  uint8_t* shown = shown_.data();
  int count = 0;
  for (int y = 0; y < lines; ++y, row += rowBytes, shown += rowBytes) {
    if (valid_ && std::memcmp(row, shown, rowBytes) == 0) continue;
    std::memcpy(shown, row, rowBytes);
    count = AddChangedRow(y, bands, count);
  }
  valid_ = true;
  return count;
}

}  // namespace kd
