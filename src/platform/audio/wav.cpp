/*
 * Converts between audio clips and 16-bit PCM WAV files. WriteWav assembles the whole file in
 * memory and moves it into place through a temporary file. ReadWav loads the whole file, walks its
 * chunks for the format and the samples, and copies the samples into a new clip. Both put the
 * reason for a failure in the optional error string.
 */
#include <bit>
#include <cstring>
#include <fstream>

#include "platform/audio/audio.h"

namespace ridgeline {
namespace {

// Only the memcpy in ReadWav depends on this; the Put and Get helpers build values by shifting and
// work in either byte order.
static_assert(std::endian::native == std::endian::little, "samples are copied as stored in WAV files");

// Lowest byte first: 0x01020304 is stored as 04 03 02 01.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}
void PutU16(std::string& out, uint16_t v) {
  out.push_back(char(v & 0xff));
  out.push_back(char(v >> 8));
}
// The top byte is widened before the shift, because a value of 128 or more shifted by 24 does not
// fit in an int.
uint32_t GetU32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t GetU16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Accepts a null error pointer, and returns false so that callers can fail in one statement.
bool Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

}  // namespace

bool WriteWav(const std::filesystem::path& file, const AudioClip& clip, std::string* error) {
  if ((clip.channels != 1 && clip.channels != 2) || clip.sampleRate <= 0)
    return Fail(error, "clip \"" + clip.name + "\" is neither mono nor stereo or has no sample rate");
  // Two bytes per sample: 100 stereo frames take 100 * 2 * 2 = 400 bytes.
  uint32_t dataBytes = uint32_t(clip.FrameCount() * size_t(clip.channels) * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its own 8-byte header: 44 - 8 = 36, plus the samples.
  PutU32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, uint16_t(clip.channels));
  PutU32(out, uint32_t(clip.sampleRate));
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  PutU32(out, uint32_t(clip.sampleRate * clip.channels * 2));
  PutU16(out, uint16_t(clip.channels * 2));
  PutU16(out, 16);
  out += "data";
  PutU32(out, dataBytes);
  for (size_t i = 0; i < clip.FrameCount() * size_t(clip.channels); ++i)
    PutU16(out, uint16_t(clip.samples[i]));

  // Written beside the target and renamed, so a crash never leaves half a file under the real name.
  std::filesystem::path temp = file;
  temp += ".part";
  {
    // The enclosing block closes the stream before the rename.
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    if (!f) return Fail(error, "cannot write " + temp.string());
    f.write(out.data(), std::streamsize(out.size()));
    if (!f) return Fail(error, "cannot write " + temp.string());
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return Fail(error, "cannot write " + file.string());
  }
  return true;
}

AudioClipPtr ReadWav(const std::filesystem::path& file, std::string* error) {
  std::ifstream f(file, std::ios::binary);
  if (!f) {
    Fail(error, "cannot open " + file.string());
    return nullptr;
  }
  std::error_code ec;
  auto fileSize = std::filesystem::file_size(file, ec);
  // If the size cannot be read the buffer stays empty, and the header check below reports the
  // failure.
  std::string bytes(ec ? 0 : size_t(fileSize), '\0');
  f.read(bytes.data(), std::streamsize(bytes.size()));
  // Trimmed to what was actually read, since the bounds checks below rely on this size.
  bytes.resize(size_t(f.gcount()));
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t size = bytes.size();
  const std::string where = file.string() + ": ";
  if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
    Fail(error, where + "not a WAV file");
    return nullptr;
  }
  int channels = 0, rate = 0, bits = 0, format = 0;
  const unsigned char* data = nullptr;
  size_t dataBytes = 0;
  for (size_t at = 12; at + 8 <= size;) {
    uint32_t chunk = GetU32(p + at + 4);
    size_t body = at + 8;
    // The loop condition guarantees body <= size, so the subtraction cannot wrap, whereas body +
    // chunk could where size_t has 32 bits.
    if (chunk > size - body) {
      Fail(error, where + "truncated chunk");
      return nullptr;
    }
    // A longer format chunk is accepted and its extra bytes are ignored. If no usable one is
    // found, the fields stay 0 and the format check below fails.
    if (std::memcmp(p + at, "fmt ", 4) == 0 && chunk >= 16) {
      format = GetU16(p + body);
      channels = GetU16(p + body + 2);
      rate = int(GetU32(p + body + 4));
      bits = GetU16(p + body + 14);
    } else if (std::memcmp(p + at, "data", 4) == 0) {
      data = p + body;
      dataBytes = chunk;
    }
    // Chunks are padded to an even length, so a 5-byte body advances by 6. Unknown chunks are
    // skipped here too.
    at = body + chunk + (chunk & 1);
  }
  if (format != 1 || bits != 16 || (channels != 1 && channels != 2) || rate <= 0) {
    Fail(error, where + "only 16-bit PCM mono or stereo WAV files are supported");
    return nullptr;
  }
  if (!data) {
    Fail(error, where + "no sample data");
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = file.stem().string();
  clip->channels = channels;
  clip->sampleRate = rate;
  // The division drops an incomplete last frame: 10 bytes of stereo give 2 frames, and 8 bytes are
  // copied.
  size_t frames = dataBytes / size_t(2 * channels);
  clip->samples.resize(frames * size_t(channels));
  std::memcpy(clip->samples.data(), data,
              clip->samples.size() * 2);  // WAV is little-endian, as are our targets
  return clip;
}

}  // namespace ridgeline
