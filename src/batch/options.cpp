/*
 * Turns the text of command line options into sizes, assignments, survey axes and choices from
 * fixed sets. Each parser either returns a complete value or leaves through UsageFail with the
 * option's name in front. Survey ends pass through SetParameter, as assignments do, on a scratch
 * set that is then dropped.
 */
#include "batch/options.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "batch/failure.h"
#include "batch/menus_limits.h"
#include "batch/picture_formats.h"
#include "engine/parameter_names.h"

namespace kd::batch {

namespace {

std::string Quoted(std::string_view text) { return QuotedText(text, '\''); }

// Whole decimal digits, no sign, no blanks; a value too long for the
// number stands as "very large".
bool ParseCount(std::string_view text, long long& value) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars leaves value alone on overflow but still moves end past the digits. The largest
  // number put here makes "99999999999999999999x480" fail as a side out of range, not as a wrong
  // shape.
  if (status == std::errc::result_out_of_range) value = std::numeric_limits<long long>::max();
  return end == text.data() + text.size();
}

}  // namespace

PictureSize ParseSize(std::string_view text) {
  const size_t x = text.find_first_of("xX");
  long long width = 0, height = 0;
  // The split is at the first x, so "640x480x2" leaves "480x2" as the height, which is not all
  // digits and is refused.
  if (x == std::string_view::npos || !ParseCount(text.substr(0, x), width) || !ParseCount(text.substr(x + 1), height))
    UsageFail("--size: " + Quoted(text) + " is not WIDTHxHEIGHT, such as 1920x1080");
  if (width < 1 || height < 1 || width > LargestPictureSide || height > LargestPictureSide)
    UsageFail("--size: " + Quoted(text) + ": each side must be 1.." + std::to_string(LargestPictureSide));
  // The limits tested above make the narrowing to int lossless.
  return PictureSize{static_cast<int>(width), static_cast<int>(height)};
}

void ApplyAssignment(SimulationParameters& set, float& zoom, std::string_view text) {
  // The first '=' ends the name; whatever follows, even nothing, goes to SetParameter to judge.
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0) UsageFail("--set: " + Quoted(text) + " is not NAME=VALUE");
  std::string error;
  if (!SetParameter(set, zoom, text.substr(0, equals), text.substr(equals + 1), error)) UsageFail("--set: " + error);
}

float SurveyRange::Value(int i) const {
  // A single value would divide by zero below.
  if (Count <= 1) return From;
  // Worked in double and rounded to float once. From 0 to 1 with Count 5, i = 1 gives 0 + 1 * 1 /
  // 4 = 0.25 and i = 4 gives 1, so both ends are included.
  return static_cast<float>(double{From} + (double{To} - From) * i / (Count - 1));
}

// Checks run from the outside in: shape, name, the two ends, COUNT, then the menus' limits. FROM
// may be larger than TO; the values then fall.
SurveyRange ParseSurveyRange(std::string_view text) {
  const std::string shape = "--vary: " + Quoted(text) + " is not NAME=FROM:TO:COUNT";
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0) UsageFail(shape);
  SurveyRange range;
  range.Name = std::string(text.substr(0, equals));
  const auto index = RealParameterIndex(range.Name);
  if (!index) UsageFail("--vary: unknown parameter " + Quoted(range.Name) + " (one of the 24 reals, such as mass1)");
  range.Index = *index;
  const std::string_view values = text.substr(equals + 1);
  const size_t first = values.find(':');
  // For "0.1:0.5:5" first is 3 and second is 7, so TO is the 3 characters from position 4. A
  // further colon stays in COUNT and is refused there as not a whole number.
  const size_t second = first == std::string_view::npos ? first : values.find(':', first + 1);
  if (second == std::string_view::npos) UsageFail(shape);
  // The values are read as --set reads them, so both accept the same numbers.
  SimulationParameters scratch = DefaultParameters();
  float zoom = 1.0f;
  std::string error;
  if (!SetParameter(scratch, zoom, range.Name, values.substr(0, first), error)) UsageFail("--vary: " + error);
  // Read back from the scratch set as the float a run would get; it must happen before TO
  // overwrites the same parameter.
  range.From = ParameterValue(scratch, range.Index);
  if (!SetParameter(scratch, zoom, range.Name, values.substr(first + 1, second - first - 1), error))
    UsageFail("--vary: " + error);
  range.To = ParameterValue(scratch, range.Index);
  const std::string_view count = values.substr(second + 1);
  long long wide = 0;
  // A minus sign is accepted here, so "-3" gets the message about the range, not the one about
  // whole numbers.
  const auto [end, status] = std::from_chars(count.data(), count.data() + count.size(), wide);
  if (count.empty() || status != std::errc{} || end != count.data() + count.size())
    UsageFail("--vary: " + Quoted(text) + ": COUNT " + Quoted(count) + " is not a whole number");
  if (wide < 1 || wide > MaxSurveyCount)
    UsageFail("--vary: " + Quoted(text) + ": COUNT must be 1.." + std::to_string(MaxSurveyCount));
  range.Count = static_cast<int>(wide);
  for (const float value : {range.From, range.To}) {
    // ParameterValue gives a reference into the scratch set, so each end is put in place in turn
    // and tested there.
    ParameterValue(scratch, range.Index) = value;
    CheckMenusRange(scratch, zoom, range.Name, "--vary");
  }
  return range;
}

FollowTarget ParseFollow(std::string_view text) {
  // The match is exact, case included; both spellings of centre are taken.
  if (text == "1") return FollowTarget::Galaxy1;
  if (text == "2") return FollowTarget::Galaxy2;
  if (text == "centre" || text == "center") return FollowTarget::Centre;
  UsageFail("--follow: " + Quoted(text) + " is not 1, 2 or centre");
}

PictureStyle ParseStyle(std::string_view text) {
  if (text == "vga") return PictureStyle::Vga;
  if (text == "density") return PictureStyle::Density;
  UsageFail("--style: " + Quoted(text) + " is not vga or density");
}

Integrator ParseIntegrator(std::string_view text) {
  if (const auto integrator = IntegratorNamed(text)) return *integrator;
  UsageFail("--integrator: " + Quoted(text) + " is not " + IntegratorChoices());
}

std::string IntegratorHelp() {
  std::string help;
  for (const IntegratorScheme& scheme : Integrators()) {
    // The separator goes before every scheme but the first, told by help still being empty.
    help += std::string(help.empty() ? "" : "; ") + std::string(scheme.Name) + " (order " +
            std::to_string(scheme.Order) + (scheme.Id == DefaultIntegrator ? ", the default" : "") +
            "): " + std::string(scheme.Keeps);
  }
  return help;
}

// The result refers to an element of PictureFormats(), not a copy, so that table has to outlive
// the call.
const PictureFormat& ParseFormat(std::string_view text) {
  for (const PictureFormat& format : PictureFormats())
    if (text == format.Name) return format;
  UsageFail("--format: " + Quoted(text) + " is not " + PictureFormatNames(", ", " or "));
}

}  // namespace kd::batch
