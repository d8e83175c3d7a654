/*
 * Turns the typed texts of the potential and friction options into checked values for a run, and
 * back into arguments. MakePotentials picks the text that counts for each galaxy and hands it to
 * ParseProfile, which splits it into keys and sends each number through ParseValue with that key's
 * limits. A bad text ends in UsageFail, so what is returned has passed the checks. A speed given
 * for a logarithmic halo does not stay a speed: it is turned into a mass in the caller's
 * parameters.
 */
#include "batch/potential_options.h"

#include <charconv>
#include <cmath>

#include "batch/failure.h"
#include "batch/info.h"
#include "engine/orbit.h"
#include "engine/parameter_names.h"

namespace kd::batch {

namespace {

// One number that an option takes. Both limits are themselves allowed, and the unit is used only
// in messages.
struct Key {
  const char* Name;
  double Minimum, Maximum;
  const char* Unit;
};
constexpr Key Scale{"a", 0.01, 1000, "kpc"};
constexpr Key Core{"core", 0.001, 1000, "kpc"};
constexpr Key Cut{"cut", 0.01, 10000, "kpc"};
constexpr Key Speed{"v", 1, 5000, "km/s"};
constexpr Key CoulombLogarithm{"", 0.1, 30, ""};

std::string Quoted(std::string_view text) { return QuotedText(text, '\''); }

// The shortest text that reads back as the value: 10000, 0.01.
std::string Exact(double value) {
  // The shortest form of a double takes at most 24 characters, as in -1.7976931348623157e+308, so
  // 32 are enough and the status need not be looked at.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

std::string Range(const Key& key) {
  return Exact(key.Minimum) + ".." + Exact(key.Maximum) + (*key.Unit ? std::string(" ") + key.Unit : "");
}

// A finite decimal number within the key's range, the whole text.
double ParseValue(std::string_view option, const Key& key, std::string_view text) {
  double value = 0;
  // from_chars skips no blanks, takes no plus sign and ignores the locale. It stops at the first
  // character that does not fit, so the test of the end refuses 10kpc, and it reads inf and nan,
  // which isfinite refuses.
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  const std::string shown = *key.Name ? std::string(key.Name) + "=" + std::string(text) : std::string(text);
  if (text.empty() || status != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
    UsageFail(std::string(option) + ": " + Quoted(shown) + " is not a number");
  if (value < key.Minimum || value > key.Maximum)
    UsageFail(std::string(option) + ": " + shown + " is beyond " + Range(key));
  return value;
}

}  // namespace

ProfileChoice ParseProfile(std::string_view option, std::string_view text) {
  const std::string prefix = std::string(option) + ": " + Quoted(text);
  const size_t colon = text.find(':');
  const auto kind = ProfileNamed(text.substr(0, colon));
  if (!kind)
    UsageFail(prefix + " is not point, plummer:a=KPC, hernquist:a=KPC or logarithmic:core=KPC,cut=KPC[,v=KM/S]");
  // The order here is the index into values below: for a logarithmic halo 0 is core, 1 is cut and
  // 2 is v. A profile with more than three keys needs a longer values array.
  const std::vector<Key> keys = *kind == ProfileKind::Logarithmic ? std::vector<Key>{Core, Cut, Speed}
                                : *kind == ProfileKind::Point     ? std::vector<Key>{}
                                                                  : std::vector<Key>{Scale};
  std::string allowed;
  for (const Key& key : keys) allowed += (allowed.empty() ? "" : ", ") + std::string(key.Name) + "=";
  allowed = keys.empty() ? "point takes none" : allowed + ", each once";
  std::optional<double> values[3];
  std::string_view rest = colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    const size_t equals = item.find('=');
    size_t k = 0;
    while (k < keys.size() && item.substr(0, equals) != keys[k].Name) ++k;
    // No equals sign, an unknown key and a key given twice share this message. The test of k
    // against the size must come before values[k], since k runs one past the last key when nothing
    // matched.
    if (equals == std::string_view::npos || k == keys.size() || values[k])
      UsageFail(prefix + ": " + Quoted(item) + " is not one of its values (" + allowed + ")");
    values[k] = ParseValue(option, keys[k], item.substr(equals + 1));
  }
  // Every value but a logarithmic halo's v (its mass then gives v).
  for (size_t k = 0; k < keys.size(); ++k)
    if (!values[k] && std::string_view(keys[k].Name) != Speed.Name)
      UsageFail(prefix + ": " + std::string(ProfileName(*kind)) + " needs " + keys[k].Name + "= (" + Range(keys[k]) +
                ")");
  ProfileChoice choice;
  choice.Shape.Kind = *kind;
  if (*kind == ProfileKind::Logarithmic) {
    choice.Shape.Scale_kpc = *values[0];
    choice.Shape.Truncation_kpc = *values[1];
    choice.Speed_kms = values[2];
    // Equal values are refused too: core=5,cut=5 fails, core=5,cut=6 passes.
    if (*values[1] <= *values[0])
      UsageFail(std::string(option) + ": cut=" + Exact(*values[1]) + " is not beyond core=" + Exact(*values[0]));
  } else if (*kind != ProfileKind::Point) {
    choice.Shape.Scale_kpc = *values[0];
  }
  return choice;
}

// A galaxy's own text wins over the common one, and a galaxy with neither keeps the default
// profile. The parameters are changed only where a speed was given.
std::optional<GalaxyPotentials> MakePotentials(const PotentialTexts& texts, SimulationParameters& set) {
  GalaxyPotentials potentials;
  bool extended = false;
  // Checked even where both galaxies have their own.
  if (!texts.Both.empty()) ParseProfile("--potential", texts.Both);
  for (int g = 1; g <= 2; ++g) {
    const std::string& own = g == 1 ? texts.Galaxy1 : texts.Galaxy2;
    // Names the option the text really came from, so that a message points at what the user typed.
    const std::string option = own.empty() ? "--potential" : "--potential" + std::to_string(g);
    const std::string& text = own.empty() ? texts.Both : own;
    if (text.empty()) continue;
    const ProfileChoice choice = ParseProfile(option, text);
    potentials.Galaxy[g] = choice.Shape;
    extended = extended || choice.Shape.Kind != ProfileKind::Point;
    // The mass whose pull gives this speed, brought from GM to the parameters' mass by dividing by
    // OrbitGravity. It replaces whatever mass the file or an earlier assignment had set.
    if (choice.Speed_kms)
      set.Galaxy[g].Mass =
          static_cast<float>(LogarithmicGM(choice.Shape, *choice.Speed_kms / KmsPerVelocityUnit) / OrbitGravity);
  }
  if (!texts.CoulombLogarithm.empty()) {
    if (!texts.Friction) UsageFail("--coulomb-log: only with --friction");
    potentials.CoulombLogarithm = ParseValue("--coulomb-log", CoulombLogarithm, texts.CoulombLogarithm);
  }
  potentials.Friction = texts.Friction;
  // This must come before the return of none below, or friction between two point masses would be
  // dropped without a word.
  if (texts.Friction && !extended)
    UsageFail("--friction: both galaxies are point masses, with no halo to drag through (see --potential)");
  if (!extended) return std::nullopt;
  return potentials;
}

// Repeats the texts as typed, not the parsed numbers, so nothing is lost to rounding when they are
// read again.
std::vector<std::string> PotentialArguments(const PotentialTexts& texts) {
  std::vector<std::string> args;
  if (!texts.Both.empty()) args.insert(args.end(), {"--potential", texts.Both});
  if (!texts.Galaxy1.empty()) args.insert(args.end(), {"--potential1", texts.Galaxy1});
  if (!texts.Galaxy2.empty()) args.insert(args.end(), {"--potential2", texts.Galaxy2});
  if (texts.Friction) args.push_back("--friction");
  if (!texts.CoulombLogarithm.empty()) args.insert(args.end(), {"--coulomb-log", texts.CoulombLogarithm});
  return args;
}

}  // namespace kd::batch
