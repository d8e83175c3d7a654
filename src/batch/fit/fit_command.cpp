/*
 * Turns the typed options of a fit into settings and a search plan, then lists jobs, collects
 * pieces or searches. RunFit builds the settings and the plan in each mode, so a bad range or
 * count stops it before a picture is read or a folder touched. The modes hang together through the
 * folder of results: a listed line runs one island, that run leaves a CSV piece there, and
 * collecting merges the pieces into the results a single search would write. A search that is
 * interrupted still writes its best before the interrupt is passed on.
 */
#include "batch/fit/fit_command.h"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "batch/failure.h"
#include "batch/fit/fit_outputs.h"
#include "batch/info.h"
#include "batch/input_file.h"
#include "batch/movie.h"
#include "batch/options.h"
#include "batch/render.h"
#include "batch/survey.h"
#include "batch/temporaries.h"
#include "batch/usable_cores.h"
#include "platform/replacing_file.h"

namespace kd::batch {

namespace {

constexpr long DefaultEvaluations = 20000;
constexpr double SmallestMassRatio = 0.01, LargestMassRatio = 100;

// The whole text must be the number: strtod stops at the "k" of "3kpc", so *end is not the closing
// zero. "inf", "nan" and an overflowing "1e999" do parse and are turned away by isfinite. Empty
// text needs its own test, because strtod then leaves end on the closing zero.
double NumberIn(const std::string& text, const std::string& option) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(value)) UsageFail(option + ": \"" + text + "\" is not a number");
  return value;
}

// MIN:MAX (or one value, which fixes the parameter) within low..high.
void ParseRange(const std::string& text, const std::string& option, double low, double high, double& min, double& max) {
  // An option not typed leaves min and max untouched, so the defaults already in FitRanges stay.
  if (text.empty()) return;
  const size_t colon = text.find(':');
  // "0.5:2" gives 0.5 and 2. For "3" colon is npos, the substr takes the whole text and both ends
  // become 3. In "1:2:3" the second part is "2:3", which NumberIn refuses.
  min = NumberIn(text.substr(0, colon), option);
  max = colon == std::string::npos ? min : NumberIn(text.substr(colon + 1), option);
  if (min > max) UsageFail(option + " " + text + ": the minimum lies above the maximum");
  if (min < low || max > high)
    UsageFail(option + " " + text + ": the range must lie within " + ShortNumber(low) + ":" + ShortNumber(high));
}

FitSettings SettingsOf(const FitRequest& r) {
  FitSettings s;
  FitRanges& g = s.Ranges;
  // The lower limit must stay above 0, since GuessOf and UnitOf take the logarithm of both ends.
  ParseRange(r.MassRatio, "--mass-ratio", SmallestMassRatio, LargestMassRatio, g.MassRatioMin, g.MassRatioMax);
  ParseRange(r.Pericentre, "--pericentre", 0.5, 200, g.PericentreMin_kpc, g.PericentreMax_kpc);
  ParseRange(r.Eccentricity, "--eccentricity", 0.1, 5, g.EccentricityMin, g.EccentricityMax);
  ParseRange(r.Time, "--time", 0, 5000, g.TimeMin_myr, g.TimeMax_myr);
  ParseRange(r.Radius, "--radius", 4, 15, g.RadiusMin_kpc[1], g.RadiusMax_kpc[1]);
  // One --radius serves both discs; the indices 1 and 2 are the galaxies.
  g.RadiusMin_kpc[2] = g.RadiusMin_kpc[1], g.RadiusMax_kpc[2] = g.RadiusMax_kpc[1];
  s.RadiiFromLooks = r.Radius.empty();
  // 0 passes and leaves the scale unset, meaning not known. NaN is not below 0, so it takes the
  // isfinite test to catch it.
  if (r.Scale_kpcPerPx < 0 || !std::isfinite(r.Scale_kpcPerPx))
    UsageFail("--scale: a positive number of kpc per pixel");
  if (r.Scale_kpcPerPx > 0) s.Scale_kpcPerPx = r.Scale_kpcPerPx;
  if (!r.VelocityDifference.empty()) {
    const double v = NumberIn(r.VelocityDifference, "--velocity-difference");
    if (std::fabs(v) > 2000) UsageFail("--velocity-difference: within -2000..2000 km/s");
    s.VelocityDifference_kms = v;
  }
  if (r.Particles < 100 || r.Particles > MaxParticles)
    UsageFail("--particles: 100.." + std::to_string(MaxParticles) + " per galaxy");
  s.Model.ParticlesPerGalaxy = r.Particles;
  s.Model.Seed = static_cast<uint64_t>(r.Seed);
  s.Model.Method = r.Integrator.empty() ? DefaultIntegrator : ParseIntegrator(r.Integrator);
  return s;
}

