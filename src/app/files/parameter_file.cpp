#include "app/files/parameter_file.h"

#include <cstdio>

#include "app/pictures/parametering.h"
#include "platform/regular_file.h"
#include "platform/replacing_file.h"
#include "platform/system.h"
#include "ui/dialogs.h"
#include "engine/view.h"

namespace kd {

namespace {

bool ReadWholeFile(const std::string& name, ParameterFileRecord& record) {
  // Opened once as a test, once for the size, once for the record; only a
  // regular file is opened (a FIFO would block for good).
  std::FILE* file = OpenRegularFileStream(name);
  if (!file) return false;
  std::fclose(file);

  file = OpenRegularFileStream(name);
  if (!file) return false;
  const bool sized = std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) == ParameterFileSize;
  std::fclose(file);
  if (!sized) return false;

  file = OpenRegularFileStream(name);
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
  Kit().CancelFlag = !ok;
  return ok;
}

bool WriteParameterFile(const std::string& fileName) {
  const std::string name = ResolveFileName(fileName);
  const ParameterFileRecord record = EncodeParameterFile(session.Parameters, session.Sim.View.Zoom);
  // Written beside the old file and renamed over it: a failed save keeps it.
  return ReplaceFileContents(name, record);
}

}  // namespace kd
