// kosmodyn-batch's own work, each against a reference timed in the same run:
// - render of the default encounter (2 x 5,460 random particles, 2,000
//   steps, final frame written as PNG) against its 2,000 steps alone;
// - the same render, and one with the file's own 442 particles, as a
//   process of its own (kosmodyn-batch started, its libraries loaded)
//   against the render in-process;
// - a 9 x 9 survey of the default encounter (mass2 against angle-x2) on 1,
//   2, 4, 8 jobs and on every core the process may use (taskset limits
//   them): runs per second and the ratios to one job; the contact sheet is
//   made during the runs, and its collection from the frames' files (what
//   `survey --collect` does) is timed apart;
// - an MP4 of 300 frames at 640x480 against the same 300 frames drawn
//   without a film (the encoding's share of the whole), and against the same
//   frames encoded as one stream by one x264 encoder on its own threads
//   (preset fast, 4:2:0 at the screen's size through swscale, not muxed):
//   the film before it was made in pieces on every core; and the MP4 for
//   any player (4:2:0 at twice the size) against that film.
// The ratios are printed at the end.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>
#include <algorithm>
#include <string>

#include "batch/encounter.h"
#include "batch/render.h"
#include "batch/sim_file.h"
#include "batch/survey.h"
#include "batch/usable_cores.h"
#include "engine/construction.h"
#include "engine/random_stream.h"
#include "engine/step_threads.h"
#include "raster/palette.h"

namespace {

using namespace kd;
using namespace kd::batch;

const std::string DefaultSim = std::string(KD_RUN_DIR) + "/DEFAULT.SIM";

std::map<std::string, double>& Seconds() {
  static std::map<std::string, double> seconds;  // the benchmark's own bookkeeping
  return seconds;
}

// A fresh folder for one benchmark's files, removed at the end.
struct Scratch {
  std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("kd-bench-" + std::to_string(getpid()));
  Scratch() { std::filesystem::create_directories(Dir); }
  ~Scratch() { std::filesystem::remove_all(Dir); }
};

RunSettings DefaultRun(int steps) {
  RunSettings settings;
  const SimFile file = ReadSimFile(DefaultSim);
  settings.Parameters = file.Parameters;
  settings.Zoom = file.Zoom;
  settings.Parameters.NumberOfSteps = static_cast<int16_t>(steps);
  return settings;
}

// The median of the iterations' times: a shared machine's outliers fall out.
template <typename Work>
void Time(benchmark::State& state, const std::string& name, Work work) {
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  Seconds()[name] = times.empty() ? 0 : times[times.size() / 2];
}

void BM_StepsAlone(benchmark::State& state) {
  const RunSettings settings = DefaultRun(2000);
  Time(state, "steps", [&] {
    Simulation sim(MaxParticles);
    PrepareRunState(sim.Run, settings.Parameters, 1000);
    RandomStream random(1);
    BuildGalaxies(sim, std::ref(random), MaxParticles);
    StepThreads threads(1);
    for (int i = 0; i < 2000; ++i) threads.Step(sim);
    benchmark::DoNotOptimize(sim.Run.Galaxy[1].PositionX);
  });
}

// Arg: particles a galaxy, 0 for the file's own.
std::string RenderName(const benchmark::State& state, const char* how) {
  return std::string(how) + (state.range(0) ? "" : " 442");
}

void BM_RenderFinalFrame(benchmark::State& state) {
  Scratch scratch;
  RenderRequest request;
  request.Run = DefaultRun(2000);
  request.Run.ParticlesPerGalaxy = static_cast<int>(state.range(0));
  request.OutDir = scratch.Dir.string();
  Time(state, RenderName(state, "render"), [&] {
    std::ostringstream diagnosis;
    Render(request, "DEFAULT", diagnosis);
  });
}

extern "C" char** environ;

void BM_RenderProcess(benchmark::State& state) {
  Scratch scratch;
  const std::string program = std::string(KD_RUN_DIR) + "/kosmodyn-batch";
  std::vector<std::string> args = {program, "render", DefaultSim, "--set", "steps=2000", "--out", scratch.Dir.string()};
  if (state.range(0)) args.insert(args.end(), {"--particles", std::to_string(state.range(0))});
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  Time(state, RenderName(state, "process"), [&] {
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      state.SkipWithError("kosmodyn-batch render failed");
  });
}

// mass2 against angle-x2 over the default encounter, 81 runs.
SurveyRequest NineByNine(const Scratch& scratch) {
  SurveyRequest request;
  request.SimPath = DefaultSim;
  request.Varies = {"mass2=0.1:0.9:9", "angle-x2=0:180:9"};
  request.OutDir = scratch.Dir.string();
  return request;
}

std::string SurveyName(int jobs) { return "survey" + std::to_string(jobs); }

void BM_Survey9x9(benchmark::State& state) {
  Scratch scratch;
  SurveyRequest request = NineByNine(scratch);
  request.Jobs = static_cast<int>(state.range(0));
  const std::string name = SurveyName(request.Jobs);
  Time(state, name, [&] { Survey(request); });
  state.counters["runs_per_s"] = 81 / Seconds()[name];
}

void SurveyJobs(benchmark::internal::Benchmark* b) {
  const int all = UsableCores();
  for (int jobs : {1, 2, 4, 8})
    if (jobs < all) b->Arg(jobs);
  b->Arg(all);
}

// The sheet and index collected from the frames' files (survey --collect),
// from the pieces of the same 81 runs made one by one beforehand.
void BM_SurveySheetAlone(benchmark::State& state) {
  Scratch scratch;
  SurveyRequest request = NineByNine(scratch);
  for (request.OnlyRun = 1; request.OnlyRun <= 81; ++request.OnlyRun) Survey(request);
  Time(state, "sheet", [&] { CollectSurvey(scratch.Dir.string()); });
}

void BM_FramesWithoutFilm(benchmark::State& state) {
  Time(state, "frames", [&] {
    Encounter run(DefaultRun(300), [](int) { return true; });
    while (!run.Done()) {
      run.Step();
      benchmark::DoNotOptimize(run.Screen().Pixels[0]);
    }
  });
}

void BM_Mp4Of300Frames(benchmark::State& state) {
  Scratch scratch;
  RenderRequest request;
  request.Run = DefaultRun(300);
  request.OutDir = scratch.Dir.string();
  request.MoviePath = (scratch.Dir / "film.mp4").string();
  request.ForAnyPlayer = state.range(0) == 1;
  Time(state, request.ForAnyPlayer ? "film any player" : "film", [&] {
    std::ostringstream diagnosis;
    Render(request, "DEFAULT", diagnosis);
  });
}

void BM_Mp4Reference(benchmark::State& state) {
  Time(state, "film reference", [&] {
    const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
    AVCodecContext* codec = avcodec_alloc_context3(x264);
    codec->width = 640;
    codec->height = 480;
    codec->time_base = AVRational{1, 25};
    codec->framerate = AVRational{25, 1};
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->gop_size = 50;
    av_opt_set(codec->priv_data, "preset", "fast", 0);
    av_opt_set(codec->priv_data, "crf", "20", 0);
    if (avcodec_open2(codec, x264, nullptr) < 0) std::abort();
    SwsContext* scaler = sws_getContext(640, 480, AV_PIX_FMT_BGR0, 640, 480, AV_PIX_FMT_YUV420P,
                                        SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    AVFrame* frame = av_frame_alloc();
    frame->format = codec->pix_fmt;
    frame->width = 640;
    frame->height = 480;
    av_frame_get_buffer(frame, 0);
    AVPacket* packet = av_packet_alloc();
    auto drain = [&] {
      while (avcodec_receive_packet(codec, packet) == 0) av_packet_unref(packet);
    };
    std::vector<uint32_t> rgb(640 * 480);
    Encounter run(DefaultRun(300), [](int) { return true; });
    while (!run.Done()) {
      run.Step();
      for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = raster::VgaPaletteRgb[run.Screen().Pixels[i] & 15];
      av_frame_make_writable(frame);
      const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(rgb.data())};
      const int strides[1] = {640 * 4};
      sws_scale(scaler, planes, strides, 0, 480, frame->data, frame->linesize);
      frame->pts = run.StepCounter();
      avcodec_send_frame(codec, frame);
      drain();
    }
    avcodec_send_frame(codec, nullptr);
    drain();
    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(scaler);
    avcodec_free_context(&codec);
  });
}

BENCHMARK(BM_StepsAlone)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RenderFinalFrame)->Arg(MaxParticles)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_RenderProcess)->Arg(MaxParticles)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();
BENCHMARK(BM_Survey9x9)
    ->Apply(SurveyJobs)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();
