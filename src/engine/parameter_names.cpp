/*
 * Gives text access to the values of a parameter set and its zoom through one table, Entries,
 * which serves listing, setting and printing alike. SetParameter and ParameterText look up the
 * name and switch on the entry's Kind, which says how to parse the text and where the value lives.
 * Parsing goes into locals and the set or zoom is written only after it succeeds, so a refused
 * value changes nothing. The slot helpers CountOf, WordsOf, WordOf and SetWord must agree on what
 * each slot means.
 */
#include "engine/parameter_names.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <span>
#include <system_error>

namespace kd {

namespace {

// Selects the parser and the meaning of Entry::which. Step and Zoom are parsed like Real but
// stored apart, as ParameterValue does not reach them; the zoom is not even part of the set.
enum class Kind : uint8_t { Real, Step, Zoom, Count, Colour, Word };

// The integers of a set and its words, by slot (`Entry::which`).
enum CountSlot : int {
  // The helpers' switches let their default stand for the last slot, here Random2Slot and in
  // WordSlot PlaneSlot. A new slot needs its own case in each of them, or it would silently act on
  // that last setting.
  StepsSlot,
  RotationSlot,
  Rings1Slot,
  Rings2Slot,
  Inner1Slot,
  Inner2Slot,
  Random1Slot,
  Random2Slot
};
enum WordSlot : int { DisplaySlot, DistributionSlot, DistanceSlot, PlaneSlot };

struct Entry {
  std::string_view name;
  Kind kind;
  int which;  // Real: ParameterValue index; Count, Word: the slot; Colour: the galaxy
};

// The order is the one ParameterNames returns. Galaxy 1 is listed first although its indices are
// 12 to 22 and Galaxy 2's are 1 to 11, because the indices follow ParameterValue's numbering and
// not the table's order.
constexpr Entry Entries[] = {
    {"mass1", Kind::Real, 12},
    {"velocity-x1", Kind::Real, 13},
    {"velocity-y1", Kind::Real, 14},
    {"velocity-z1", Kind::Real, 15},
    {"position-x1", Kind::Real, 16},
    {"position-y1", Kind::Real, 17},
    {"position-z1", Kind::Real, 18},
    {"radius1", Kind::Real, 19},
    {"angle-x1", Kind::Real, 20},
    {"angle-y1", Kind::Real, 21},
    {"angle-z1", Kind::Real, 22},
    {"mass2", Kind::Real, 1},
    {"velocity-x2", Kind::Real, 2},
    {"velocity-y2", Kind::Real, 3},
    {"velocity-z2", Kind::Real, 4},
    {"position-x2", Kind::Real, 5},
    {"position-y2", Kind::Real, 6},
    {"position-z2", Kind::Real, 7},
    {"radius2", Kind::Real, 8},
    {"angle-x2", Kind::Real, 9},
    {"angle-y2", Kind::Real, 10},
    {"angle-z2", Kind::Real, 11},
    {"epsilon-particle", Kind::Real, 23},
    {"epsilon-galaxy", Kind::Real, 24},
    {"step", Kind::Step, 0},
    {"steps", Kind::Count, StepsSlot},
    {"rotation", Kind::Count, RotationSlot},
    {"rings1", Kind::Count, Rings1Slot},
    {"rings2", Kind::Count, Rings2Slot},
    {"inner-ring1", Kind::Count, Inner1Slot},
    {"inner-ring2", Kind::Count, Inner2Slot},
    {"random1", Kind::Count, Random1Slot},
    {"random2", Kind::Count, Random2Slot},
    {"color1", Kind::Colour, 1},
    {"color2", Kind::Colour, 2},
    {"display", Kind::Word, DisplaySlot},
    {"distribution", Kind::Word, DistributionSlot},
    {"distance", Kind::Word, DistanceSlot},
    {"plane", Kind::Word, PlaneSlot},
    {"zoom", Kind::Zoom, 0},
};

// Each word's position is its stored value (DisplayMode, DistributionKind,
// ObserverDistance, Plane).
constexpr std::string_view DisplayWords[] = {"points", "tails"};
constexpr std::string_view DistributionWords[] = {"rings", "random"};
constexpr std::string_view DistanceWords[] = {"small", "great"};
constexpr std::string_view PlaneWords[] = {"xy", "yz", "zx"};

// The span views a static array, so it stays valid after the call.
std::span<const std::string_view> WordsOf(int slot) {
  switch (slot) {
    case DisplaySlot: return DisplayWords;
    case DistributionSlot: return DistributionWords;
    case DistanceSlot: return DistanceWords;
    default: return PlaneWords;
  }
}

// An exact, case-sensitive match. The pointer leads into the static table and is null for an
// unknown name.
const Entry* Find(std::string_view name) {
  for (const Entry& entry : Entries)
    if (entry.name == name) return &entry;
  return nullptr;
}

// A template so that one switch serves both writing and reading: a const set yields a const
// reference. The fields must share one type, since the return type is deduced once for all cases.
template <typename Set>
auto& CountOf(Set& set, int slot) {
  switch (slot) {
    case StepsSlot: return set.NumberOfSteps;
    case RotationSlot: return set.AngleOfRotation;
    case Rings1Slot: return set.Galaxy[1].NumberOfRings;
    case Rings2Slot: return set.Galaxy[2].NumberOfRings;
    case Inner1Slot: return set.Galaxy[1].ParticlesInnerRing;
    case Inner2Slot: return set.Galaxy[2].ParticlesInnerRing;
    case Random1Slot: return set.Galaxy[1].ParticlesRandom;
    default: return set.Galaxy[2].ParticlesRandom;
  }
}

// The stored value of a word's setting (its word's position).
int WordOf(const SimulationParameters& set, int slot) {
  switch (slot) {
    case DisplaySlot: return static_cast<int>(set.DisplayOfParticles);
    case DistributionSlot: return static_cast<int>(set.Distribution);
    case DistanceSlot: return static_cast<int>(set.DistanceOfObserver);
    default: return static_cast<int>(set.ShownPlane);
  }
}

// The cast does not check the value; the caller passes a position found in WordsOf for the same
// slot, which keeps it in range.
void SetWord(SimulationParameters& set, int slot, uint8_t value) {
  switch (slot) {
    case DisplaySlot: set.DisplayOfParticles = static_cast<DisplayMode>(value); break;
    case DistributionSlot: set.Distribution = static_cast<DistributionKind>(value); break;
    case DistanceSlot: set.DistanceOfObserver = static_cast<ObserverDistance>(value); break;
    default: set.ShownPlane = static_cast<Plane>(value); break;
  }
}

// from_chars takes no plus sign; a single one is allowed here.
std::string_view WithoutPlus(std::string_view text) {
  // "+5" becomes "5". A lone "+", "++5" and "+-5" are left whole, so that from_chars stops at the
  // plus and the text is refused; stripping "+-5" would have let it pass as -5.
  if (text.size() > 1 && text[0] == '+' && text[1] != '+' && text[1] != '-') text.remove_prefix(1);
  return text;
}

std::string Quoted(std::string_view text) { return QuotedText(text); }

}  // namespace

std::string QuotedText(std::string_view text, char quote) {
  std::string quoted(1, quote);
  for (const char c : text) {
    // Where char is signed, a byte from 0x80 up would be negative, and the shift below would index
    // outside Hex.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || c == quote || c == '\\') {
      static constexpr char Hex[] = "0123456789ABCDEF";
      // A tab becomes \x09. The backslash is escaped as well, so a literal \x09 in the text cannot
      // be mistaken for a tab.
      quoted += {'\\', 'x', Hex[byte >> 4], Hex[byte & 15]};
    } else {
      quoted += c;
    }
  }
  return quoted + quote;
}

