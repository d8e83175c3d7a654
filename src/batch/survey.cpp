#include "batch/survey.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "batch/contact_sheet.h"
#include "batch/diagnostics.h"
#include "batch/encounter.h"
#include "batch/failure.h"
#include "batch/menus_limits.h"
#include "batch/output_file.h"
#include "batch/picture_files.h"
#include "batch/progress.h"
#include "batch/render.h"
#include "batch/sim_file.h"
#include "batch/survey_index.h"
#include "batch/temporaries.h"
#include "batch/usable_cores.h"
#include "engine/orbit.h"
#include "engine/parameter_names.h"

namespace kd::batch {

namespace {

struct Plan {
  SimFile File;
  RunSettings Base;
  std::vector<SurveyRange> Ranges;
  SurveyShape Shape;
};

// FNV-1a, 64 bits: enough to tell one survey's pieces from another's.
std::string IdentityOf(const std::string& text) {
  uint64_t hash = 14695981039346656037ULL;
  for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ULL;
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return digits;
}

// Everything that makes the runs what they are: the file's bytes, the
// ranges as read and every run option but the thread count (the same bits
// for any).
std::string SurveyIdentity(const Plan& plan, const RunOptionTexts& options) {
  std::string text(plan.File.Record.begin(), plan.File.Record.end());
  for (const SurveyRange& range : plan.Ranges)
    text += "\n--vary " + range.Name + " " + RangeNumber(range.From) + " " + RangeNumber(range.To) + " " +
            std::to_string(range.Count);
  // The integrator by name even where it is the default: builds may differ in it.
  text += "\n--integrator " + options.Integrator;
  const std::vector<std::string> args = RunOptionArguments(options);
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--threads") ++i;
    else text += "\n" + args[i];
  }
  return IdentityOf(text);
}

Plan MakePlan(const SurveyRequest& request) {
  if (request.Varies.empty() || request.Varies.size() > 2) UsageFail("survey: give --vary once or twice");
  Plan plan{ReadSimFile(request.SimPath), {}, {}, {}};
  plan.Base = MakeRunSettings(plan.File, request.Options);
  // The runs fill every core already: one thread each unless asked.
  if (request.Options.Threads == 0) plan.Base.Threads = 1;
  for (const std::string& vary : request.Varies) plan.Ranges.push_back(ParseSurveyRange(vary));
  if (plan.Ranges.size() == 2 && plan.Ranges[0].Index == plan.Ranges[1].Index)
    UsageFail("survey: --vary " + plan.Ranges[0].Name + " twice");
  plan.Shape.Stem = plan.File.Stem;
  for (const SurveyRange& range : plan.Ranges) {
    plan.Shape.Names.push_back(range.Name);
    plan.Shape.Counts.push_back(range.Count);
  }
  if (plan.Shape.Runs() > 1000000) UsageFail("survey: more than 1,000,000 runs");
  plan.Shape.Identity = SurveyIdentity(plan, request.Options);
  return plan;
}

struct FinishedRun {
  SurveyRow Row;
  RgbImage Picture;  // the frame's pixels, as its file reads back
};

// Run r (1-based): the first range changes slowest.
FinishedRun RunOne(const Plan& plan, int run, const std::string& folder) {
  RunSettings settings = plan.Base;
  FinishedRun done;
  SurveyRow& row = done.Row;
  row.Run = run;
  row.Frame = FrameName(plan.Shape, run);
  int rest = run - 1;
  std::vector<int> at(plan.Ranges.size());
  for (size_t i = plan.Ranges.size(); i-- > 0;) {
    at[i] = rest % plan.Ranges[i].Count;
    rest /= plan.Ranges[i].Count;
  }
  for (size_t i = 0; i < plan.Ranges.size(); ++i) {
    ParameterValue(settings.Parameters, plan.Ranges[i].Index) = plan.Ranges[i].Value(at[i]);
    row.Values.push_back(ParameterText(settings.Parameters, settings.Zoom, plan.Ranges[i].Name));
  }
  Encounter encounter(settings, [&](int step) { return step == std::max<int>(1, settings.Parameters.NumberOfSteps); });
  // The steps in stretches, block by block: only the last one's picture counts.
  while (!encounter.Done()) {
    ThrowIfInterrupted();
    encounter.StepTo(encounter.StepCounter() + LongestStretch);
  }
  // The closest approach of the cores, the start included.
  const RunDiagnosis diagnosis = encounter.Diagnosis();
  row.PericentreKpc = diagnosis.Pericentre_kpc;
  row.PericentreMyr = MillionYearsPerTimeUnit * double{settings.Parameters.Step} * diagnosis.PericentreStep;
  row.FinalSeparationKpc = encounter.CoreSeparation();
  for (const Field& field : CheckFields(diagnosis)) row.Checks.push_back(field.second);
  const std::string path = (std::filesystem::path(folder) / row.Frame).string();
  done.Picture = encounter.Picture();
  if (encounter.IndexedPicture()) WriteIndexedPng(path, encounter.Screen());
  else WriteRgbPng(path, done.Picture.Pixels.data(), done.Picture.Width_px, done.Picture.Height_px);
  return done;
}

// The runs taken from both ends of the grid in turn (1, N, 2, N-1, ...).
// Every run has the same particles and steps, but the adaptive scheme's
// cost grows with the pull near the cores: within a survey it changes
// smoothly along the ranges (2.5 to 1 in the default encounter's mass2
// against angle-x2), so the dearest runs lie at an end more often than
// not, and whichever end it is, they start among the first and do not
// hold up the last jobs alone.
int FromBothEnds(int taken, int runs) { return taken % 2 == 1 ? (taken + 1) / 2 : runs + 1 - taken / 2; }

}  // namespace