int JobsOf(const FitRequest& r) {
  return r.Jobs > 0 ? r.Jobs : UsableCores();
}

SearchPlan PlanOf(const FitRequest& r) {
  // The parser excludes the pair as well; this holds for a request filled in some other way.
  if (r.Evaluations > 0 && r.Minutes > 0) UsageFail("fit: give --evaluations or --minutes, not both");
  SearchPlan plan;
  plan.Threads = JobsOf(r);
  // Without --islands the number of islands follows the number of jobs, and so may differ from one
  // machine to the next.
  plan.Islands = r.Islands > 0 ? r.Islands : plan.Threads;
  // With a 32-bit unsigned the seeds 1 and 4294967297 start the same search, although SettingsOf
  // hands the discs' seed on in 64 bits.
  plan.Seed = static_cast<unsigned>(r.Seed);
  plan.Seconds = r.Minutes * 60;
  // With --minutes the total is 0, which RunIsland reads as no limit on the count; the deadline
  // ends the search instead.
  const long total = r.Minutes > 0 ? 0 : (r.Evaluations > 0 ? r.Evaluations : DefaultEvaluations);
  // Rounded up, so that no island is left with 0, which would mean no limit: 20000 over 6 islands
  // is 3334 each, 20004 in all.
  plan.EvaluationsPerIsland = total > 0 ? (total + plan.Islands - 1) / plan.Islands : 0;
  // A single island keeps its number, which enters its random seeds, and its share of the whole
  // budget, so it does the work it would do within the full fit. Islands count from 0: of 8, the
  // last is 7.
  if (r.OnlyIsland >= 0) {
    if (r.OnlyIsland >= plan.Islands)
      UsageFail("--island " + std::to_string(r.OnlyIsland) + " beyond the " + std::to_string(plan.Islands) +
                " islands");
    plan.FirstIsland = r.OnlyIsland, plan.IslandsHere = 1;
  } else {
    plan.IslandsHere = plan.Islands;
  }
  return plan;
}

// Padded to four digits; island 12345 simply takes five. Even the longest int needs 23 bytes with
// the closing zero, so the name is not cut.
std::string PieceName(int island) {
  char name[32];
  std::snprintf(name, sizeof name, "island-%04d.csv", island);
  return name;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  if (!ReplaceFileContents(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size())))
    Fail("cannot write " + path + " (disk full?)");
}

// The progress line on a terminal: evaluations, best value, rate, time left.
SearchProgress ProgressLine(const SearchPlan& plan) {
  // Off a terminal the function returned is empty; the search tests it before each call, so a log
  // gets no control codes.
  if (isatty(STDERR_FILENO) != 1) return {};
  const long total = plan.EvaluationsPerIsland * plan.IslandsHere;
  return [total, plan](long done, double best, double seconds) {
    // 5000 of 20000 evaluations after 50 s make 100/s and 150 s left. An island checks its budget
    // between generations and can overshoot it, hence the floor at 0.
    const double rate = seconds > 0 ? done / seconds : 0;
    const double left = plan.Seconds > 0 ? std::max(0.0, plan.Seconds - seconds)
                                         : (rate > 0 ? std::max(0.0, (total - done) / rate) : 0);
    // The return and the erase code clear the old line first, so a shorter text leaves no tail of
    // a longer one. Until a candidate has been kept, best is WorstValue and is shown as 0.
    std::fprintf(stderr, "\r\033[Kfit: %ld evaluations, best %.3f, %.0f/s, %.0f s left", done,
                 best > WorstValue ? best : 0.0, rate, left);
    std::fflush(stderr);
  };
}

