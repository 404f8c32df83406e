// Audio on SDL2_mixer: MPEG audio decoded from memory into a chunk, played
// once on a free channel.
#include "platform/Platform.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

// --- MPEG frame headers, enough to tell audio from any other body.
int mpeg_frame_length(const uint8_t* h)
{
    // A header opens with eleven set bits: all of the first byte and the top three of the second.
    // The caller must supply at least three readable bytes; 0 means this is no usable header.
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return 0;
    int version = (h[1] >> 3) & 3;   // 0: 2.5, 2: 2, 3: 1
    int layer = (h[1] >> 1) & 3;     // 1: III, 2: II, 3: I
    int bitrate_index = h[2] >> 4;
    int rate_index = (h[2] >> 2) & 3;
    int padding = (h[2] >> 1) & 1;
    // Rejects the reserved version, layer and sample rate values, and the bitrate indexes 0 (free
    // format) and 15 (invalid), from which no length can be computed.
    if (version == 1 || layer == 0 || bitrate_index == 0 || bitrate_index == 15 || rate_index == 3)
        return 0;
    static const int rates[3] = { 44100, 48000, 32000 };
    static const int v1[3][16] = {
        { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0 },   // layer I
        { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0 },      // layer II
        { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0 },       // layer III
    };
    static const int v2[2][16] = {
        { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0 },   // layer I
        { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 },        // layers II, III
    };
    // MPEG 2 halves the MPEG 1 rate and 2.5 quarters it: 44100 becomes 22050 or 11025.
    int rate = rates[rate_index] >> (version == 3 ? 0 : version == 2 ? 1
                                                                     : 2);
    bool mpeg1 = version == 3;
    int kbps = mpeg1 ? v1[3 - layer][bitrate_index] : v2[layer == 3 ? 0 : 1][bitrate_index];
    if (layer == 3)
        return (12 * kbps * 1000 / rate + padding) * 4;
    // Bytes per frame are samples / 8 * bitrate / rate. MPEG 1 layer III at 128 kbps and 44100 Hz
    // gives 144 * 128000 / 44100 = 417, or 418 with padding.
    int samples = (layer == 1 && !mpeg1) ? 72 : 144;
    return samples * kbps * 1000 / rate + padding;
}

// An ID3v2 tag (skipped) and then two consecutive frame headers, or one
// frame that ends the data.
bool looks_like_mpeg_audio(std::string_view bytes)
{
    auto data = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t size = bytes.size(), at = 0;
    if (size >= 10 && bytes.substr(0, 3) == "ID3") {
        // Tag size bytes carry seven bits each, so a set top bit means this is not a valid tag.
        if ((data[6] | data[7] | data[8] | data[9]) & 0x80)
            return false;
        // The size leaves out the ten header bytes. Size bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257,
        // so the audio is looked for from offset 267.
        at = 10 + ((size_t(data[6]) << 21) | (size_t(data[7]) << 14) | (size_t(data[8]) << 7) | size_t(data[9]));
        if (data[5] & 0x10)
            at += 10;   // footer
    }
    // Encoders may pad between the tag and the first frame.
    while (at < size && data[at] == 0)
        ++at;
    // Also catches a tag that claims to reach past the end of the data.
    if (at + 4 > size)
        return false;
    int first = mpeg_frame_length(data + at);
    if (first <= 0)
        return false;
    size_t next = at + size_t(first);
    // There is no room for a second header. For a 417-byte frame at offset 0, data of 416 bytes
    // passes and 415 does not.
    if (next + 4 > size)
        return next <= size + 1;   // a single frame (the last byte may be cut)
    return mpeg_frame_length(data + next) > 0;
}

// One entry per mixer channel, at the same index. It stays filled after the sound ends, until
// stop() or the next sound on that channel replaces it.
struct Channel {
    engine::Audio::Voice voice { 0 };
    std::shared_ptr<engine::AudioClip> clip;   // kept alive while it plays
};

class SdlAudio final : public engine::Audio {
public:
    explicit SdlAudio(bool dummy)
    {
        // When the real device fails, the dummy driver takes over, so clips still decode and play
        // with their usual timing while has_device() reports false.
        if (!open(dummy) && !dummy) {
            std::fprintf(stderr, "aula: no sound device (%s); sound runs silent\n", Mix_GetError());
            m_no_device = true;
            open(true);
        }
        if (!m_open) {
            std::fprintf(stderr, "aula: audio unavailable: %s\n", Mix_GetError());
            // Headless runs choose silence; a window without sound says so.
            m_no_device = !dummy;
        }
    }

