// The option values that are more than a number: picture sizes, NAME=VALUE
// assignments, survey ranges, what the picture follows. Each parser takes
// the whole text (a value may come from a job list or a script, so anything
// can arrive) and throws a usage Failure with a one-line message.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/integrator.h"
#include "engine/parameters.h"
#include "engine/picture_geometry.h"

namespace kd::batch {

constexpr int LargestPictureSide = 16384;

struct PictureSize {
  int Width = 640;
  int Height = 480;
};
// "WxH" (or "WXH"), each side 1..16384.
PictureSize ParseSize(std::string_view text);

// Applies NAME=VALUE to the set and zoom by the names of parameter_names.h.
void ApplyAssignment(SimulationParameters& set, float& zoom, std::string_view text);

// One axis of a survey: NAME=FROM:TO:COUNT over one of the 24 reals.
struct SurveyRange {
  std::string Name;
  int Index = 0;  // ParameterValue index 1..24
  float From = 0, To = 0;
  int Count = 1;  // 1..MaxSurveyCount
  // Value i (0-based): From + (To - From) * i / (Count - 1), From alone for one.
  float Value(int i) const;
};
constexpr int MaxSurveyCount = 1000;
SurveyRange ParseSurveyRange(std::string_view text);

FollowTarget ParseFollow(std::string_view text);

enum class PictureStyle { Vga, Density };
PictureStyle ParseStyle(std::string_view text);

// The companion's scheme unless --integrator names another: the menus' own
// (classic) keeps their pictures, the adaptive one converges near the cores.
constexpr Integrator DefaultIntegrator = Integrator::Adaptive;
Integrator ParseIntegrator(std::string_view text);
// --integrator's help: every scheme of the table with its order and what it keeps.
std::string IntegratorHelp();

struct PictureFormat;  // picture_formats.h
const PictureFormat& ParseFormat(std::string_view text);

}  // namespace kd::batch