BENCHMARK(BM_SurveySheetAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FramesWithoutFilm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Mp4Of300Frames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Mp4Reference)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto& s = Seconds();
  if (s.count("steps") && s.count("render"))
    std::printf("render, final frame / steps alone: %.2fx\n", s["render"] / s["steps"]);
  for (const char* particles : {"", " 442"})
    if (s.count(std::string("render") + particles) && s.count(std::string("process") + particles))
      std::printf("render%s as a process / in-process: %.2fx\n", particles,
                  s[std::string("process") + particles] / s[std::string("render") + particles]);
  if (s.count("survey1")) {
    std::printf("survey 9x9: %.1f runs/s on one job (%.0f ms)\n", 81 / s["survey1"], 1000 * s["survey1"]);
    for (int jobs = 2; jobs <= UsableCores(); ++jobs)
      if (s.count(SurveyName(jobs)))
        std::printf("  on %2d jobs: %.1f runs/s (%.0f ms), %.2fx\n", jobs, 81 / s[SurveyName(jobs)],
                    1000 * s[SurveyName(jobs)], s["survey1"] / s[SurveyName(jobs)]);
  }
  if (s.count("survey1") && s.count("sheet"))
    std::printf("  its sheet and index collected from the frames' files: %.0f ms\n", 1000 * s["sheet"]);
  if (s.count("frames") && s.count("film"))
    std::printf("MP4 of 300 frames: the encoding's share %.0f%% of %.0f ms\n",
                100 * (s["film"] - s["frames"]) / s["film"], 1000 * s["film"]);
  if (s.count("film") && s.count("film reference"))
    std::printf("MP4 of 300 frames: one x264 stream / the film in pieces: %.2fx\n", s["film reference"] / s["film"]);
  if (s.count("film") && s.count("film any player"))
    std::printf("MP4 of 300 frames: for any player / the film: %.2fx\n", s["film any player"] / s["film"]);
  return 0;
}
