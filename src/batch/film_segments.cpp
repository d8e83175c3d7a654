/*
 * Encodes a film in pieces of a fixed number of pictures, several at once, and hands the packets
 * to the writer in film order. Add copies pictures into the piece being filled, and Submit queues
 * it for the workers, which open a new encoder for each piece. WriteOldest waits for the front
 * piece and writes it on the caller's thread. The lock guards the queue, the Done flags and the
 * stop flag. Finish must follow the last picture, or the pieces still held are not written.
 */
#include "batch/film_segments.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "batch/usable_cores.h"

namespace kd::batch {

namespace {

void FreePackets(std::vector<AVPacket*>& packets) {
  for (AVPacket*& packet : packets) av_packet_free(&packet);
  packets.clear();
}

}  // namespace

// Two pieces are the least the constructor works with: one filling while another is encoded.
bool FilmSegments::Fit(size_t pictureBytes, int framesPerSegment) {
  return pictureBytes * static_cast<size_t>(framesPerSegment) * 2 <= PictureBudgetBytes;
}

FilmSegments::FilmSegments(OpenEncoder open, Convert convert, Write write, int framesPerSegment, size_t pictureBytes)
    : open_(std::move(open)),
      convert_(std::move(convert)),
      write_(std::move(write)),
      framesPerSegment_(framesPerSegment) {
  const int cores = UsableCores();
  const size_t segmentBytes = std::max<size_t>(1, pictureBytes * static_cast<size_t>(framesPerSegment));
  // Every core encoding a piece, one more finished ahead of the oldest (so
  // that a core need not wait for it) and one filling, as far as the budget
  // allows; where fewer fit, each encoder takes more threads.
  segmentsAlive_ = std::clamp<size_t>(PictureBudgetBytes / segmentBytes, 2, static_cast<size_t>(cores) + 2);
  // One piece is left for filling: 8 cores with room for 4 pieces give 3 workers, and 8 / 3 = 2
  // threads for each encoder.
  const int workers = std::min(cores, static_cast<int>(segmentsAlive_) - 1);
  encoderThreads_ = std::max(1, cores / workers);
  try {
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
  } catch (...) {
    // The destructor does not run when a constructor throws, and destroying a joinable thread
    // would end the program.
    Stop();  // the workers already started
    throw;
  }
}

FilmSegments::~FilmSegments() {
  Stop();
  // Only after the workers are joined, since they append to these lists.
  for (auto& segment : inOrder_) FreePackets(segment->Packets);
}

void FilmSegments::Stop() {
  {
    // Set under the lock, so that a worker cannot miss the wake-up between testing the flag and
    // going to sleep.
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

void FilmSegments::Add(bool indexed, const uint8_t* bytes, size_t count) {
  // At the limit, a new piece first waits for the oldest to be written. This blocks the caller and
  // so bounds the memory in use.
  if (!filling_) {
    while (inOrder_.size() >= segmentsAlive_) WriteOldest();
    if (spare_.empty()) spare_.push_back(std::make_unique<Segment>());
    inOrder_.push_back(std::move(spare_.back()));
    spare_.pop_back();
    filling_ = inOrder_.back().get();
    filling_->FirstFrame = frames_;
    filling_->Count = 0;
    filling_->Done = false;
    filling_->Error = nullptr;
    if (filling_->Pictures.size() < static_cast<size_t>(framesPerSegment_))
      filling_->Pictures.resize(static_cast<size_t>(framesPerSegment_));
  }
  FilmPicture& picture = filling_->Pictures[static_cast<size_t>(filling_->Count++)];
  picture.Indexed = indexed;
  picture.Bytes.assign(bytes, bytes + count);  // the buffer's room kept from piece to piece
  ++frames_;
  if (filling_->Count == framesPerSegment_) Submit();
}

void FilmSegments::Submit() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // The queue only borrows the piece; inOrder_ owns it until it is written.
    queued_.push_back(filling_);
  }
  filling_ = nullptr;
  wake_.notify_one();
}

void FilmSegments::Finish() {
  if (filling_) Submit();
  while (!inOrder_.empty()) WriteOldest();
}

// The front piece must have been submitted, or the wait would never end; Add and Finish see to
// that. If the piece failed or write_ throws, it stays in inOrder_ and the destructor frees its
// packets.
void FilmSegments::WriteOldest() {
  Segment& oldest = *inOrder_.front();
  {
    std::unique_lock<std::mutex> hold(lock_);
    done_.wait(hold, [&] { return oldest.Done; });
  }
  if (oldest.Error) std::rethrow_exception(oldest.Error);
  for (AVPacket* packet : oldest.Packets) write_(packet);
  FreePackets(oldest.Packets);
  spare_.push_back(std::move(inOrder_.front()));
  inOrder_.pop_front();
}

void FilmSegments::Work() {
  AVFrame* frame = nullptr;  // this worker's, reused from piece to piece
  while (true) {
    Segment* segment = nullptr;
    {
      std::unique_lock<std::mutex> hold(lock_);
      wake_.wait(hold, [&] { return stopping_ || !queued_.empty(); });
      if (stopping_) break;
      segment = queued_.front();
      queued_.pop_front();
    }
    try {
      Encode(*segment, frame);
    } catch (...) {
      // An exception leaving a thread would end the program, so it is kept for WriteOldest to
      // throw on the caller's thread. Done is set either way, or that wait would hang.
      segment->Error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> hold(lock_);
      segment->Done = true;
    }
    done_.notify_all();
  }
  av_frame_free(&frame);
}

void FilmSegments::Encode(Segment& segment, AVFrame*& frame) {
  struct Encoder {
    AVCodecContext* Context;
    ~Encoder() { avcodec_free_context(&Context); }
  } encoder{open_(encoderThreads_)};
  AVCodecContext* codec = encoder.Context;
  if (!frame || frame->width != codec->width || frame->height != codec->height || frame->format != codec->pix_fmt) {
    av_frame_free(&frame);
    frame = av_frame_alloc();
    if (!frame) throw std::runtime_error("out of memory");
    frame->format = codec->pix_fmt;
    frame->width = codec->width;
    frame->height = codec->height;
    if (av_frame_get_buffer(frame, 0) < 0) throw std::runtime_error("out of memory");
  }
  auto drain = [&] {
    while (true) {
      AVPacket* packet = av_packet_alloc();
      if (!packet) throw std::runtime_error("out of memory");
      const int got = avcodec_receive_packet(codec, packet);
      if (got < 0) {
        av_packet_free(&packet);
        // EAGAIN means the encoder wants another picture first, EOF that it is fully flushed.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
        throw std::runtime_error("encoding failed");
      }
      segment.Packets.push_back(packet);
    }
  };
  for (int i = 0; i < segment.Count; ++i) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (stopping_) return;
    }
    // The encoder may still hold the frame's buffer; this then makes a copy, so that convert_ does
    // not overwrite a picture not yet encoded.
    if (av_frame_make_writable(frame) < 0) throw std::runtime_error("out of memory");
    // A piece's first picture gets no predecessor, as the reused frame may hold a picture of
    // another piece.
    convert_(frame, segment.Pictures[static_cast<size_t>(i)],
             i > 0 ? &segment.Pictures[static_cast<size_t>(i) - 1] : nullptr);
    // Timestamps run through the whole film: with 50 pictures to a piece, the third piece starts
    // at 100.
    frame->pts = segment.FirstFrame + i;
    if (avcodec_send_frame(codec, frame) < 0) throw std::runtime_error("encoding failed");
    drain();
  }
  // A null frame ends the input, and the last drain collects the packets the encoder held back.
  if (avcodec_send_frame(codec, nullptr) < 0) throw std::runtime_error("encoding failed");
  drain();
}

}  // namespace kd::batch
