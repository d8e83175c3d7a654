// Films of a run's frames through FFmpeg's libraries: H.264 (yuv444p, made in
// pieces on every core) in MP4, VP9 in WebM, GIF in the run screen's 16
// colours. The whole file is built
// in memory and written through a replacing file at the end, so a failed or
// interrupted film leaves nothing that looks complete. The encoder lives in
// the module kosmodyn-film.so, loaded by the first film: FFmpeg's hundred
// libraries are not loaded for pictures, surveys or anything else.
#pragma once

#include <memory>
#include <string>

#include "batch/picture_files.h"
#include "raster/frame.h"

namespace kd::batch {

enum class MovieKind { Mp4, WebM, Gif };
// By the file's extension (.mp4, .webm, .gif, any case); a usage Failure otherwise.
MovieKind MovieKindOf(const std::string& path);

class Movie {
 public:
  virtual ~Movie() = default;
  virtual void Add(const raster::IndexedFrame& frame) = 0;  // colour numbers in the run palette
  virtual void Add(const RgbImage& picture) = 0;
  // Flushes the encoder and writes the file; throws a Failure naming it.
  virtual void Finish() = 0;
  virtual int Frames() const = 0;
};

// Throws a Failure when the module or the encoder cannot be opened (WebM
// larger than 1920x1080 needs an even width and height).
std::unique_ptr<Movie> OpenMovie(const std::string& path, int width, int height, int framesPerSecond);

// The module's entry, which OpenMovie calls: a new film, or a Failure thrown.
using OpenMovieEntry = Movie* (*)(const std::string& path, MovieKind kind, int width, int height, int framesPerSecond);
constexpr const char* FilmModuleFile = "kosmodyn-film.so";
constexpr const char* OpenMovieEntryName = "KosmodynOpenMovie";

}  // namespace kd::batch
