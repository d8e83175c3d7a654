// Films of a run's frames through FFmpeg's libraries: H.264 in MP4 (yuv444p,
// or yuv420p at twice the size for any player; made in pieces on every
// core), VP9 in WebM, GIF in the run screen's 16 colours. The whole file is
// built in memory and written through a replacing file at the end, so a
// failed or interrupted film leaves nothing that looks complete. The encoder
// lives in the module kosmodyn-film.so, loaded by the first film: FFmpeg's
// hundred libraries are not loaded for pictures, surveys or anything else.
#pragma once

#include <memory>
#include <string>

#include "batch/picture_files.h"
#include "raster/frame.h"

namespace kd::batch {

enum class MovieKind { Mp4, WebM, Gif };
// By the file's extension (.mp4, .webm, .gif, any case); a usage Failure otherwise.
MovieKind MovieKindOf(const std::string& path);

// An MP4 for any player: 4:2:0 at twice the picture's size in H.264's High
// profile, which Safari, slide programs and hardware decoders play too (they
// refuse 4:4:4). The option's name and help, the same for every command.
constexpr const char* AnyPlayerOption = "--any-player";
constexpr const char* AnyPlayerHelp =
    "the MP4 for every player (Safari, PowerPoint, phones, TVs): 4:2:0 at twice the size, lossy but each "
    "dot keeping its colour; about 2.6 times the time to make";
// Refuses --any-player without a film or with a film that is not an MP4
// (usage Failures); the film's kind otherwise.
MovieKind CheckedMovieKind(const std::string& path, bool forAnyPlayer);

class Movie {
 public:
  virtual ~Movie() = default;
  virtual void Add(const raster::IndexedFrame& frame) = 0;  // colour numbers in the run palette
  virtual void Add(const RgbImage& picture) = 0;
  // Flushes the encoder and writes the file; throws a Failure naming it.
  virtual void Finish() = 0;
  virtual int Frames() const = 0;
};

// Throws a Failure when the module or the encoder cannot be opened (4:2:0
// larger than 1920x1080, kept at its size, needs an even width and height).
std::unique_ptr<Movie> OpenMovie(const std::string& path, int width, int height, int framesPerSecond,
                                 bool forAnyPlayer = false);

// The module's entry, which OpenMovie calls: a new film, or a Failure thrown.
using OpenMovieEntry = Movie* (*)(const std::string& path, MovieKind kind, int width, int height, int framesPerSecond,
                                  bool forAnyPlayer);
constexpr const char* FilmModuleFile = "kosmodyn-film.so";
constexpr const char* OpenMovieEntryName = "KosmodynOpenMovie";

}  // namespace kd::batch
