// The file list over a folder of odd entries. The input describes entries to
// make in a fresh folder (regular files, folders, FIFOs, dangling links, links
// to files, FIFOs and folders; names with case twins, long names, odd
// characters); the search over "*.SIM" must list only regular files, each
// under its own real name, and opening every listed entry, by its real name
// or by its 8.3 name, must neither hang nor crash.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/regular_file.h"
#include "platform/system.h"

namespace {

namespace fs = std::filesystem;

// Few letters in both cases, so that names meet and differ only in case.
constexpr char Alphabet[] = "sSiImMtTwWaA1._-~ \xE9";
constexpr size_t AlphabetSize = sizeof Alphabet - 1;
constexpr const char* Suffixes[] = {"", ".SIM", ".sim", ".Sim"};
constexpr int MaxEntries = 32;

enum Kind { Regular, Folder, Fifo, DanglingLink, LinkToFile, LinkToFifo, LinkToFolder, KindCount };

void Fail(const char* what, const std::string& name) {
  std::fprintf(stderr, "file_list_fuzz: %s: '%s'\n", what, name.c_str());
  std::abort();
}

std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

// Makes one entry; an existing name keeps what is there.
void Make(const fs::path& folder, Kind kind, const std::string& name) {
  const std::string path = (folder / name).string();
  switch (kind) {
    case Regular: {
      struct stat info {};
      if (lstat(path.c_str(), &info) == 0) return;
      std::ofstream(path, std::ios::binary) << name;
      break;
    }
    case Folder: mkdir(path.c_str(), 0755); break;
    case Fifo: mkfifo(path.c_str(), 0644); break;
    case DanglingLink: (void)symlink("no-such-target", path.c_str()); break;
    case LinkToFile: (void)symlink("target.dat", path.c_str()); break;
    case LinkToFifo: (void)symlink("target.fifo", path.c_str()); break;
    default: (void)symlink("target.dir", path.c_str()); break;
  }
}

// Every entry of the search: a regular file (or, when folders are asked for,
// a folder) under its real name, and it opens at once.
int CheckSearch(const fs::path& folder, uint8_t attributes) {
  kd::SearchRecord record;
  int listed = 0;
  for (int result = kd::FindFirst((folder / "*.SIM").string(), attributes, record); result == 0;
       result = kd::FindNext(record)) {
    ++listed;
    const std::string real = (folder / record.RealName).string();
    if (record.Name != Upper(record.RealName)) Fail("listed name is not the real name in upper case", real);
    struct stat info {};
    if (stat(real.c_str(), &info) != 0) Fail("listed entry does not exist", real);
    const bool isFolder = S_ISDIR(info.st_mode);
    if (!S_ISREG(info.st_mode) && !(isFolder && (attributes & kd::DirectoryAttribute) != 0))
      Fail("listed entry is no regular file", real);
    if (!isFolder) {
      const int fd = kd::OpenRegularFileForReading(real);
      if (fd < 0) Fail("listed file does not open", real);
      close(fd);
    }
    // By the 8.3 name alone the entry may resolve to a twin of another kind;
    // whatever it is, opening returns at once.
    if (std::FILE* file = kd::OpenRegularFileStream(kd::ResolveFileName((folder / record.Name).string())))
      std::fclose(file);
  }
  kd::FindClose(record);
  return listed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string pattern = (fs::temp_directory_path() / "kd-file-list-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 0;
  const fs::path folder = pattern;
  std::ofstream(folder / "target.dat") << "x";
  mkfifo((folder / "target.fifo").c_str(), 0644);
  mkdir((folder / "target.dir").c_str(), 0755);

  // Two header bytes an entry: the kind, then the suffix (high nibble) and
  // the length of the name (low nibble); then the name's characters.
  size_t at = 0;
  int entries = 0;
  while (at + 2 <= size && entries < MaxEntries) {
    const auto kind = static_cast<Kind>(data[at] % KindCount);
    const char* suffix = Suffixes[(data[at + 1] >> 4) % 4];
    size_t length = data[at + 1] & 0x0F;
    at += 2;
    std::string name;
    for (; length > 0 && at < size; --length) name.push_back(Alphabet[data[at++] % AlphabetSize]);
    name += suffix;
    if (name.empty() || name == "." || name == "..") continue;
    Make(folder, kind, name);
    ++entries;
  }

  const int files = CheckSearch(folder, kd::FilesOnly);
  const int withFolders = CheckSearch(folder, kd::AnyFile);
  if (files > withFolders || withFolders > entries) Fail("more listed than made", folder.string());

  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}
