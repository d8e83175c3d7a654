/*
 * Turns the search's candidates into files and text, and reads candidate lines back.
 * ReplayCandidate rebuilds the encounter from the unit coordinates, runs it to its moment and
 * fixes the view from the cores' final places; the parameter file, the comparison sheet and the
 * film all draw on that one replayed result. CandidateLines and ParseCandidateLines are a pair
 * that share one header and one column order, so a change to either needs the same change in the
 * other. WriteFitResults ties the output together and stops through Fail when there is nothing to
 * show or a file cannot be replaced.
 */
#include "batch/fit/fit_outputs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "batch/failure.h"
#include "batch/info.h"
#include "batch/movie.h"
#include "batch/picture_files.h"
#include "engine/formats/parameter_record.h"
#include "engine/orbit.h"
#include "engine/stepping.h"
#include "platform/replacing_file.h"
#include "raster/draw.h"

namespace kd::batch {

namespace {

// A target, not a limit: the step interval is a whole-number division, so a film can hold nearly
// twice as many frames (see WriteFilm).
constexpr int FilmFrames = 150;

// The callback runs after each step, so it sees the last state but not the starting one. With zero
// steps the model comes back as it was set up and the callback is not called.
std::unique_ptr<Simulation> RunToMoment(const FitContext& c, const ModelPlan& plan,
                                        const std::function<void(const Simulation&)>& everyStep = {}) {
  std::unique_ptr<Simulation> sim = StartModel(plan, c.Settings.Model);
  for (int step = 0; step < plan.Parameters.NumberOfSteps; ++step) {
    Step(*sim, c.Settings.Model.Method);
    if (everyStep) everyStep(*sim);
  }
  return sim;
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void WriteText(const std::string& path, const std::string& text) {
  if (!ReplaceFileContents(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size())))
    Fail("cannot write " + path + " (disk full?)");
}

// The parameters of a candidate in physical units, for best.png and the terminal.
std::vector<std::string> Describe(const Candidate& c) {
  const EncounterGuess& g = c.Guess;
  // FamilySummary depends on this layout: it cuts the first line at " (" and prints the second
  // line whole.
  return {
      "score " + Fixed(c.Value, 3) + " (similarity " + Fixed(c.Similarity, 3) + "), " + FamilyOf(g),
      "mass ratio m2/m1 " + Fixed(g.MassRatio, 2) + ", pericentre " + Fixed(g.Pericentre_kpc, 1) + " kpc, e " +
          Fixed(g.Eccentricity, 2) + ", " + Fixed(g.TimeSincePericentre_myr, 0) + " Myr after pericentre",
      "disc 1: incl " + Fixed(g.Inclination_deg[1], 0) + " deg, node " + Fixed(g.Node_deg[1], 0) + " deg, radius " +
          Fixed(g.Radius_kpc[1], 1) + " kpc",
      "disc 2: incl " + Fixed(g.Inclination_deg[2], 0) + " deg, node " + Fixed(g.Node_deg[2], 0) + " deg, radius " +
          Fixed(g.Radius_kpc[2], 1) + " kpc",
      "view: cos polar " + Fixed(g.ViewCosPolar, 2) + ", azimuth " + Fixed(g.ViewAzimuth_deg, 0) + " deg; " +
          ShortNumber(c.Scale_kpcPerPx) + " kpc/px, v(los) " + Fixed(c.Velocity_kms, 0) + " km/s",
  };
}

// The model at the picture's size in the density picture's colours.
RgbImage ModelImage(const FitContext& c, const Simulation& sim, const SkyView& view) {
  // Counted at the target picture's size, which lets Sheet index target and model pixels with the
  // same offset.
  return ColourDensity(CountParticles(sim, view, c.Width_px, c.Height_px), sim.Run.Galaxy[1].Color,
                       sim.Run.Galaxy[2].Color);
}

// The largest of the three channels, so a pixel counts as equally strong whatever its hue:
// 0x204060 gives 96.
uint32_t Brightest(uint32_t rgb) { return std::max({rgb >> 16 & 255, rgb >> 8 & 255, rgb & 255}); }

// Target | model | overlay (target red, model cyan: white where both agree),
// then the lines of text in the run screen's font.
RgbImage Sheet(const FitTarget& target, const RgbImage& model, const std::vector<std::string>& lines) {
  const int w = target.Picture.Width_px, h = target.Picture.Height_px, gap = 8;
  // Twelve rows a line plus a margin of 8: five lines take 68 rows.
  const int textHeight = 12 * static_cast<int>(lines.size()) + 8;
  int textWidth = 0;
  for (const std::string& line : lines) textWidth = std::max(textWidth, raster::BitmapTextWidth(line, 1) + 16);
  // Long text widens the sheet beyond the three panels; the spare columns stay black.
  const int width = std::max(3 * w + 2 * gap, textWidth), height = h + textHeight;
  RgbImage sheet{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, 0)};
  // Panels start w + gap apart: with w = 300 the third begins at column 616.
  const auto put = [&](int panel, int x, int y, uint32_t rgb) {
    sheet.Pixels[static_cast<size_t>(y) * width + panel * (w + gap) + x] = rgb;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      put(0, x, y, target.Picture.Pixels[i]);
      put(1, x, y, model.Pixels[i]);
      // Clamped first, because a value above 1 would spill out of the red byte when shifted. Light
      // 0.5 becomes 128.
      const uint32_t red = static_cast<uint32_t>(std::lround(255 * std::clamp(target.Light[i], 0.0f, 1.0f)));
      const uint32_t cyan = Brightest(model.Pixels[i]);
      put(2, x, y, red << 16 | cyan << 8 | cyan);
    }
  // The text is drawn as colour indices in a frame of its own, exactly as wide as the sheet, so
  // that after conversion its rows can be copied in one block below the h picture rows.
  std::vector<uint8_t> text(static_cast<size_t>(width) * textHeight, 0);
  const raster::IndexedFrame frame{text.data(), width, textHeight};
  for (size_t i = 0; i < lines.size(); ++i)
    raster::DrawBitmapText(frame, 8, 6 + 12 * static_cast<int>(i), lines[i], 15, 1);
  const RgbImage rgb = IndexedToRgb(frame);
  std::copy(rgb.Pixels.begin(), rgb.Pixels.end(), sheet.Pixels.begin() + static_cast<std::ptrdiff_t>(h) * width);
  return sheet;
}

void WriteFilm(const std::string& path, bool forAnyPlayer, const FitContext& c, const FittedEncounter& fit) {
  // Even sides for the H.264 and VP9 encoders: the picture padded by a pixel.
  const int width = c.Width_px + c.Width_px % 2, height = c.Height_px + c.Height_px % 2;
  const std::unique_ptr<Movie> film = OpenMovie(path, width, height, 25, forAnyPlayer);
  // With 1000 steps every sixth is filmed, 166 frames, and the last step, not a multiple of 6, is
  // added as number 167. With 299 steps the interval is 1 and all 299 are filmed. The max keeps
  // the interval from being 0 on short runs, which would make the remainder below undefined.
  const int steps = fit.Plan.Parameters.NumberOfSteps, every = std::max(1, steps / FilmFrames);
  RunToMoment(c, fit.Plan, [&](const Simulation& sim) {
    if (sim.Run.StepCounter % every != 0 && sim.Run.StepCounter != steps) return;
    // Seen as at the fitted moment, cores free to move: the picture's frame stays fixed.
    const RgbImage frame = ModelImage(c, sim, fit.View);
    RgbImage padded{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, 0)};
    // Row by row, since the padded rows can be one pixel longer than the model's; a single copy
    // would slant the picture.
    for (int y = 0; y < c.Height_px; ++y)
      std::copy_n(frame.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * c.Width_px, c.Width_px,
                  padded.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    film->Add(padded);
  });
  film->Finish();
}

// Written as the first line and compared as a whole on reading, so renaming or moving a column
// makes earlier files unreadable. The order must match the values in CandidateLines and the cell
// numbers in ParseCandidateLines.
const char* const ColumnNames =
    "rank,family,value,similarity,mass_ratio,pericentre_kpc,eccentricity,time_since_pericentre_myr,"
    "incl1_deg,node1_deg,radius1_kpc,incl2_deg,node2_deg,radius2_kpc,view_cos_polar,view_azimuth_deg,"
    "scale_kpc_per_px,velocity_kms,island,u0,u1,u2,u3,u4,u5,u6,u7,u8,u9,u10,u11";
// Counted from 0: u0 is cell 19, and 19 + 12 unit coordinates make 31 cells.
constexpr int UnitColumn = 19, ColumnCount = 31;

}  // namespace