namespace {

bool ParseReal(std::string_view name, std::string_view text, float& value, std::string& error) {
  const std::string_view digits = WithoutPlus(text);
  float parsed = 0;
  const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
  // The end check refuses trailing characters such as "1.5x". An out-of-range result is let
  // through here, because the text is a well-formed number and gets its own message below.
  if (digits.empty() || end != digits.data() + digits.size() ||
      (status != std::errc{} && status != std::errc::result_out_of_range)) {
    error = std::string(name) + ": " + Quoted(text) + " is not a number";
    return false;
  }
  if (status == std::errc::result_out_of_range) {
    error = std::string(name) + ": " + std::string(text) + " is out of range of a 4-byte real";
    return false;
  }
  // from_chars accepts "inf" and "nan" without an error status, so they are caught here.
  if (!std::isfinite(parsed)) {
    error = std::string(name) + ": " + std::string(text) + " is not a finite number";
    return false;
  }
  value = parsed;
  return true;
}

bool ParseInteger(std::string_view name, std::string_view text, int minimum, int maximum, int& value,
                  std::string& error) {
  const std::string_view digits = WithoutPlus(text);
  // Wider than the limits, so that 40000 parses and is then refused by the maximum. A number too
  // long even for this type arrives as result_out_of_range and gets the same message.
  long long parsed = 0;
  const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
  if (digits.empty() || end != digits.data() + digits.size() ||
      (status != std::errc{} && status != std::errc::result_out_of_range)) {
    error = std::string(name) + ": " + Quoted(text) + " is not an integer";
    return false;
  }
  if (status == std::errc::result_out_of_range || parsed < minimum || parsed > maximum) {
    error = std::string(name) + ": " + std::string(text) + " is outside " + std::to_string(minimum) + ".." +
            std::to_string(maximum);
    return false;
  }
  value = static_cast<int>(parsed);
  return true;
}

std::string RealText(float value) {
  char text[32];
  // The shortest form of a float has at most nine significant digits besides sign, point and
  // exponent, so 32 characters are enough and the status is not looked at.
  const auto result = std::to_chars(text, text + sizeof text, value);  // shortest exact form
  return std::string(text, result.ptr);
}

}  // namespace