// Repeats the options for a job line. Paths are made absolute because a job may start in another
// folder; options left empty are omitted, and the job then applies the same defaults. The film is
// left out, since a run of one island ends before films are made. RunFit adds the budget, the
// islands and the output folder.
std::vector<std::string> OptionArguments(const FitRequest& r) {
  namespace fs = std::filesystem;
  std::vector<std::string> a{fs::absolute(r.TargetPath).lexically_normal().string(), "--centre1", r.Centre1,
                             "--centre2", r.Centre2};
  const auto add = [&](const char* option, const std::string& value) {
    if (!value.empty()) a.insert(a.end(), {option, value});
  };
  if (!r.MaskPath.empty()) add("--mask", fs::absolute(r.MaskPath).lexically_normal().string());
  add("--mass-ratio", r.MassRatio);
  add("--pericentre", r.Pericentre);
  add("--eccentricity", r.Eccentricity);
  add("--time", r.Time);
  add("--radius", r.Radius);
  if (r.Scale_kpcPerPx > 0) add("--scale", Exact(r.Scale_kpcPerPx));
  add("--velocity-difference", r.VelocityDifference);
  add("--integrator", r.Integrator);
  add("--particles", std::to_string(r.Particles));
  add("--seed", std::to_string(r.Seed));
  return a;
}

}  // namespace