// Text beyond 63 characters is cut off, which only enormous values reach.
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Seventeen significant digits bring a double back unchanged through strtod, so a candidate read
// from a file replays from the same unit coordinates.
std::string Exact(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Empty when the encounter cannot be planned or its cores give no view. The guess is worked out
// afresh from the unit coordinates, while the candidate's own guess stays untouched in the result
// for the printed description.
std::optional<FittedEncounter> ReplayCandidate(const FitContext& c, const Candidate& candidate) {
  FittedEncounter fit{candidate, GuessOf(candidate.Unit, c.Settings.Ranges), {}, {}, {}};
  std::optional<ModelPlan> plan = PlanCandidate(c, fit.Guess, Described::BySearch);
  if (!plan) return std::nullopt;
  fit.Plan = *plan;
  std::shared_ptr<const Simulation> sim = RunToMoment(c, fit.Plan);
  // Taken from the cores of the finished run, so the view belongs to the very state that is drawn.
  const std::optional<SkyView> view = ModelView(CoresNow(*sim), fit.Guess, c.Centre1, c.Centre2);
  if (!view) return std::nullopt;
  fit.View = *view;
  fit.Final = std::move(sim);
  return fit;
}

// Turns the whole encounter into the picture's axes, so that a plain look down +Z shows what the
// fitted view shows. Positions, velocities and spins must all turn together, or the run would
// follow another encounter. The zoom is returned through the reference.
SimulationParameters MenusParameters(const FitContext& c, const FittedEncounter& fit, float& zoom) {
  SimulationParameters set = fit.Plan.Parameters;
  const SkyView& v = fit.View;
  // Scene coordinates (Right, Up, Toward): the menus' XY plane seen from +Z
  // has x to the right and y up, as the picture has.
  const auto turn = [&](float& x, float& y, float& z) {
    // Copied first, because x, y and z are overwritten while the later products still need the old
    // values.
    const double p[3] = {x, y, z};
    x = static_cast<float>(Dot(p, v.Right)), y = static_cast<float>(Dot(p, v.Up)),
    z = static_cast<float>(Dot(p, v.Toward));
  };
  for (int g = 1; g <= 2; ++g) {
    GalaxyParameters& galaxy = set.Galaxy[g];
    turn(galaxy.PositionX, galaxy.PositionY, galaxy.PositionZ);
    turn(galaxy.VelocityX, galaxy.VelocityY, galaxy.VelocityZ);
    double spin[3];
    DiscSpinAxis(galaxy, spin);
    const double turned[3] = {Dot(spin, v.Right), Dot(spin, v.Up), Dot(spin, v.Toward)};
    SpinDiscAbout(turned, galaxy);
  }
  set.ShownPlane = Plane::XY;
  set.DistanceOfObserver = ObserverDistance::Great;
  // The menus' screen shows 6 pixels a kpc at zoom 1 on 640x480.
  const double fieldWidth_kpc = c.Width_px / v.PixelsPerKpc, fieldHeight_kpc = c.Height_px / v.PixelsPerKpc;
  // The smaller ratio wins, so both sides of the field fit. A field of 100 by 76 kpc gives 640/600
  // and 456/456, hence zoom 1.
  zoom = static_cast<float>(std::clamp(std::min(640 / (6 * fieldWidth_kpc), 456 / (6 * fieldHeight_kpc)), 0.01, 100.0));
  return set;
}

// Ranks count from 1 in the order given; nothing is sorted here.
std::vector<std::string> CandidateLines(const std::vector<Candidate>& candidates) {
  std::vector<std::string> lines{ColumnNames};
  int rank = 0;
  for (const Candidate& c : candidates) {
    const EncounterGuess& g = c.Guess;
    std::string line = std::to_string(++rank) + "," + FamilyOf(g);
    for (double value :
         {c.Value, c.Similarity, g.MassRatio, g.Pericentre_kpc, g.Eccentricity, g.TimeSincePericentre_myr,
          g.Inclination_deg[1], g.Node_deg[1], g.Radius_kpc[1], g.Inclination_deg[2], g.Node_deg[2], g.Radius_kpc[2],
          g.ViewCosPolar, g.ViewAzimuth_deg, c.Scale_kpcPerPx, c.Velocity_kms})
      line += "," + ShortNumber(value);
    line += "," + std::to_string(c.Island);
    for (double u : c.Unit) line += "," + Exact(u);
    lines.push_back(line);
  }
  return lines;
}

// Strict on purpose: a wrong header, a wrong number of cells or a bad value ends in Fail, naming
// the path and, for a row, its line. Rank and family are not read, and mass ratio, pericentre,
// eccentricity and radii come from the unit coordinates, so the ranges must be those the lines
// were written with.
std::vector<Candidate> ParseCandidateLines(const std::string& text, const std::string& path, const FitRanges& ranges) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != ColumnNames) Fail(path + ": not a fit piece (its first line differs)");
  std::vector<Candidate> candidates;
  for (int number = 2; std::getline(in, line); ++number) {
    std::vector<std::string> cells;
    std::stringstream row(line);
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    // The code after each check relies on Fail not returning; otherwise a short row would be
    // indexed past its end.
    const auto bad = [&] { Fail(path + ": line " + std::to_string(number) + " is not a candidate"); };
    if (cells.size() != ColumnCount) bad();
    Candidate c;
    const auto number_of = [&](const std::string& cell) {
      char* end = nullptr;
      const double value = std::strtod(cell.c_str(), &end);
      // The whole cell must be a number: "12x" leaves a rest, an empty cell would pass the end
      // test by itself, and "nan" and "inf" are accepted by strtod.
      if (cell.empty() || *end != '\0' || !std::isfinite(value)) bad();
      return value;
    };
    c.Value = number_of(cells[2]);
    c.Similarity = number_of(cells[3]);
    c.Scale_kpcPerPx = number_of(cells[16]);
    c.Velocity_kms = number_of(cells[17]);
    const double island = number_of(cells[18]);
    // Checked before the cast, since converting a double outside int's range is undefined. A
    // fraction is cut: 2.7 becomes 2.
    if (island < 0 || island > 1e6) bad();
    c.Island = static_cast<int>(island);
    for (int i = 0; i < FitDimensions; ++i) {
      c.Unit[i] = number_of(cells[UnitColumn + i]);
      if (c.Unit[i] < 0 || c.Unit[i] > 1) bad();
    }
    // The searched coordinates, then the spins to the orbit and the moment as found.
    c.Guess = GuessOf(c.Unit, ranges);
    // These overwrite what GuessOf gave or left unset, so they must come after it.
    c.Guess.TimeSincePericentre_myr = number_of(cells[7]);
    c.Guess.Inclination_deg[1] = number_of(cells[8]), c.Guess.Node_deg[1] = number_of(cells[9]);
    c.Guess.Inclination_deg[2] = number_of(cells[11]), c.Guess.Node_deg[2] = number_of(cells[12]);
    c.Guess.ViewCosPolar = number_of(cells[14]), c.Guess.ViewAzimuth_deg = number_of(cells[15]);
    candidates.push_back(c);
  }
  return candidates;
}