std::vector<std::string_view> ParameterNames() {
  // The views refer to string literals of the table and stay valid for the whole run.
  std::vector<std::string_view> names;
  names.reserve(std::size(Entries));
  for (const Entry& entry : Entries) names.push_back(entry.name);
  return names;
}

std::optional<int> RealParameterIndex(std::string_view name) {
  const Entry* entry = Find(name);
  // Step and zoom also end here with no index, although they hold reals.
  if (entry == nullptr || entry->kind != Kind::Real) return std::nullopt;
  return entry->which;
}

bool SetParameter(SimulationParameters& set, float& zoom, std::string_view name, std::string_view value,
                  std::string& error) {
  const Entry* entry = Find(name);
  if (entry == nullptr) {
    error = "unknown parameter " + Quoted(name);
    return false;
  }
  float real = 0;
  int integer = 0;
  switch (entry->kind) {
    case Kind::Real:
    case Kind::Step:
    case Kind::Zoom:
      if (!ParseReal(name, value, real, error)) return false;
      if (entry->kind == Kind::Real) ParameterValue(set, entry->which) = real;
      else if (entry->kind == Kind::Step) set.Step = real;
      else zoom = real;
      return true;
    case Kind::Count:
      // The limits are those of int16_t, so the narrowing below loses nothing.
      if (!ParseInteger(name, value, INT16_MIN, INT16_MAX, integer, error)) return false;
      CountOf(set, entry->which) = static_cast<int16_t>(integer);
      return true;
    case Kind::Colour:
      if (!ParseInteger(name, value, 0, 15, integer, error)) return false;
      set.Galaxy[entry->which].Color = static_cast<uint8_t>(integer);
      return true;
    case Kind::Word: {
      const auto words = WordsOf(entry->which);
      for (size_t i = 0; i < words.size(); ++i) {
        // The position of the match is the value stored: "zx" is third and stores 2. The
        // comparison is exact, so "ZX" is refused.
        if (words[i] != value) continue;
        SetWord(set, entry->which, static_cast<uint8_t>(i));
        return true;
      }
      error = std::string(name) + ": " + Quoted(value) + " is not one of";
      // Completes a message such as plane: "up" is not one of xy, yz, zx.
      for (size_t i = 0; i < words.size(); ++i) error += (i == 0 ? " " : ", ") + std::string(words[i]);
      return false;
    }
  }
  // Each case above returns; this satisfies the function's return type for a kind outside the
  // enumeration.
  return false;
}

std::string ParameterText(const SimulationParameters& set, float zoom, std::string_view name) {
  const Entry* entry = Find(name);
  if (entry == nullptr) return {};
  switch (entry->kind) {
    case Kind::Real: return RealText(ParameterValue(set, entry->which));
    case Kind::Step: return RealText(set.Step);
    case Kind::Zoom: return RealText(zoom);
    case Kind::Count: return std::to_string(CountOf(set, entry->which));
    // The colour is an 8-bit integer, but to_string promotes it, so 13 prints as digits and not as
    // a character.
    case Kind::Colour: return std::to_string(set.Galaxy[entry->which].Color);
    case Kind::Word: {
      // A set made in code may hold a value without a word: it shows as a number.
      const auto words = WordsOf(entry->which);
      const int stored = WordOf(set, entry->which);
      // The size is cast to int so that the comparison is between signed numbers. A stored plane
      // of 1 prints "yz", one of 7 prints "7".
      return stored < static_cast<int>(words.size()) ? std::string(words[stored]) : std::to_string(stored);
    }
  }
  return {};
}

}  // namespace kd