std::string ShellQuoted(const std::string& text) {
  if (!text.empty() &&
      text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-+=:,./@%") ==
          std::string::npos)
    return text;
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Survey(const SurveyRequest& request) {
  const Plan plan = MakePlan(request);
  PrepareOutputFolder(request.OutDir);
  if (request.OnlyRun > 0) {
    if (request.OnlyRun > plan.Shape.Runs())
      UsageFail("survey: --run " + std::to_string(request.OnlyRun) + " beyond the " +
                std::to_string(plan.Shape.Runs()) + " runs");
    const SurveyRow row = RunOne(plan, request.OnlyRun, request.OutDir).Row;
    const std::string piece = PieceText(plan.Shape, row);
    const std::string path = (std::filesystem::path(request.OutDir) / PieceName(plan.Shape, row.Run)).string();
    WriteOutputFile(path, piece);
    return "wrote " + row.Frame + " and " + PieceName(plan.Shape, row.Run) + " in " + request.OutDir;
  }
  // The runs of a job list may share the folder with other machines: only
  // the built-in survey and the collection clear it of what dead runs left.
  RemoveStaleTemporaries(request.OutDir);
  const int runs = plan.Shape.Runs();
  const int jobs = std::clamp(request.Jobs > 0 ? request.Jobs : UsableCores(), 1, runs);
  std::vector<SurveyRow> rows(static_cast<size_t>(runs));
  // Each run's frame goes into the sheet as the run ends, on its job's
  // thread: the sheet is made at the size of the first frame.
  std::unique_ptr<ContactSheet> sheet;
  std::once_flag sheetMade;
  std::atomic<int> next{1}, done{0};
  std::atomic<bool> stop{false};
  std::exception_ptr failure;
  std::mutex failureLock;
  Progress progress("run", runs);
  // The calling thread works too, and shows the progress between its runs.
  const auto work = [&](bool showProgress) {
    while (!stop) {
      const int taken = next++;
      if (taken > runs) return;
      const int run = FromBothEnds(taken, runs);
      try {
        FinishedRun finished = RunOne(plan, run, request.OutDir);
        std::call_once(sheetMade, [&] {
          sheet = std::make_unique<ContactSheet>(plan.Shape, finished.Picture.Width_px, finished.Picture.Height_px);
        });
        // The bands of the last runs are left to the end, deflated on every core.
        sheet->Add(finished.Row, finished.Picture, next <= runs);
        rows[static_cast<size_t>(run - 1)] = std::move(finished.Row);
        ++done;
      } catch (...) {
        std::lock_guard<std::mutex> hold(failureLock);
        if (!failure) failure = std::current_exception();
        stop = true;
      }
      if (showProgress) progress.Update(done);
    }
  };
  std::vector<std::thread> workers;
  for (int j = 1; j < jobs; ++j) workers.emplace_back(work, false);
  work(true);
  for (std::thread& worker : workers) worker.join();
  if (failure) std::rethrow_exception(failure);
  WriteSurveyResults(request.OutDir, plan.Shape, rows, *sheet);
  return "wrote " + std::to_string(runs) + " frames " + rows.front().Frame + ".." + rows.back().Frame +
         ", sheet.png and survey.csv in " + request.OutDir;
}

void ListSurveyJobs(const SurveyRequest& request, const std::string& program, std::ostream& out) {
  const Plan plan = MakePlan(request);
  namespace fs = std::filesystem;
  const std::string sim = fs::absolute(ParameterFileName(request.SimPath)).lexically_normal().string();
  const std::string folder = fs::absolute(request.OutDir).lexically_normal().string();
  std::string common = ShellQuoted(program) + " survey " + ShellQuoted(sim);
  for (const std::string& vary : request.Varies) common += " --vary " + ShellQuoted(vary);
  for (const std::string& arg : RunOptionArguments(request.Options)) common += " " + ShellQuoted(arg);
  common += " --out " + ShellQuoted(folder);
  for (int run = 1; run <= plan.Shape.Runs(); ++run) out << common << " --run " << run << '\n';
}

std::string CollectSurvey(const std::string& folder) {
  RemoveStaleTemporaries(folder);
  const CollectedSurvey survey = ReadPieces(folder);
  WriteSurveyResults(folder, survey.Shape, survey.Rows);
  return "wrote sheet.png and survey.csv in " + folder + " from " + std::to_string(survey.Rows.size()) + " pieces";
}

}  // namespace kd::batch
