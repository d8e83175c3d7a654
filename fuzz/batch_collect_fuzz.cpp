// The survey pieces that `survey --collect` reads on arbitrary input: a
// piece is refused with a reason or read, and what is read writes back to
// the same piece.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "batch/survey_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto piece = kd::batch::ParsePiece(text, error);
  if (!piece) {
    if (error.empty()) std::abort();
    return 0;
  }
  // Read once, the piece is in its written form: it reads again the same.
  const std::string again = kd::batch::PieceText(piece->Shape, piece->Row);
  const auto reread = kd::batch::ParsePiece(again, error);
  if (!reread || kd::batch::PieceText(reread->Shape, reread->Row) != again) std::abort();
  if (kd::batch::SurveyCsv(piece->Shape, {piece->Row}).empty()) std::abort();
  return 0;
}
