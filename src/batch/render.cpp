/*
 * Carries one encounter from its settings to files on disk. Render first refuses what the command
 * line got wrong, then tries the output places, and only then starts the run, so that a long
 * computation does not end at a folder that cannot be written. The loop moves the run from one
 * step that writes something to the next and hands each wanted frame to the pictures, the film or
 * both. The names written are gathered on the way for the closing line, and the diagnosis comes
 * from the finished run.
 */
#include "batch/render.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

#include "batch/diagnostics.h"
#include "batch/failure.h"
#include "batch/movie.h"
#include "batch/output_file.h"
#include "batch/picture_files.h"
#include "batch/progress.h"
#include "batch/snapshots.h"
#include "batch/temporaries.h"
#include "engine/formats/pcx.h"
#include "engine/orbit.h"
#include "platform/replacing_file.h"

namespace kd::batch {

std::string StepFileName(const std::string& folder, const std::string& stem, int step, const std::string& extension) {
  char number[16];
  // Padding to six digits makes the names sort in step order: step 42 gives STEM-000042. A larger
  // step takes more digits, and 16 characters hold any 32-bit int.
  std::snprintf(number, sizeof number, "%06d", step);
  return (std::filesystem::path(folder) / (stem + "-" + number + extension)).string();
}

void PrepareOutputFolder(const std::string& folder) {
  std::error_code error;
  // Both calls report through the error code instead of throwing, so a failure reaches the user as
  // a Failure that names the folder.
  if (!std::filesystem::is_directory(folder, error)) {
    std::filesystem::create_directories(folder, error);
    if (error) Fail("cannot make the folder " + folder + ": " + error.message());
  }
  if (!CanReplaceFile((std::filesystem::path(folder) / "kosmodyn-batch.test").string()))
    Fail("cannot write into the folder " + folder + ": " + SystemCause(errno));
}

namespace {

// "3 pictures A..B" for the files written; empty for none.
struct WrittenFiles {
  explicit WrittenFiles(std::string what) : What(std::move(what)) {}
  std::string What, First, Last;
  int Count = 0;
  // The first path goes to First and each later one overwrites Last, so the paths must be added in
  // step order for the range to read rightly. With one file Last stays empty, and Line shows First
  // alone.
  void Add(const std::string& path) { (Count++ == 0 ? First : Last) = std::filesystem::path(path).filename().string(); }
  std::string Line() const {
    if (Count == 0) return "";
    return std::to_string(Count) + " " + What + (Count == 1 ? " " + First : "s " + First + ".." + Last);
  }
};

}  // namespace

std::string Render(const RenderRequest& request, const std::string& stem, std::ostream& diagnosis) {
  const PictureFormat& format = *request.Format;
  const bool vga640 =
      request.Run.Style == PictureStyle::Vga && request.Run.Size.Width == 640 && request.Run.Size.Height == 480;
  if (format.MenusScreenOnly && !vga640) {
    std::string upper = format.Name;
    // toupper is defined only for unsigned char values and EOF, hence the inner cast.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    UsageFail(std::string("--format ") + format.Name + ": a " + upper + " holds the 640x480 vga picture only");
  }
  const bool movie = !request.MoviePath.empty();
  // A wrong extension or option first: it is the command line's fault.
  if (movie || request.ForAnyPlayer) CheckedMovieKind(request.MoviePath, request.ForAnyPlayer);
  // A film alone takes every step unless frames are chosen; with frame
  // options the same frames go to the pictures and the film.
  const bool pictures = !movie || request.Frames.Every > 0 || request.Frames.Pictures > 0;
  FrameChoice choice = request.Frames;
  // Only the copy is changed: the request's own Frames still tell below whether the user chose a
  // number of pictures.
  if (movie && choice.Every == 0 && choice.Pictures == 0) choice.EveryStep = true;

  PrepareOutputFolder(request.OutDir);
  RemoveStaleTemporaries(request.OutDir);
  // The film's place is tried before the run too, not only once it is made.
  if (movie) {
    if (!CanReplaceFile(request.MoviePath)) FailWriting(request.MoviePath);
    RemoveStaleTemporaries(std::filesystem::path(request.MoviePath).parent_path().string());
  }
  const int fileSteps = request.Run.Parameters.NumberOfSteps;
  // A file with zero steps still counts as one here, so there is a last step to draw.
  const int lastStep = std::max(1, fileSteps);
  const std::vector<bool> wanted = WantedSteps(choice, lastStep, fileSteps);
  // Both vectors are indexed by the step itself, from 0 to lastStep, hence the one extra element.
  const std::vector<bool> snapshots =
      request.SnapshotsEvery > 0 ? EveryKth(request.SnapshotsEvery, lastStep) : std::vector<bool>(lastStep + 1);

  // The run asks this function which steps need a picture. The range test keeps other step numbers
  // from reading outside the vector, and as wanted is held by reference it must outlive the run.
  Encounter run(request.Run, [&](int step) { return step >= 0 && step <= lastStep && wanted[step]; });
  std::unique_ptr<Movie> film;
  if (movie)
    film = OpenMovie(request.MoviePath, request.Run.Size.Width, request.Run.Size.Height, request.FramesPerSecond,
                     request.ForAnyPlayer);
  const bool blackWhite = request.Run.Parameters.BlackWhitePictures;
  // Step 0 too: the state the run starts from, for an independent code.
  WrittenFiles pictureFiles("picture"), snapshotFiles("snapshot");
  // Written before the loop, which begins at the step after the current one and so would never
  // reach step 0.
  if (request.SnapshotsEvery > 0) {
    const std::string path = StepFileName(request.OutDir, stem, 0, ".csv");
    WriteSnapshot(path, run.Sim());
    snapshotFiles.Add(path);
  }
  Progress progress("step", lastStep);
  while (!run.Done()) {
    ThrowIfInterrupted();
    // On to the next step that writes something, the steps between in one
    // go, but often enough for the progress line and an interruption.
    int next = run.StepCounter() + 1;
    while (next < lastStep && next - run.StepCounter() < LongestStretch && !wanted[next] && !snapshots[next]) ++next;
    // The search starts at the very next step, so each round advances, and it stops at a wanted or
    // snapshot step, so none of those is jumped over.
    run.StepTo(next);
    const int step = run.StepCounter();
    if (wanted[step]) {
      if (run.IndexedPicture()) {
        const raster::IndexedFrame& screen = run.Screen();
        if (pictures) {
          const std::string path = StepFileName(request.OutDir, stem, step, format.Extension);
          format.WriteScreen(path, screen, blackWhite);
          pictureFiles.Add(path);
        }
        // The film takes the frame before the corner is blanked below; the other way round this
        // frame would lose its corner too.
        if (film) film->Add(screen);
        // The menus' sequence blanks the stamp's corner after each picture.
        if (pictures && request.Frames.Pictures > 0 && format.MenusScreenOnly) BlankPcxNoticeArea(run.MutableScreen());
      } else {
        const RgbImage picture = run.Picture();
        if (pictures) {
          const std::string path = StepFileName(request.OutDir, stem, step, format.Extension);
          // WritePicture is null for a format of the menus' screen only. The test of style and
          // size at the top keeps such a format away from the density style.
          format.WritePicture(path, picture);
          pictureFiles.Add(path);
        }
        if (film) film->Add(picture);
      }
    }
    if (snapshots[step]) {
      const std::string path = StepFileName(request.OutDir, stem, step, ".csv");
      WriteSnapshot(path, run.Sim());
      snapshotFiles.Add(path);
    }
    progress.Update(step);
  }
  std::string line;
  // Empty parts are left out, so the line reads "3 pictures A..B and 4 snapshots C..D in FOLDER",
  // or names the film alone.
  for (const std::string& part : {pictureFiles.Line(), snapshotFiles.Line()})
    if (!part.empty()) line += (line.empty() ? "" : " and ") + part;
  if (!line.empty()) line += " in " + request.OutDir;
  if (film) {
    // The film is finished before it is reported, so a failure here throws instead of returning a
    // line that claims it was written.
    film->Finish();
    line += (line.empty() ? "" : "; ") + std::string("the film ") + request.MoviePath + " (" +
            std::to_string(film->Frames()) + " frames)";
  }
  // The length of one step in million years, by which the diagnosis turns step numbers into times.
  const double millionYearsPerStep = MillionYearsPerTimeUnit * double{request.Run.Parameters.Step};
  const RunDiagnosis checks = run.Diagnosis();
  if (!request.DiagnosticsPath.empty()) {
    const std::string csv = DiagnosisCsv(checks, millionYearsPerStep);
    if (!ReplaceFileContents(request.DiagnosticsPath,
                             std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(csv.data()), csv.size())))
      Fail("cannot write " + request.DiagnosticsPath + " (disk full?)");
  }
  if (!request.Quiet) diagnosis << stem << ": " << DiagnosisLine(checks, millionYearsPerStep) << '\n';
  return "wrote " + line;
}

}  // namespace kd::batch
