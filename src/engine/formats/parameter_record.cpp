/*
 * Converts a parameter set and its zoom to and from a fixed-size byte record. Numbers pass through
 * the Put and Get helpers, least significant byte first, so the layout does not depend on the
 * host's byte order. StoredCount gives both directions the same order of counts. Decoding makes
 * its tests before its first write, so a refused record leaves the caller's set and zoom as they
 * were.
 */
#include "engine/formats/parameter_record.h"

#include <cmath>
#include <cstring>

namespace kd {

namespace {

// Offsets of the record.
constexpr int StepOffset = 96;
constexpr int ZoomOffset = 100;
constexpr int ReservedRealsOffset = 104;
constexpr int ColoursOffset = 120;
constexpr int FlagsOffset = 138;
constexpr int ObserverOffset = 140;
constexpr int ReservedIntsOffset = 142;
// The last offset is inclusive: eleven integers are tested, namely the colours, the eight counts,
// the flags and the observer. The reserved integers after them are not.
constexpr int TestedIntsFirst = 120, TestedIntsLast = 140;

constexpr float ZoomMinimum = 0.002f, ZoomMaximum = 100.0f;

void PutReal(ParameterFileRecord& r, int offset, float value) {
  uint32_t bits = 0;
  // Copies the bit pattern rather than converting the number: 1.0f is 0x3F800000 and is stored as
  // 00 00 80 3F.
  std::memcpy(&bits, &value, 4);
  for (int i = 0; i < 4; ++i) r[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

float GetReal(const ParameterFileRecord& r, int offset) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(r[offset + i]) << (8 * i);
  float value = 0;
  std::memcpy(&value, &bits, 4);
  return value;
}

void PutInt(ParameterFileRecord& r, int offset, int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  r[offset] = static_cast<uint8_t>(bits);
  r[offset + 1] = static_cast<uint8_t>(bits >> 8);
}

int16_t GetInt(const ParameterFileRecord& r, int offset) {
  // The cast restores the sign: bytes FF FF give 65535 as an int and -1 as the result.
  return static_cast<int16_t>(r[offset] | (r[offset + 1] << 8));
}

// The eight counts at 122..136, in stored order (Galaxy 2 before Galaxy 1).
int16_t* StoredCount(SimulationParameters& set, int slot) {
  // Returns a pointer into the caller's set, so that the same mapping serves for reading and
  // writing. Changing a slot here changes the file layout in both directions.
  switch (slot) {
    case 0: return &set.NumberOfSteps;
    case 1: return &set.AngleOfRotation;
    case 2: return &set.Galaxy[2].NumberOfRings;
    case 3: return &set.Galaxy[1].NumberOfRings;
    case 4: return &set.Galaxy[2].ParticlesInnerRing;
    case 5: return &set.Galaxy[1].ParticlesInnerRing;
    case 6: return &set.Galaxy[2].ParticlesRandom;
    default: return &set.Galaxy[1].ParticlesRandom;
  }
}

}  // namespace

ParameterFileRecord EncodeParameterFile(const SimulationParameters& set, float zoom) {
  SimulationParameters s = set;  // ParameterValue and StoredCount hand out references
  ParameterFileRecord r{};
  for (int index = 1; index <= ParameterCount; ++index) PutReal(r, 4 * (index - 1), ParameterValue(s, index));
  PutReal(r, StepOffset, set.Step);
  PutReal(r, ZoomOffset, zoom);
  for (int i = 0; i < 4; ++i) PutReal(r, ReservedRealsOffset + 4 * i, 1.0f);
  // Colours 14 and 9 are stored as 14 * 16 + 9 = 233; decoding gets them back as 233 / 16 and 233
  // % 16.
  PutInt(r, ColoursOffset, static_cast<int16_t>(set.Galaxy[1].Color * 16 + set.Galaxy[2].Color));
  for (int slot = 0; slot < 8; ++slot) PutInt(r, 122 + 2 * slot, *StoredCount(s, slot));
  // Bit 0 holds tails, bit 1 random distribution, bits 2 and 3 the plane plus one. Tails, random
  // and plane value 2 give 1 + 2 + 12 = 15. The added one leaves 0 to mean that no plane is
  // stored.
  const int flags = (set.DisplayOfParticles == DisplayMode::Tails ? 1 : 0) |
                    (set.Distribution == DistributionKind::Random ? 2 : 0) |
                    ((static_cast<int>(set.ShownPlane) + 1) << 2);
  PutInt(r, FlagsOffset, static_cast<int16_t>(flags));
  PutInt(r, ObserverOffset, set.DistanceOfObserver == ObserverDistance::Great ? 1 : 0);
  for (int i = 0; i < 4; ++i) PutInt(r, ReservedIntsOffset + 2 * i, 1);
  return r;
}

bool DecodeParameterFile(const ParameterFileRecord& r, SimulationParameters& set, float& zoom) {
  for (int index = 1; index <= ParameterCount; ++index) {
    const float value = GetReal(r, 4 * (index - 1));
    if (!(value >= -1000.0f && value <= 1000.0f)) return false;  // also refuses NaN
  }
  for (int offset = TestedIntsFirst; offset <= TestedIntsLast; offset += 2) {
    const int16_t value = GetInt(r, offset);
    // Refusing negative values here means the colour division and flag shifts below work on
    // non-negative numbers.
    if (value < 0 || value > 30000) return false;
  }
  // Step and Zoom are not range-tested, but a value that is not a number
  // cannot come from a saved parameter set: such a file is damaged.
  const float step = GetReal(r, StepOffset), storedZoom = GetReal(r, ZoomOffset);
  if (!std::isfinite(step) || !std::isfinite(storedZoom)) return false;

  // Nothing can fail from here on, so the set is never left half loaded.
  for (int index = 1; index <= ParameterCount; ++index) ParameterValue(set, index) = GetReal(r, 4 * (index - 1));
  set.Step = step;
  // The view keeps its zoom within the limits of the zoom keys.
  zoom = storedZoom < ZoomMinimum ? ZoomMinimum : storedZoom > ZoomMaximum ? ZoomMaximum : storedZoom;
  const int colours = GetInt(r, ColoursOffset);
  set.Galaxy[2].Color = static_cast<uint8_t>(colours % 16);
  // A value above 255 (not written by the program) keeps Galaxy 1 among the 16 colours.
  set.Galaxy[1].Color = static_cast<uint8_t>((colours / 16) % 16);
  for (int slot = 0; slot < 8; ++slot) *StoredCount(set, slot) = GetInt(r, 122 + 2 * slot);
  const int flags = GetInt(r, FlagsOffset);
  set.DisplayOfParticles = (flags & 1) ? DisplayMode::Tails : DisplayMode::Points;
  set.Distribution = (flags & 2) ? DistributionKind::Random : DistributionKind::Rings;
  const int plane = (flags >> 2) & 3;
  // Without a stored plane, the set keeps the one it already has.
  if (plane != 0) set.ShownPlane = static_cast<Plane>(plane - 1);
  set.DistanceOfObserver = GetInt(r, ObserverOffset) == 1 ? ObserverDistance::Great : ObserverDistance::Small;
  // The record has no place for these two, so loading switches them off whatever the set held
  // before.
  set.GenerateSequence = false;
  set.DoParametering = false;
  return true;
}

}  // namespace kd