// CLI11 binds each option to a field of r and fills it while parsing, so r must outlive the parse.
// A field whose option is not typed keeps its default from FitRequest. The subcommand returned
// belongs to app.
CLI::App* AddFitCommand(CLI::App& app, FitRequest& r) {
  CLI::App* fit = app.add_subcommand("fit", "find the encounter that makes a picture of a pair look as it does");
  fit->add_option("picture", r.TargetPath, "the pair's picture")->required()->type_name("TARGET.png|.jpg");
  fit->add_option("--centre1", r.Centre1, "nucleus of galaxy 1 in the picture's pixels")->required()->type_name("X,Y");
  fit->add_option("--centre2", r.Centre2, "nucleus of galaxy 2")->required()->type_name("X,Y");
  fit->add_option("--scale", r.Scale_kpcPerPx, "the picture's scale when the distance is known")
      ->type_name("KPC_PER_PX");
  fit->add_option("--mass-ratio", r.MassRatio, "mass 2 / mass 1 searched (default 0.2:5)")->type_name("MIN:MAX");
  fit->add_option("--pericentre", r.Pericentre, "closest approach, kpc (default 3:16)")->type_name("MIN:MAX");
  fit->add_option("--eccentricity", r.Eccentricity, "orbit's eccentricity (default 0.7:1.3)")->type_name("MIN:MAX");
  fit->add_option("--time", r.Time, "time since the pericentre, Myr (default 20:700)")->type_name("MIN:MAX");
  fit->add_option("--radius", r.Radius, "discs' radii, kpc (default 4:15)")->type_name("MIN:MAX");
  fit->add_option("--velocity-difference", r.VelocityDifference,
                  "line-of-sight velocity of galaxy 2 relative to galaxy 1, km/s (from the redshifts)")
      ->type_name("KMS");
  fit->add_option("--mask", r.MaskPath, "pixels to ignore in white, black elsewhere")->type_name("FILE.png");
  // The check starts at 1, so a 0 in the field means that the option was not typed; --jobs and
  // --islands work the same way. The pointer is kept for the excludes of --minutes.
  auto* evaluations = fit->add_option("--evaluations", r.Evaluations, "candidate runs (default 20000)")
                          ->type_name("N")
                          ->check(CLI::Range(1L, 100000000L));
  fit->add_option("--minutes", r.Minutes, "search this long instead")
      ->type_name("M")
      ->check(CLI::Range(0.001, 1e6))
      ->excludes(evaluations);
  fit->add_option("--jobs", r.Jobs, "islands at once (default: every core)")
      ->type_name("J")
      ->check(CLI::Range(1, 1024));
  fit->add_option("--islands", r.Islands, "independent restarts (default: one per job)")
      ->type_name("R")
      ->check(CLI::Range(1, 100000));
  fit->add_option("--seed", r.Seed, "seed of the search and of the random discs (default 1)")->type_name("S");
  fit->add_option("--particles", r.Particles,
                  "particles per galaxy of each candidate (default " + std::to_string(DefaultFitParticles) + ")")
      ->type_name("N");
  fit->add_option("--integrator", r.Integrator,
                  "the candidates' integrator (default: the companion's, " +
                      std::string(IntegratorName(DefaultIntegrator)) + ")")
      ->type_name(IntegratorChoices());
  fit->add_option("--out", r.OutDir, "folder of the results (default: the current one)")->type_name("DIR");
  fit->add_option("--movie", r.MoviePath, "a film of the best encounter up to the fitted moment")
      ->type_name("FILE.mp4|.webm|.gif");
  fit->add_flag(AnyPlayerOption, r.MovieForAnyPlayer, AnyPlayerHelp);
  fit->add_flag("--list-jobs", r.ListJobs, "print one self-contained command per island instead of running");
  // The range here is only a coarse one: PlanOf compares the number with the islands of this fit.
  fit->add_option("--island", r.OnlyIsland, "only island K (0-based), leaving its piece in --out")
      ->type_name("K")
      ->check(CLI::Range(0, 99999));
  fit->add_option("--collect", r.CollectFolder, "the results from the island pieces in DIR")->type_name("DIR");
  return fit;
}

