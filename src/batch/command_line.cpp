/*
 * Declares the subcommands with CLI11, parses the arguments into local request structures and runs
 * the one subcommand that was given. Parsing and running have separate try blocks: the first
 * answers help and wrong usage, the second turns exceptions from the work into one line on
 * standard error and an exit status. Run options and profiles stay plain texts while parsing and
 * are interpreted by the functions that do the work. Results go to standard output, which is
 * checked once at the end.
 */
#include "batch/command_line.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

#include "batch/convert.h"
#include "batch/failure.h"
#include "batch/fit/fit_command.h"
#include "batch/info.h"
#include "batch/listing.h"
#include "batch/movie.h"
#include "batch/number_checks.h"
#include "batch/orbit.h"
#include "batch/picture_formats.h"
#include "batch/render.h"
#include "batch/run_options.h"
#include "batch/sim_file.h"
#include "batch/survey.h"
#include "batch/temporaries.h"
#include "engine/parameter_names.h"

namespace kd::batch {

namespace {

constexpr const char* Program = "kosmodyn-batch";

// Shared by render and survey, through AddRunOptions, and by info. CLI11 keeps references to the
// fields, so the texts must live until parsing is over.
void AddPotentialOptions(CLI::App& command, PotentialTexts& texts) {
  command.add_option("--potential", texts.Both, "both galaxies' mass profile (default point, the menus' masses)")
      ->type_name("PROFILE");
  command
      .add_option("--potential1", texts.Galaxy1,
                  "galaxy 1's profile: point, plummer:a=KPC, hernquist:a=KPC, "
                  "logarithmic:core=KPC,cut=KPC[,v=KM/S]")
      ->type_name("PROFILE");
  command.add_option("--potential2", texts.Galaxy2, "galaxy 2's profile, as --potential1")->type_name("PROFILE");
  command.add_flag("--friction", texts.Friction, "dynamical friction on each core in the other's halo");
  command.add_option("--coulomb-log", texts.CoulombLogarithm, "ln(Lambda) of the friction (default 3)")->type_name("L");
}

void AddRunOptions(CLI::App& command, RunOptionTexts& texts) {
  command.add_option("--set", texts.Sets, "NAME=VALUE: a parameter of the file changed for this run (repeatable)")
      ->type_name("NAME=VALUE");
  command.add_option("--follow", texts.Follow, "keep galaxy 1, galaxy 2 or the pair's centre in the middle")
      ->type_name("1|2|centre");
  // The names come from the table of integrators, so a scheme added there appears in the help
  // without a change here.
  const std::string names = Listed(
      Integrators(), [](const IntegratorScheme& scheme) { return scheme.Name; }, "|", "|");
  command.add_option("--integrator", texts.Integrator, IntegratorHelp())->type_name(names);
  command.add_option("--particles", texts.Particles, "particles per galaxy instead of the file's (9..4000000)")
      ->type_name("N")
      ->check(WholeNumberCheck(9, LargestParticleCount));
  // Zero is a seed like any other; the whole unsigned 64-bit range is accepted.
  command.add_option("--seed", texts.Seed, "seed of the random discs (default 1)")
      ->type_name("S")
      ->check(WholeNumberCheck(0, UINT64_MAX));
  command.add_option("--threads", texts.Threads, "threads of one run's step, 1..256 (same bits for any count)")
      ->type_name("T")
      ->check(WholeNumberCheck(1, 256));
  command.add_option("--size", texts.Size, "picture size, the view scaled (default 640x480)")->type_name("WxH");
  command.add_option("--style", texts.Style, "vga (the run screen, default) or density")->type_name("vga|density");
  AddPotentialOptions(command, texts.Potentials);
}

// The program's own path, for job lines that run on other machines.
std::string ProgramPath(const char* argv0) {
  // On Linux this link names the running executable even when argv[0] is a bare name found through
  // PATH. Where it cannot be read, argv[0] is taken relative to the current folder.
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return self.string();
  return std::filesystem::absolute(argv0).string();
}

}  // namespace

// The variables bound to options below are filled during app.parse, so they are declared before it
// and read only after it.
int RunCommandLine(int argc, const char* const* argv) {
  CLI::App app{"kosmodyn-batch: pictures, films, surveys and orbit set-ups of galaxy encounters, without the menus.",
               Program};
  // Exactly one subcommand has to be given, so one branch of the chain further down applies.
  app.require_subcommand(1);

  bool quiet = false;
  RenderRequest render;
  RunOptionTexts renderOptions;
  // Starts as the default's name, so leaving out --format and naming the default take the same
  // path through ParseFormat.
  std::string format = DefaultPictureFormat().Name;
  CLI::App* renderCommand = app.add_subcommand("render", "run FILE.SIM unpaced and write its frames");
  renderCommand->add_option("file", render.SimPath, "the parameter file")->required()->type_name("FILE.SIM");
  renderCommand->add_option("--every", render.Frames.Every, "frames at steps K, 2K, ... and the last")
      ->type_name("K")
      ->check(WholeNumberCheck(1));
  renderCommand->add_option("--pictures", render.Frames.Pictures, "N frames at the steps of the menus' sequence")
      ->type_name("N")
      ->check(WholeNumberCheck(1));
  renderCommand->add_option("--format", format, PictureFormatHelp())->type_name(PictureFormatNames("|", "|"));
  renderCommand->add_option("--out", render.OutDir, "folder of the frames (default: the current one)")
      ->type_name("DIR");
  renderCommand->add_option("--movie", render.MoviePath, "a film of the frames (every step when none are chosen)")
      ->type_name("FILE.mp4|.webm|.gif");
  renderCommand->add_flag(AnyPlayerOption, render.ForAnyPlayer, AnyPlayerHelp);
  renderCommand->add_option("--fps", render.FramesPerSecond, "frames per second of the film (default 25)")
      ->type_name("N")
      ->check(WholeNumberCheck(1, 120));
  renderCommand
      ->add_option("--snapshots", render.SnapshotsEvery, "CSV of every particle at steps 0, K, 2K, ... and the last")
      ->type_name("K")
      ->check(WholeNumberCheck(1));
  renderCommand
      ->add_option("--diagnostics", render.DiagnosticsPath,
                   "the run's diagnosis as CSV: conservation, pericentre, fates per galaxy")
      ->type_name("FILE.csv");
  AddRunOptions(*renderCommand, renderOptions);
  renderCommand->add_flag("--quiet", quiet, "no line saying what was written, nor the run's diagnosis");
  // The two ways of choosing frames cannot be mixed; giving both is a parse error and ends with
  // ExitUsage.
  renderCommand->get_option("--every")->excludes(renderCommand->get_option("--pictures"));

  SurveyRequest survey;
  bool listJobs = false;
  std::string collectFolder;
  CLI::App* surveyCommand = app.add_subcommand("survey", "a grid of runs over one or two parameters");
  // Not marked as required, because --collect works without a parameter file; the other ways of
  // running a survey check for it after parsing.
  surveyCommand->add_option("file", survey.SimPath, "the parameter file")->type_name("FILE.SIM");
  surveyCommand->add_option("--vary", survey.Varies, "NAME=FROM:TO:COUNT over one of the 24 reals (once or twice)")
      ->type_name("NAME=FROM:TO:COUNT");
  surveyCommand->add_option("--out", survey.OutDir, "folder of the results (default: the current one)")
      ->type_name("DIR");
  surveyCommand->add_option("--jobs", survey.Jobs, "runs at once (default: every core)")
      ->type_name("J")
      ->check(WholeNumberCheck(1));
  surveyCommand->add_flag("--list-jobs", listJobs, "print one self-contained command per run instead of running");
  surveyCommand->add_option("--run", survey.OnlyRun, "only run N, leaving its frame and index piece in --out")
      ->type_name("N")
      ->check(WholeNumberCheck(1));
  surveyCommand->add_option("--collect", collectFolder, "build survey.csv and sheet.png from the pieces in DIR")
      ->type_name("DIR");
  // The texts go into the request itself, unlike render's, which are turned into settings here
  // before the run.
  AddRunOptions(*surveyCommand, survey.Options);
  surveyCommand->add_flag("--quiet", quiet, "no line saying what was written");

  OrbitOptions orbit;
  CLI::App* orbitCommand = app.add_subcommand("orbit", "write a .SIM from an encounter's orbit");
  AddOrbitOptions(*orbitCommand, orbit);

  std::string infoPath;
  CLI::App* infoCommand = app.add_subcommand("info", "a parameter file's values in physical units and its orbit");
  infoCommand->add_option("file", infoPath, "the parameter file")->required()->type_name("FILE.SIM");
  // Kept apart from the run options: info takes only the profile options, not those of a run.
  PotentialTexts infoPotentials;
  AddPotentialOptions(*infoCommand, infoPotentials);

  std::string pcxPath, pngPath;
  bool screenColours = false;
  CLI::App* convertCommand = app.add_subcommand("convert", "a PCX picture of the program to PNG");
  convertCommand->add_option("file", pcxPath, "the picture")->required()->type_name("FILE.PCX");
  convertCommand->add_option("-o,--output", pngPath, "the PNG (default: FILE with .png)")->type_name("FILE.png");
  convertCommand->add_flag("--screen-colours", screenColours,
                           "a colour picture in the run screen's colours instead of the file's palette");

  FitRequest fit;
  CLI::App* fitCommand = AddFitCommand(app, fit);

  try {
    // CLI11 reports a request for help by an exception as well. The two help types derive from
    // ParseError, so they have to be caught before it; otherwise --help would be printed as an
    // error.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // Prints the help text and returns 0.
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // A mistyped subcommand would otherwise read "A subcommand is required".
    if (app.get_subcommands().empty() && argc > 1 && argv[1][0] != '-') {
      std::string names;
      // With an empty filter the call returns all declared subcommands, while without an argument,
      // as in the test above, it returns those that were parsed. For "rendr" the message lists
      // render, survey, orbit and the others.
      for (const CLI::App* command : app.get_subcommands({}))
        names += (names.empty() ? "" : ", ") + command->get_name();
      std::cerr << Program << ": unknown subcommand " << QuotedText(argv[1], '\'') << " (one of " << names << ")\n";
    } else {
      std::cerr << Program << ": " << e.what() << " (see --help)\n";
    }
    return ExitUsage;
  }

  // What a run wrote; a signal during its last writes still ends it as
  // interrupted: the caller asked to stop.
  const auto Say = [&](const std::string& line) {
    ThrowIfInterrupted();
    if (!quiet) std::cout << line << '\n';
  };
  std::optional<InterruptHandling> interrupts;
  // Set up only for the subcommands that can run long, and only once the arguments are known to be
  // good. The optional lives outside the try block, so the handling is still in place while the
  // catch clauses report.
  if (renderCommand->parsed() || surveyCommand->parsed() || fitCommand->parsed()) interrupts.emplace();
  try {
    if (renderCommand->parsed()) {
      const SimFile file = ReadSimFile(render.SimPath);
      // The file is read first because the settings are made from its values and the option texts
      // together. A failure in either, or in the format's name, ends the command before any frame
      // is made.
      render.Run = MakeRunSettings(file, renderOptions);
      render.Format = &ParseFormat(format);
      render.Quiet = quiet;
      Say(Render(render, file.Stem, std::cerr));
    } else if (surveyCommand->parsed()) {
      if (!collectFolder.empty()) {
        if (!survey.SimPath.empty() || !survey.Varies.empty() || listJobs)
          UsageFail("survey --collect DIR takes nothing else");
        Say(CollectSurvey(collectFolder));
      } else {
        if (survey.SimPath.empty()) UsageFail("survey: FILE.SIM is required");
        // The list is the output asked for, so it does not go through Say and --quiet leaves it
        // alone. The full program path lets the printed commands work from another folder.
        if (listJobs) ListSurveyJobs(survey, ProgramPath(argv[0]), std::cout);
        else Say(Survey(survey));
      }
    } else if (orbitCommand->parsed()) {
      std::cout << WriteOrbitFile(orbit);
      // Only a warning: the file has been written, and the exit status stays 0.
      if (!ShownInOpenList(orbit.OutPath))
        std::cerr << Program << ": warning: the menus' Open list will not show " << orbit.OutPath
                  << " (it lists 8.3 names, such as PARABOL.SIM)\n";
    } else if (infoCommand->parsed()) {
      SimFile file = ReadSimFile(infoPath);
      // The profiles are built from the file's parameters as well as the options, so the file has
      // to be read before them.
      const auto potentials = MakePotentials(infoPotentials, file.Parameters);
      std::cout << DescribeFile(file, potentials);
    } else if (fitCommand->parsed()) {
      RunFit(fit, ProgramPath(argv[0]), std::cout);
    } else if (convertCommand->parsed()) {
      // Replaces only the last extension and keeps the folder: shots/A.PCX becomes shots/A.png.
      if (pngPath.empty()) pngPath = std::filesystem::path(pcxPath).replace_extension(".png").string();
      ConvertPcx(pcxPath, pngPath, screenColours);
    }
  } catch (const Failure& failure) {
    std::cerr << Program << ": " << failure.what() << '\n';
    // A Failure brings its own status, so wrong usage found after parsing can end differently from
    // work that failed.
    return failure.Status;
  } catch (const std::bad_alloc&) {
    // Caught ahead of std::exception, its base class, to give a plainer message than what() would.
    std::cerr << Program << ": not enough memory\n";
    return ExitFailed;
  } catch (const std::exception& error) {
    std::cerr << Program << ": " << error.what() << '\n';
    return ExitFailed;
  }
  // Output may still sit in the buffer, and a full disk shows only when it is written. The stream
  // keeps its error state, so this one test also covers writes that failed earlier, whichever
  // subcommand made them.
  std::cout.flush();
  if (!std::cout) {
    std::cerr << Program << ": cannot write to standard output\n";
    return ExitFailed;
  }
  return ExitOk;
}

}  // namespace kd::batch
