// The directory search of the file dialogs: today's names are offered only
// when they fit an 8.3 name, and are given in upper case as on the PC.
#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <string>

#include "platform/system.h"

namespace kd {

namespace {

constexpr int DosPathNotFound = 3;
constexpr int DosAccessDenied = 5;

struct Search {
  DIR* Directory = nullptr;
  std::string Folder;   // with its trailing '/', empty for the current folder
  std::string Pattern;  // the mask's last part, upper case
  uint8_t Attributes = 0;
};

std::string Upper(std::string_view text) {
  std::string result(text);
  for (char& ch : result) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return result;
}

// * matches any run of characters, ? any one character.
bool Matches(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool Fits83(std::string_view name) {
  if (name == "." || name == "..") return false;
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  if (extension.find('.') != std::string_view::npos) return false;
  for (unsigned char ch : name)
    if (ch <= ' ' || ch >= 0x7F ||
        std::string_view("\"*+,/:;<=>?[\\]|").find(static_cast<char>(ch)) != std::string_view::npos)
      return false;
  return true;
}

// The next entry that matches; 0, or DosNoMoreFiles at the end.
int NextMatch(Search& search, SearchRecord& record) {
  while (dirent* entry = readdir(search.Directory)) {
    const std::string_view name = entry->d_name;
    if (!Fits83(name)) continue;
    const std::string upper = Upper(name);
    if (!Matches(search.Pattern, upper)) continue;
    // stat() follows a link: one to a regular file is listed, a dangling
    // one is not. Anything that is not a file or a folder would hang or fail
    // whoever opens it.
    struct stat info {};
    if (stat((search.Folder + std::string(name)).c_str(), &info) != 0) continue;
    const bool directory = S_ISDIR(info.st_mode);
    if (!directory && !S_ISREG(info.st_mode)) continue;
    if (directory && (search.Attributes & DirectoryAttribute) == 0) continue;
    record.Name = upper;
    record.RealName = name;
    record.Attributes = directory ? DirectoryAttribute : 0x20;  // directory or archive
    record.Size = directory ? 0 : static_cast<int64_t>(info.st_size);
    return 0;
  }
  return DosNoMoreFiles;
}

}  // namespace

int FindFirst(std::string_view mask, uint8_t attributes, SearchRecord& record) {
  FindClose(record);
  std::string path(mask);
  for (char& ch : path)
    if (ch == '\\') ch = '/';
  const size_t slash = path.rfind('/');
  auto* search = new Search;
  search->Folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  search->Pattern = Upper(slash == std::string::npos ? path : path.substr(slash + 1));
  search->Attributes = attributes;
  search->Directory = opendir(search->Folder.empty() ? "." : search->Folder.c_str());
  if (search->Directory == nullptr) {
    const int code = errno == EACCES ? DosAccessDenied : DosPathNotFound;
    delete search;
    return code;
  }
  record.Handle = search;
  const int result = NextMatch(*search, record);
  if (result != 0) {
    FindClose(record);
    return DosFileNotFound;
  }
  return 0;
}

int FindNext(SearchRecord& record) {
  auto* search = static_cast<Search*>(record.Handle);
  if (search == nullptr) return DosNoMoreFiles;
  const int result = NextMatch(*search, record);
  if (result != 0) FindClose(record);  // a finished search holds no folder open
  return result;
}

void FindClose(SearchRecord& record) {
  auto* search = static_cast<Search*>(record.Handle);
  if (search == nullptr) return;
  closedir(search->Directory);
  delete search;
  record.Handle = nullptr;
}

std::string ResolveFileName(std::string_view name83) {
  std::string path(name83);
  for (char& ch : path)
    if (ch == '\\') ch = '/';
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string given = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string wanted = Upper(given);
  DIR* directory = opendir(folder.empty() ? "." : folder.c_str());
  if (directory == nullptr) return std::string(name83);
  // The name as given wins, then its upper-case form (the search's), then
  // any name that differs only in case.
  std::string found;
  int rank = 0;
  while (dirent* entry = readdir(directory)) {
    const std::string_view name = entry->d_name;
    const int entryRank = name == given ? 3 : name == wanted ? 2 : Upper(name) == wanted ? 1 : 0;
    if (entryRank > rank) {
      rank = entryRank;
      found = name;
    }
  }
  closedir(directory);
  return found.empty() ? std::string(name83) : folder + found;
}

}  // namespace kd
