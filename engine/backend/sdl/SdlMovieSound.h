#pragma once
// A movie's sound track, decoded whole when the movie starts into the mixer's output format, so it
// plays from memory alongside the picture and pauses, resumes and stops with it. Story movies are a
// few seconds long; a minute of CD-quality stereo is about 10 MB.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace vl {

struct MovieSound {
    std::shared_ptr<const std::vector<Uint8>> samples;  // empty for a movie without sound
    double seconds = 0;
};

// The sample layout the mixer plays.
struct MixerFormat {
    int rate = 0;
    Uint16 format = 0;  // an SDL audio format
    int channels = 0;
};

// Decodes the best sound stream of `path` into `format`. A movie with no sound stream gives an
// empty track and true; a stream that cannot be decoded (or a format it cannot be converted to)
// gives false and the reason.
bool decodeMovieSound(const std::string& path, const MixerFormat& format, MovieSound& out,
                      std::string& error);

}  // namespace vl
