#include "batch/run_options.h"

#include "batch/failure.h"

namespace kd::batch {

RunSettings MakeRunSettings(const SimFile& file, const RunOptionTexts& texts) {
  RunSettings settings;
  settings.Parameters = file.Parameters;
  settings.Zoom = file.Zoom;
  for (const std::string& assignment : texts.Sets) ApplyAssignment(settings.Parameters, settings.Zoom, assignment);
  if (!texts.Follow.empty()) settings.Following = ParseFollow(texts.Follow);
  settings.Method = ParseIntegrator(texts.Integrator);
  settings.Size = ParseSize(texts.Size);
  settings.Style = ParseStyle(texts.Style);
  settings.ParticlesPerGalaxy = texts.Particles;
  settings.Seed = static_cast<uint64_t>(texts.Seed);
  settings.Threads = texts.Threads;
  return settings;
}

std::vector<std::string> RunOptionArguments(const RunOptionTexts& texts) {
  std::vector<std::string> args;
  for (const std::string& assignment : texts.Sets) args.insert(args.end(), {"--set", assignment});
  if (!texts.Follow.empty()) args.insert(args.end(), {"--follow", texts.Follow});
  if (texts.Integrator != IntegratorName(DefaultIntegrator)) args.insert(args.end(), {"--integrator", texts.Integrator});
  if (texts.Particles != 0) args.insert(args.end(), {"--particles", std::to_string(texts.Particles)});
  if (texts.Seed != 1) args.insert(args.end(), {"--seed", std::to_string(texts.Seed)});
  if (texts.Threads != 1) args.insert(args.end(), {"--threads", std::to_string(texts.Threads)});
  if (texts.Size != "640x480") args.insert(args.end(), {"--size", texts.Size});
  if (texts.Style != "vga") args.insert(args.end(), {"--style", texts.Style});
  return args;
}

}  // namespace kd::batch
