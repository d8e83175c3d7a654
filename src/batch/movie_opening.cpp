/*
 * Picks a film's kind from its file name and hands the making to a module loaded at run time.
 * OpenMovie checks the name and option first, so a bad request fails before the module is loaded.
 */
#include <algorithm>
#include <cctype>

#include "batch/failure.h"
#include "batch/movie.h"
#include "platform/loadable_module.h"

namespace kd::batch {

MovieKind MovieKindOf(const std::string& path) {
  // Without a dot the extension is empty, and a dot in a folder's name ("a.b/film") gives
  // ".b/film"; both end in the usage Failure.
  std::string extension =
      path.substr(std::min(path.size(), path.rfind('.') == std::string::npos ? path.size() : path.rfind('.')));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  if (extension == ".mp4") return MovieKind::Mp4;
  if (extension == ".webm") return MovieKind::WebM;
  if (extension == ".gif") return MovieKind::Gif;
  UsageFail("--movie: '" + path + "' must end in .mp4, .webm or .gif");
}

MovieKind CheckedMovieKind(const std::string& path, bool forAnyPlayer) {
  // Tested before the extension, so the message names the option rather than an empty path.
  if (forAnyPlayer && path.empty()) UsageFail(std::string(AnyPlayerOption) + " needs --movie FILE.mp4");
  const MovieKind kind = MovieKindOf(path);
  if (forAnyPlayer && kind != MovieKind::Mp4)
    UsageFail(std::string(AnyPlayerOption) + " makes an MP4, not '" + path + "'");
  return kind;
}

std::unique_ptr<Movie> OpenMovie(const std::string& path, int width, int height, int framesPerSecond,
                                 bool forAnyPlayer) {
  const MovieKind kind = CheckedMovieKind(path, forAnyPlayer);
  std::string reason;
  void* entry = ModuleEntry(FilmModuleFile, OpenMovieEntryName, reason);
  if (entry == nullptr) Fail("cannot make film " + path + ": " + reason);
  // The unique_ptr takes ownership of the bare pointer the entry returns.
  return std::unique_ptr<Movie>(
      reinterpret_cast<OpenMovieEntry>(entry)(path, kind, width, height, framesPerSecond, forAnyPlayer));
}

}  // namespace kd::batch
