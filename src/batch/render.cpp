#include "batch/render.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "batch/failure.h"
#include "batch/movie.h"
#include "batch/picture_files.h"
#include "batch/progress.h"
#include "batch/snapshots.h"
#include "platform/replacing_file.h"

namespace kd::batch {

std::string StepFileName(const std::string& folder, const std::string& stem, int step, const std::string& extension) {
  char number[16];
  std::snprintf(number, sizeof number, "%06d", step);
  return (std::filesystem::path(folder) / (stem + "-" + number + extension)).string();
}

void PrepareOutputFolder(const std::string& folder) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    std::filesystem::create_directories(folder, error);
    if (error) Fail("cannot make the folder " + folder + ": " + error.message());
  }
  if (!CanReplaceFile((std::filesystem::path(folder) / "kosmodyn-batch.test").string()))
    Fail("cannot write into the folder " + folder);
}

void Render(const RenderRequest& request, const std::string& stem) {
  const PictureFormat& format = *request.Format;
  const bool vga640 = request.Run.Style == PictureStyle::Vga && request.Run.Size.Width == 640 &&
                      request.Run.Size.Height == 480;
  if (format.MenusScreenOnly && !vga640) {
    std::string upper = format.Name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    UsageFail(std::string("--format ") + format.Name + ": a " + upper + " holds the 640x480 vga picture only");
  }
  const bool movie = !request.MoviePath.empty();
  // A film alone takes every step unless frames are chosen; with frame
  // options the same frames go to the pictures and the film.
  const bool pictures = !movie || request.Frames.Every > 0 || request.Frames.Pictures > 0;
  FrameChoice choice = request.Frames;
  if (movie && choice.Every == 0 && choice.Pictures == 0) choice.EveryStep = true;

  PrepareOutputFolder(request.OutDir);
  const int fileSteps = request.Run.Parameters.NumberOfSteps;
  const int lastStep = std::max(1, fileSteps);
  const std::vector<bool> wanted = WantedSteps(choice, lastStep, fileSteps);
  const std::vector<bool> snapshots =
      request.SnapshotsEvery > 0 ? EveryKth(request.SnapshotsEvery, lastStep) : std::vector<bool>(lastStep + 1);

  Encounter run(request.Run, [&](int step) { return step >= 0 && step <= lastStep && wanted[step]; });
  std::unique_ptr<Movie> film;
  if (movie) film = std::make_unique<Movie>(request.MoviePath, request.Run.Size.Width, request.Run.Size.Height,
                                            request.FramesPerSecond);
  const bool blackWhite = request.Run.Parameters.BlackWhitePictures;
  Progress progress("step", lastStep);
  while (!run.Done()) {
    run.Step();
    const int step = run.StepCounter();
    if (wanted[step]) {
      if (run.IndexedPicture()) {
        const raster::IndexedFrame& screen = run.Screen();
        if (pictures) format.WriteScreen(StepFileName(request.OutDir, stem, step, format.Extension), screen, blackWhite);
        if (film) film->Add(screen);
        // The menus' sequence blanks the stamp's corner after each picture.
        if (pictures && request.Frames.Pictures > 0 && format.MenusScreenOnly) BlankNoticeArea(run.MutableScreen());
      } else {
        const RgbPicture picture = run.Picture();
        if (pictures) format.WritePicture(StepFileName(request.OutDir, stem, step, format.Extension), picture);
        if (film) film->Add(picture);
      }
    }
    if (snapshots[step]) WriteSnapshot(StepFileName(request.OutDir, stem, step, ".csv"), run.Sim());
    progress.Update(step);
  }
  if (film) film->Finish();
}

}  // namespace kd::batch