std::string FamilySummary(const SearchResult& result) {
  std::vector<std::pair<std::string, Candidate>> families(result.Family.begin(), result.Family.end());
  // Copied into a vector to be ordered by value, highest first, rather than by the container's own
  // order.
  std::sort(families.begin(), families.end(),
            [](const auto& a, const auto& b) { return a.second.Value > b.second.Value; });
  std::string text;
  for (const auto& [family, best] : families) {
    const std::vector<std::string> lines = Describe(best);
    text += "  " + family + ": " + lines[0].substr(0, lines[0].find(" (")) + "; " + lines[1] + "\n";
  }
  return text;
}

void WriteFitResults(const std::string& folder, const FitContext& c, const FitTarget& target,
                     const SearchResult& result, const std::string& moviePath, bool movieForAnyPlayer) {
  // Both checks come before the first write, so a failed fit leaves existing result files as they
  // were. The first candidate is taken as the best, so the list must arrive ordered.
  if (result.Best.empty()) Fail("fit: no candidate could be seen through the centres");
  const std::optional<FittedEncounter> fit = ReplayCandidate(c, result.Best.front());
  if (!fit) Fail("fit: the best candidate cannot be run again");
  namespace fs = std::filesystem;
  const auto in = [&](const char* name) { return (fs::path(folder) / name).string(); };

  float zoom = 1;
  // Must run before the encoding, as it also sets the zoom stored in the record.
  const SimulationParameters menus = MenusParameters(c, *fit, zoom);
  const ParameterFileRecord record = EncodeParameterFile(menus, zoom);
  if (!ReplaceFileContents(in("BEST.SIM"), record)) Fail("cannot write " + in("BEST.SIM") + " (disk full?)");

  const RgbImage sheet = Sheet(target, ModelImage(c, *fit->Final, fit->View), Describe(fit->Best));
  WriteRgbPng(in("best.png"), sheet.Pixels.data(), sheet.Width_px, sheet.Height_px);

  std::string csv;
  for (const std::string& line : CandidateLines(result.Best)) csv += line + "\n";
  WriteText(in("fit.csv"), csv);
  // An empty path means no film. Filming runs the encounter a second time, because the replay kept
  // only its final state.
  if (!moviePath.empty()) WriteFilm(moviePath, movieForAnyPlayer, c, *fit);
}

}  // namespace kd::batch