    ~SdlAudio() override
    {
        if (!m_open)
            return;
        // Playback stops before the clips are released, and the clips are released while the mixer
        // is still open, since dropping the last reference frees the chunk.
        Mix_HaltChannel(-1);
        m_channels.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::shared_ptr<engine::AudioClip> decode(std::string_view bytes) override
    {
        // Mix_LoadWAV_RW takes almost any bytes for MP3, so look first.
        if (!m_open || !looks_like_mpeg_audio(bytes))
            return nullptr;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        if (!rw)
            return nullptr;
        // The 1 hands rw to the mixer, which closes it even on failure. The chunk holds decoded
        // samples of its own, so bytes need not outlive this call.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
        if (!chunk)
            return nullptr;
        // alen counts decoded bytes in the device's format: 352800 bytes at 176400 per second last
        // 2 seconds.
        double length = double(chunk->alen) / m_bytes_per_second;
        if (chunk->alen == 0 || length <= 0) {
            Mix_FreeChunk(chunk);
            return nullptr;
        }
        auto clip = std::make_shared<engine::AudioClip>();
        clip->length = length;
        // The deleter frees the chunk when the last holder lets go, be it a caller or a playing
        // Channel.
        clip->backend = std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
        return clip;
    }

    Voice play(const std::shared_ptr<engine::AudioClip>& clip) override
    {
        if (!m_open || !clip || !clip->backend)
            return 0;
        auto chunk = static_cast<Mix_Chunk*>(clip->backend.get());
        int channel = Mix_PlayChannel(-1, chunk, 0);
        // Every channel is busy, so eight more are added and the sound is tried once more.
        // m_channels grows equally, to keep its indexes matching the mixer's.
        if (channel < 0) {
            Mix_AllocateChannels(int(m_channels.size()) + 8);
            m_channels.resize(m_channels.size() + 8);
            channel = Mix_PlayChannel(-1, chunk, 0);
            if (channel < 0)
                return 0;
        }
        if (size_t(channel) >= m_channels.size())
            m_channels.resize(size_t(channel) + 1);
        Voice voice = ++m_last_voice;
        // Storing the clip keeps its samples alive during playback and releases the clip that used
        // this channel before.
        m_channels[size_t(channel)] = { voice, clip };
        return voice;
    }

    void stop(Voice voice) override
    {
        if (int channel = channel_of(voice); channel >= 0) {
            Mix_HaltChannel(channel);
            m_channels[size_t(channel)] = {};
        }
    }

    bool playing(Voice voice) const override
    {
        int channel = channel_of(voice);
        // The slot keeps its voice after the sound ends, so the mixer has to be asked as well.
        return channel >= 0 && Mix_Playing(channel);
    }

    bool has_device() const override { return !m_no_device; }

private:
    bool open(bool dummy)
    {
        // SDL reads this variable when audio starts, so it must be set before SDL_InitSubSystem().
        // It replaces any value the process already had.
        if (dummy)
            SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        Mix_Init(MIX_INIT_MP3);
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        // The device may have opened with another format than requested, so the real one is read
        // back. 44100 Hz, 2 channels and 16 bits give 176400 bytes per second.
        Mix_QuerySpec(&frequency, &format, &channels);
        m_bytes_per_second = double(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
        m_channels.resize(size_t(Mix_AllocateChannels(-1)));
        m_open = m_bytes_per_second > 0;
        return m_open;
    }

    // Finds the channel that still belongs to this voice, or -1. Once a channel is reused, its old
    // voice no longer matches, so a late stop() cannot cut off the newer sound. Voice 0 marks
    // empty slots and is never found.
    int channel_of(Voice voice) const
    {
        for (size_t i = 0; i < m_channels.size(); ++i)
            if (voice != 0 && m_channels[i].voice == voice)
                return int(i);
        return -1;
    }

    bool m_open { false };
    bool m_no_device { false };   // the real device failed (the dummy one may play)
    double m_bytes_per_second { 0 };
    Voice m_last_voice { 0 };
    std::vector<Channel> m_channels;
};

}   // namespace

std::unique_ptr<engine::Audio> make_sdl_audio(bool dummy_driver)
{
    return std::make_unique<SdlAudio>(dummy_driver);
}

}   // namespace platform
