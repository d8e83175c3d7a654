/*
 * Lays the survey's frames out as labelled thumbnails on one large picture and compresses it while
 * cells are still coming in. The constructor fixes the layout and counts how many cells each PNG
 * band waits for; Add draws a cell and counts down, and the call that completes a band may deflate
 * it. Png deflates whatever is left and joins the bands, so it must come after the last Add has
 * returned. WriteSurveyResults saves the sheet and the table, either from a sheet already filled
 * or by reading the frames back from a folder.
 */
#include "batch/contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <thread>

#include "batch/failure.h"
#include "batch/output_file.h"
#include "batch/usable_cores.h"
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
  // Whole blocks only: a frame 650 wide with factor 3 gives 216 pixels and leaves out its last two
  // columns.
  const int width = frame.Width_px / factor, height = frame.Height_px / factor;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The channels are compared separately, so a red and a blue dot in one block give a magenta
      // pixel.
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
  // Each character is 8 pixels wide, and text that does not fit is cut: 96 pixels hold 12
  // characters.
  const int fit = std::max(0, widthPx / 8);
  const std::string shown = static_cast<int>(text.size()) > fit ? text.substr(0, static_cast<size_t>(fit)) : text;
  std::vector<uint8_t> strip(static_cast<size_t>(widthPx) * 8, Black);
  const raster::IndexedFrame frame{strip.data(), widthPx, 8};
  raster::DrawBitmapText(frame, 0, 0, shown, colour, 1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < widthPx; ++x) {
      const uint8_t c = strip[static_cast<size_t>(y) * widthPx + x];
      // Black stands for no ink, so the sheet shows through around the letters.
      if (c != Black && left + x < sheet.Width_px && top + y < sheet.Height_px)
        sheet.Pixels[static_cast<size_t>(top + y) * sheet.Width_px + left + x] = raster::VgaPaletteRgb[c];
    }
}

}  // namespace

ContactSheet::ContactSheet(const SurveyShape& shape, int frameWidth, int frameHeight)
    : names_(shape.Names), frameWidth_(frameWidth), frameHeight_(frameHeight), runs_(shape.Runs()) {
  if (runs_ < 1) Fail("a survey without runs");
  // Rounded up so that a thumbnail never exceeds the cell width: 640 gives factor 2 and 320
  // pixels, 641 gives factor 3 and 213.
  factor_ = std::max(1, (frameWidth + CellWidthPx - 1) / CellWidthPx);
  thumbWidth_ = std::max(1, frameWidth / factor_), thumbHeight_ = std::max(1, frameHeight / factor_);
  // With two parameters each column is a value of the second one. With one, the grid is made
  // nearly square: 10 runs give 4 columns and 3 lines.
  columns_ = shape.Counts.size() == 2 ? shape.Counts[1]
                                      : std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(runs_)))));
  const int lines = (runs_ + columns_ - 1) / columns_;
  // Small frames still get a cell wide enough for a label of 12 characters.
  cellWidth_ = std::max(thumbWidth_, 8 * 12), cellHeight_ = thumbHeight_ + LabelPx;
  sheet_.Width_px = MarginPx + columns_ * (cellWidth_ + MarginPx);
  sheet_.Height_px = TitlePx + lines * (cellHeight_ + MarginPx);
  sheet_.Pixels.assign(static_cast<size_t>(sheet_.Width_px) * sheet_.Height_px, 0);
  std::string title = shape.Stem + ": " + shape.Names[0];
  if (shape.Names.size() == 2) title += " down, " + shape.Names[1] + " across";
  Label(sheet_, MarginPx, 6, sheet_.Width_px - MarginPx, title, White);

  bands_ = PngBandsOf(sheet_.Height_px);
  // A plain array, since atomics cannot be moved as a vector may require; the counts start at
  // zero.
  waiting_ = std::make_unique<std::atomic<int>[]>(bands_.size());
  for (int line = 0; line < lines; ++line) {
    // The last line may be short: 10 runs in 4 columns leave 2 cells there.
    const int cells = std::min(columns_, runs_ - line * columns_);
    const int top = TitlePx + line * (cellHeight_ + MarginPx);
    // A line of cells that reaches into several bands is counted in each of them, just as Add
    // counts it down.
    for (size_t b = 0; b < bands_.size(); ++b)
      if (Crosses(b, top)) waiting_[b] += cells;
  }
}

