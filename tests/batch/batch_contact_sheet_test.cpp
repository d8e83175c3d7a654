// The contact sheet filled by several threads as runs end: whatever the
// order of the cells, and whichever bands are deflated as they fill or
// left to the end, the PNG has the same bytes, and every thumbnail is in
// it (a band deflated before its last cell would miss one).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

#include "batch/banded_png.h"
#include "batch/contact_sheet.h"
#include "batch/picture_files.h"

namespace {

using kd::batch::ContactSheet;
using kd::RgbImage;
using kd::batch::SurveyRow;
using kd::batch::SurveyShape;

const SurveyShape Shape{"S", {"mass2", "angle-x2"}, {5, 4}, "00c0ffee00c0ffee"};

// A frame whose only lit pixel says which run it is.
RgbImage Frame(int run) {
  RgbImage frame{200, 150, std::vector<uint32_t>(200 * 150, 0)};
  frame.Pixels[static_cast<size_t>(7 * run) * 200 + 3 * run] = 0x010000u * static_cast<uint32_t>(run);
  return frame;
}

SurveyRow Row(int run) {
  SurveyRow row;
  row.Run = run;
  row.Frame = kd::batch::FrameName(Shape, run);
  row.Values = {std::to_string(run), "0"};
  return row;
}

std::vector<uint8_t> Filled(std::vector<int> order, int threads, bool deflateEarly) {
  ContactSheet sheet(Shape, 200, 150);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      for (size_t i = static_cast<size_t>(t); i < order.size(); i += static_cast<size_t>(threads))
        sheet.Add(Row(order[i]), Frame(order[i]), deflateEarly);
    });
  for (std::thread& worker : workers) worker.join();
  return sheet.Png(3);
}

TEST(BatchContactSheet, AnyOrderOfTheCellsGivesTheSameFile) {
  std::vector<int> runs(20);
  for (int i = 0; i < 20; ++i) runs[static_cast<size_t>(i)] = i + 1;
  const std::vector<uint8_t> reference = Filled(runs, 1, false);
  std::string error;
  const auto picture = kd::batch::DecodePng(reference, error);
  ASSERT_TRUE(picture) << error;
  // Each cell's lit pixel, where the grid puts it: 8 + column * 208, 20 + line * 170.
  for (int run = 1; run <= 20; ++run) {
    const int column = (run - 1) % 4, line = (run - 1) / 4;
    const size_t at = static_cast<size_t>(20 + line * 170 + 7 * run) * picture->Width_px + 8 + column * 208 + 3 * run;
    EXPECT_EQ(picture->Pixels[at], 0x010000u * static_cast<uint32_t>(run)) << "run " << run;
  }
  std::mt19937 random(3);
  for (int round = 0; round < 20; ++round) {
    std::shuffle(runs.begin(), runs.end(), random);
    EXPECT_TRUE(Filled(runs, 1 + round % 5, round % 2 == 0) == reference) << "round " << round;
  }
}

TEST(BatchContactSheet, TheBandsDependOnThePictureAloneNotTheThreads) {
  std::vector<uint32_t> pixels(333 * 401);
  std::mt19937 random(7);
  for (uint32_t& p : pixels) p = random() % 5 == 0 ? random() & 0xFFFFFF : 0;
  const auto one = kd::batch::EncodeRgbPngInBands(pixels.data(), 333, 401, 1);
  for (int threads : {2, 7, 64}) EXPECT_TRUE(kd::batch::EncodeRgbPngInBands(pixels.data(), 333, 401, threads) == one);
}

}  // namespace
