// Films of a run's frames through FFmpeg's libraries: H.264 (yuv420p) in MP4,
// VP9 in WebM, GIF in the run screen's 16 colours. The whole file is built
// in memory and written through a replacing file at the end, so a failed or
// interrupted film leaves nothing that looks complete.
#pragma once

#include <memory>
#include <string>

#include "batch/picture_files.h"
#include "raster/frame.h"

namespace kd::batch {

// A usage Failure unless a film format of movie.cpp's table has the file's
// extension (.mp4, .webm, .gif, any case).
void CheckFilmName(const std::string& path);
// The extensions of the table listed: FilmExtensions("|", "|") gives ".mp4|.webm|.gif".
std::string FilmExtensions(const char* between, const char* beforeLast);

class Movie {
 public:
  // The film's format by the file's extension (see CheckFilmName). Throws a
  // Failure when the encoder cannot be opened (MP4 and WebM need an even
  // width and height).
  Movie(const std::string& path, int width, int height, int framesPerSecond);
  ~Movie();
  Movie(const Movie&) = delete;
  Movie& operator=(const Movie&) = delete;

  void Add(const raster::IndexedFrame& frame);  // colour numbers in the run palette
  void Add(const RgbImage& picture);
  // Flushes the encoder and writes the file; throws a Failure naming it.
  void Finish();
  int Frames() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kd::batch