void RunFit(const FitRequest& r, const std::string& program, std::ostream& out) {
  // Everything is checked before anything is written.
  const FitSettings settings = SettingsOf(r);
  const SearchPlan plan = PlanOf(r);
  // Called for its check alone, so that a film that cannot be made is refused now and not after a
  // long search.
  if (!r.MoviePath.empty() || r.MovieForAnyPlayer) CheckedMovieKind(r.MoviePath, r.MovieForAnyPlayer);
  // Job lines need nothing but the options, so this branch ends before the picture is read.
  if (r.ListJobs) {
    if (r.OnlyIsland >= 0 || !r.CollectFolder.empty()) UsageFail("fit --list-jobs takes no --island or --collect");
    const std::string folder = std::filesystem::absolute(r.OutDir).lexically_normal().string();
    std::string common = ShellQuoted(program) + " fit";
    for (const std::string& argument : OptionArguments(r)) common += " " + ShellQuoted(argument);
    // The count has to be spelled out: with --jobs 1 alone PlanOf would settle on one island and
    // refuse --island 1.
    common += " --islands " + std::to_string(plan.Islands) + " --jobs 1";
    // The rounded total survives the trip: 3334 for each of 6 islands is printed as 20004, and
    // PlanOf divides that into 3334 again.
    if (plan.Seconds > 0) common += " --minutes " + Exact(r.Minutes);
    else common += " --evaluations " + std::to_string(plan.EvaluationsPerIsland * plan.Islands);  // the whole fit's
    common += " --out " + ShellQuoted(folder);
    for (int island = 0; island < plan.Islands; ++island) out << common << " --island " << island << '\n';
    return;
  }
  const FitTarget target =
      LoadFitTarget(r.TargetPath, ParseCentre(r.Centre1, "--centre1"), ParseCentre(r.Centre2, "--centre2"), r.MaskPath);
  const FitContext context = MakeFitContext(target, settings);

  if (!r.CollectFolder.empty()) {
    if (r.OnlyIsland >= 0) UsageFail("fit --collect takes no --island");
    SearchResult merged;
    std::error_code error;
    std::vector<std::filesystem::path> pieces;
    // If the folder cannot be opened, the iterator equals the end and the loop is skipped; the
    // error is reported after it.
    for (const auto& entry : std::filesystem::directory_iterator(r.CollectFolder, error)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("island-") && name.ends_with(".csv")) pieces.push_back(entry.path());
    }
    if (error) Fail("cannot read the folder " + r.CollectFolder + ": " + error.message());
    if (pieces.empty()) Fail("fit --collect: no island-NNNN.csv in " + r.CollectFolder);
    // Folders are listed in no fixed order. Sorting hands the candidates to Keep in the same order
    // on each run; that island-10000 sorts before island-9999 does no harm to that.
    std::sort(pieces.begin(), pieces.end());
    for (const auto& piece : pieces) {
      std::vector<uint8_t> bytes;
      if (!ReadInputFile(piece.string(), 1 << 20, bytes) || bytes.size() > (1 << 20))
        Fail("cannot read " + piece.string());
      for (const Candidate& c :
           ParseCandidateLines(std::string(bytes.begin(), bytes.end()), piece.string(), context.Settings.Ranges))
        Keep(merged, c);
    }
    out << WriteFitResults(r.CollectFolder, context, target, merged, r.MoviePath, r.MovieForAnyPlayer) << "collected "
        << pieces.size() << " pieces: best score " << Fixed(merged.Best.front().Value, 3) << "\n"
        << FamilySummary(merged);
    return;
  }

  // Loaded this late because listing and collecting do without it.
  LoadSearchModule();
  PrepareOutputFolder(r.OutDir);
  RemoveStaleTemporaries(r.OutDir);
  // Ctrl+C ends the search; the best found so far is then written, and the
  // program ends as interrupted.
  SearchResult result = Search(context, plan, InterruptCame, ProgressLine(plan));
  if (isatty(STDERR_FILENO) == 1) std::fprintf(stderr, "\r\033[K");
  // Read before the results are written, so an interrupt during the writing is not reported as
  // having cut the search short.
  const bool stopped = InterruptCame();
  if (r.OnlyIsland >= 0) {
    // The best of each family goes in beside the overall best, so a family too weak for that list
    // still reaches the collected summary. A candidate can therefore appear twice in a piece.
    std::vector<Candidate> kept = result.Best;
    for (const auto& [family, best] : result.Family) kept.push_back(best);
    WriteLines((std::filesystem::path(r.OutDir) / PieceName(r.OnlyIsland)).string(), CandidateLines(kept));
    out << "island " << r.OnlyIsland << ": " << result.Evaluations << " evaluations\n";
    ThrowIfInterrupted();
    return;
  }
  // Seconds are rounded to one decimal, 12.34 to 12.3; the tiny lower bound keeps the rate from
  // dividing by zero.
  out << WriteFitResults(r.OutDir, context, target, result, r.MoviePath, r.MovieForAnyPlayer)
      << (stopped ? "interrupted after " : "") << result.Evaluations << " evaluations in "
      << ShortNumber(std::round(result.Seconds * 10) / 10) << " s ("
      << ShortNumber(std::round(result.Evaluations / std::max(result.Seconds, 1e-9))) << "/s); best score "
      << Fixed(result.Best.front().Value, 3) << "; the best of each family:\n"
      << FamilySummary(result);
  // Comes last, once the results are on disk and the summary is out.
  ThrowIfInterrupted();
}

}  // namespace kd::batch
