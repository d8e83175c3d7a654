#include "batch/contact_sheet.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <span>
#include <thread>

#include "batch/banded_png.h"
#include "batch/failure.h"
#include "batch/output_file.h"
#include "raster/draw.h"
#include "raster/palette.h"

namespace kd::batch {

namespace {

constexpr int CellWidthPx = 320;  // a thumbnail is at most this wide
constexpr int MarginPx = 8;
constexpr int LabelPx = 12;  // the 8x8 font and some air
constexpr int TitlePx = 20;
using raster::White, raster::LightGrey, raster::Black;

// Point-like particles must stay visible: each thumbnail pixel is the
// brightest of its block, channel by channel.
void Reduce(const RgbImage& frame, int factor, RgbImage& sheet, int left, int top) {
  const int width = frame.Width_px / factor, height = frame.Height_px / factor;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t r = 0, g = 0, b = 0;
      for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx) {
          const uint32_t p = frame.Pixels[static_cast<size_t>(y * factor + dy) * frame.Width_px + x * factor + dx];
          r = std::max(r, p >> 16 & 255), g = std::max(g, p >> 8 & 255), b = std::max(b, p & 255);
        }
      sheet.Pixels[static_cast<size_t>(top + y) * sheet.Width_px + left + x] = r << 16 | g << 8 | b;
    }
}

// Text in the bitmap font, drawn into an indexed strip and copied over.
void Label(RgbImage& sheet, int left, int top, int widthPx, const std::string& text, uint8_t colour) {
  const int fit = std::max(0, widthPx / 8);
  const std::string shown = static_cast<int>(text.size()) > fit ? text.substr(0, static_cast<size_t>(fit)) : text;
  std::vector<uint8_t> strip(static_cast<size_t>(widthPx) * 8, Black);
  const raster::IndexedFrame frame{strip.data(), widthPx, 8};
  raster::DrawBitmapText(frame, 0, 0, shown, colour, 1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < widthPx; ++x) {
      const uint8_t c = strip[static_cast<size_t>(y) * widthPx + x];
      if (c != Black && left + x < sheet.Width_px && top + y < sheet.Height_px)
        sheet.Pixels[static_cast<size_t>(top + y) * sheet.Width_px + left + x] = raster::VgaPaletteRgb[c];
    }
}

}  // namespace

RgbImage ContactSheet(const std::string& folder, const SurveyShape& shape, const std::vector<SurveyRow>& rows) {
  if (rows.empty()) Fail("a survey without runs");
  const RgbImage first = ReadPng((std::filesystem::path(folder) / rows[0].Frame).string());
  const int factor = std::max(1, (first.Width_px + CellWidthPx - 1) / CellWidthPx);
  const int thumbWidth = std::max(1, first.Width_px / factor), thumbHeight = std::max(1, first.Height_px / factor);
  const int runs = static_cast<int>(rows.size());
  const int columns = shape.Counts.size() == 2
                          ? shape.Counts[1]
                          : std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(runs)))));
  const int lines = (runs + columns - 1) / columns;
  const int cellWidth = std::max(thumbWidth, 8 * 12), cellHeight = thumbHeight + LabelPx;
  RgbImage sheet;
  sheet.Width_px = MarginPx + columns * (cellWidth + MarginPx);
  sheet.Height_px = TitlePx + lines * (cellHeight + MarginPx);
  sheet.Pixels.assign(static_cast<size_t>(sheet.Width_px) * sheet.Height_px, 0);

  std::string title = shape.Stem + ": " + shape.Names[0];
  if (shape.Names.size() == 2) title += " down, " + shape.Names[1] + " across";
  Label(sheet, MarginPx, 6, sheet.Width_px - MarginPx, title, White);
  // The cells are apart, so the frames are read and reduced on every core;
  // the first failure in run order is the one reported.
  std::vector<std::string> failures(static_cast<size_t>(runs));
  const auto cell = [&](int i) {
    const SurveyRow& row = rows[static_cast<size_t>(i)];
    const RgbImage frame = i == 0 ? first : ReadPng((std::filesystem::path(folder) / row.Frame).string());
    if (frame.Width_px != first.Width_px || frame.Height_px != first.Height_px)
      Fail(row.Frame + ": not the size of " + rows[0].Frame);
    const int left = MarginPx + (i % columns) * (cellWidth + MarginPx);
    const int top = TitlePx + (i / columns) * (cellHeight + MarginPx);
    Reduce(frame, factor, sheet, left, top);
    std::string label;
    for (size_t n = 0; n < shape.Names.size(); ++n) label += (n ? " " : "") + shape.Names[n] + "=" + row.Values[n];
    Label(sheet, left, top + thumbHeight + 3, cellWidth, label, LightGrey);
  };
  const int workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, runs);
  std::atomic<int> next{0};
  const auto work = [&] {
    for (int i = next++; i < runs; i = next++) {
      try {
        cell(i);
      } catch (const std::exception& error) {
        failures[static_cast<size_t>(i)] = error.what();
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 1; t < workers; ++t) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
  for (const std::string& failure : failures)
    if (!failure.empty()) Fail(failure);
  return sheet;
}

void WriteSurveyResults(const std::string& folder, const SurveyShape& shape, const std::vector<SurveyRow>& rows) {
  const RgbImage sheet = ContactSheet(folder, shape, rows);
  const std::string csv = SurveyCsv(shape, rows);
  const std::string csvPath = (std::filesystem::path(folder) / "survey.csv").string();
  // The sheet is the one large picture of a survey, written after every run
  // has finished: on every core.
  WriteOutputFile((std::filesystem::path(folder) / "sheet.png").string(),
                  EncodeRgbPngInBands(sheet.Pixels.data(), sheet.Width_px, sheet.Height_px,
                                      static_cast<int>(std::thread::hardware_concurrency())));
  WriteOutputFile(csvPath, csv);
}

}  // namespace kd::batch
