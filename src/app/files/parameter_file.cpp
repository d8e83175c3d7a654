#include "app/files/parameter_file.h"

#include <cstdio>

#include "app/pictures/parametering.h"
#include "platform/system.h"
#include "ui/dialogs.h"
#include "engine/view.h"

namespace kd {

namespace {

bool ReadWholeFile(const std::string& name, ParameterFileRecord& record) {
  // Opened once as a test, once for the size, once for the record.
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);

  file = std::fopen(name.c_str(), "rb");
  if (!file) return false;
  const bool sized = std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) == ParameterFileSize;
  std::fclose(file);
  if (!sized) return false;

  file = std::fopen(name.c_str(), "rb");
  if (!file) return false;
  const bool read = std::fread(record.data(), 1, record.size(), file) == record.size();
  std::fclose(file);
  return read;
}

}  // namespace

bool ReadParameterFile(const std::string& fileName) {
  ParameterFileRecord record{};
  SimulationParameters loaded = session.Parameters;
  float zoom = session.Sim.View.Zoom;
  const bool ok = ReadWholeFile(ResolveFileName(fileName), record) && DecodeParameterFile(record, loaded, zoom);
  if (ok) {
    session.Parameters = loaded;
    session.Sim.View.Zoom = zoom;
    if (session.Parameters.ParameteringIndex >= 1 && session.Parameters.ParameteringIndex <= ParameterCount)
      session.ParameteringValues[1] = ParameterValue(session.Parameters, session.Parameters.ParameteringIndex);
  }
  CancelFlag = !ok;
  return ok;
}

bool WriteParameterFile(const std::string& fileName) {
  const std::string name = ResolveFileName(fileName);
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) return false;
  std::fclose(file);

  file = std::fopen(name.c_str(), "wb");
  if (!file) return false;
  const ParameterFileRecord record = EncodeParameterFile(session.Parameters, session.Sim.View.Zoom);
  const bool written = std::fwrite(record.data(), 1, record.size(), file) == record.size();
  // A full disk may only show when the buffer is flushed at closing.
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

}  // namespace kd