bool ContactSheet::Crosses(size_t band, int top) const {
  // Both ranges exclude their end, so touching is not crossing: cells at rows 20 to 272 cross the
  // band 256 to 320 but not 320 to 384.
  return bands_[band].FirstRow < top + cellHeight_ && top < bands_[band].EndRow;
}

void ContactSheet::DeflateBand(size_t band) {
  DeflatePngBand(sheet_.Pixels.data(), sheet_.Width_px, bands_[band], band + 1 == bands_.size());
}

// Threads may call this at once for different runs, as their cells do not overlap. Each run may be
// added only once; a second time would bring a band's count to zero while other cells are still
// missing.
void ContactSheet::Add(const SurveyRow& row, const RgbImage& frame, bool deflate) {
  if (frame.Width_px != frameWidth_ || frame.Height_px != frameHeight_)
    Fail(row.Frame + ": not the size of the survey's other frames");
  // Runs count from 1 and fill the lines from left to right: with 4 columns, run 6 stands in the
  // second line, second column.
  const int i = row.Run - 1;
  const int left = MarginPx + (i % columns_) * (cellWidth_ + MarginPx);
  const int top = TitlePx + (i / columns_) * (cellHeight_ + MarginPx);
  Reduce(frame, factor_, sheet_, left, top);
  std::string label;
  for (size_t n = 0; n < names_.size(); ++n) label += (n ? " " : "") + names_[n] + "=" + row.Values[n];
  Label(sheet_, left, top + thumbHeight_ + 3, cellWidth_, label, LightGrey);
  // The thread that puts in a band's last cell sees every other cell's
  // pixels (each cell's count down releases them) and may deflate it.
  for (size_t b = 0; b < bands_.size(); ++b)
    if (Crosses(b, top) && waiting_[b].fetch_sub(1, std::memory_order_acq_rel) == 1 && deflate)
      DeflateBand(b);
}

std::vector<uint8_t> ContactSheet::Png(int threads) {
  // Takes the bands that no Add has deflated, among them any that hold only margin and so never
  // reach a count of zero.
  DeflatePngBands(sheet_.Pixels.data(), sheet_.Width_px, bands_, threads);
  return JoinPngBands(sheet_.Width_px, sheet_.Height_px, bands_);
}

void WriteSurveyResults(const std::string& folder, const SurveyShape& shape, const std::vector<SurveyRow>& rows,
                        ContactSheet& sheet) {
  // Built before either file is written, so an exception here leaves the folder untouched.
  const std::string csv = SurveyCsv(shape, rows);
  WriteOutputFile((std::filesystem::path(folder) / "sheet.png").string(), sheet.Png(UsableCores()));
  WriteOutputFile((std::filesystem::path(folder) / "survey.csv").string(), csv);
}

void WriteSurveyResults(const std::string& folder, const SurveyShape& shape, const std::vector<SurveyRow>& rows) {
  if (rows.empty()) Fail("a survey without runs");
  const auto frameOf = [&](const SurveyRow& row) { return ReadPng((std::filesystem::path(folder) / row.Frame).string()); };
  // The first frame sets the size all others must have, and is kept so that it is not read twice.
  const RgbImage first = frameOf(rows[0]);
  ContactSheet sheet(shape, first.Width_px, first.Height_px);
  // The frames are read and reduced on every core; the first failure in
  // run order is the one reported.
  const int runs = static_cast<int>(rows.size());
  std::vector<std::string> failures(rows.size());
  std::atomic<int> next{0};
  const auto work = [&] {
    for (int i = next++; i < runs; i = next++) {
      const SurveyRow& row = rows[static_cast<size_t>(i)];
      try {
        const RgbImage frame = i == 0 ? first : frameOf(row);
        if (frame.Width_px != first.Width_px || frame.Height_px != first.Height_px)
          Fail(row.Frame + ": not the size of " + rows[0].Frame);
        // Once all rows are handed out, finished bands are left to Png, which spreads them over
        // its threads.
        sheet.Add(row, frame, next < runs);
      } catch (const std::exception& error) {
        // Kept as text so that the thread can go on with other rows. The bands this cell belongs
        // to stay incomplete, but the sheet is not written then.
        failures[static_cast<size_t>(i)] = error.what();
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 1; t < std::min(UsableCores(), runs); ++t) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
  for (const std::string& failure : failures)
    if (!failure.empty()) Fail(failure);
  WriteSurveyResults(folder, shape, rows, sheet);
}

}  // namespace kd::batch
