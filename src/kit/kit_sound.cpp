// Sounds and music through SDL2_mixer, from memory: loading, decoding and
// the play buffers' bookkeeping. The backend's sound device plays them
// (the window's on the audio device, or silently on SDL's dummy driver
// when no device opens) or, headless, only counts a sound or music as
// playing for its decoded length in simulated time.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_backend.h"
#include "kit/kit_internal.h"
#include "kit/sim.h"

namespace kit {
namespace {

constexpr int kMaxBuffers = 10;
constexpr int64_t kForever = INT64_MAX;
// Sounds are decoded whole into memory (the game's effects are a few
// kilobytes and a few seconds long). A file larger than this, or one that
// lasts longer than kMaxSoundSeconds, is refused: a small file at a low bit
// rate could otherwise decode into gigabytes of samples.
constexpr size_t kMaxSoundFileBytes = size_t(32) << 20;
constexpr double kMaxSoundSeconds = 600.0;

struct Buffer {
    int64_t end_ms = 0;      // simulated end; kForever while looping
    uint64_t started = 0;    // play sequence number, 0 = never played
};

struct Sound {
    // The file's bytes until decoded: a worker decodes sounds in load
    // order, and a use that comes first decodes it itself (once).
    std::vector<uint8_t> encoded;
    std::once_flag decode_once;
    Mix_Chunk* chunk = nullptr;
    int buffer_count = 1;
    int first_channel = 0;
    int64_t length_ms = 0;
    Buffer buffers[kMaxBuffers];
};

struct Music {
    std::vector<uint8_t> bytes;  // the decoder reads from these while it plays
    Mix_Music* music = nullptr;
    std::string path;
    int64_t length_ms = 0;
    int64_t end_ms = 0;          // simulated end; kForever while looping
};

bool audio_open = false;
int audio_frequency = 0;
int audio_frame_bytes = 0;
int channel_count = 0;
uint64_t play_sequence = 0;
std::vector<std::unique_ptr<Sound>> sounds;
std::unique_ptr<Music> music;

// How long an encoded sound lasts in seconds: an MP3 with a LAME tag by
// its tag (without the encoder's delay and padding, whichever decoder
// SDL2_mixer has), anything else by the opened decoder.
double encoded_seconds(const std::vector<uint8_t>& bytes, Mix_Music* decoder) {
    int64_t samples = 0;
    int rate = 0;
    if (mp3_gapless_length(bytes.data(), bytes.size(), &samples, &rate)) return double(samples) / rate;
    return Mix_MusicDuration(decoder);
}

// Asks the music decoder, which reads headers and frames without keeping
// samples, how long the encoded sound lasts. Unknown lengths pass.
// `opened` tells whether the decoder recognised the data at all.
bool longer_than(const std::vector<uint8_t>& bytes, double seconds, bool* opened = nullptr) {
    if (opened) *opened = false;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!stream) return false;
    Mix_Music* probe = Mix_LoadMUS_RW(stream, 1);
    if (!probe) return false;
    if (opened) *opened = true;
    const double length = encoded_seconds(bytes, probe);
    Mix_FreeMusic(probe);
    return length > seconds;
}

// Length in milliseconds of decoded sample data.
int64_t chunk_length_ms(const Mix_Chunk* chunk);

void decode_sound(Sound& sound) {
    if (SDL_RWops* stream = SDL_RWFromConstMem(sound.encoded.data(), int(sound.encoded.size()))) {
        sound.chunk = Mix_LoadWAV_RW(stream, 1);  // copies the decoded samples
        sound.length_ms = chunk_length_ms(sound.chunk);
        // An MP3's decoded samples may hold the encoder's delay and padding
        // (by decoder): its tag tells the length without them.
        int64_t samples = 0;
        int rate = 0;
        if (sound.chunk && audio_frequency > 0 &&
            mp3_gapless_length(sound.encoded.data(), sound.encoded.size(), &samples, &rate) && rate == audio_frequency)
            sound.length_ms = samples * 1000 / audio_frequency;
    }
    std::vector<uint8_t>().swap(sound.encoded);
}

void decode_soon(Sound* sound) {
    run_in_background([sound] {
        std::call_once(sound->decode_once, decode_sound, std::ref(*sound));
        return false;
    });
}

// The sound, decoded; null for an invalid handle or data that did not
// decode (such a sound never plays).
Sound* find_sound(int handle) {
    if (handle < 0 || size_t(handle) >= sounds.size()) return nullptr;
    Sound& sound = *sounds[size_t(handle)];
    std::call_once(sound.decode_once, decode_sound, std::ref(sound));
    return sound.chunk ? &sound : nullptr;
}

bool buffer_playing(const Sound& sound, int index) {
    if (sound.buffers[index].started == 0) return false;
    return backend().channel_playing(sound.first_channel + index, sound.buffers[index].end_ms);
}

void free_music() {
    if (!music) return;
    if (music->music) {
        Mix_HaltMusic();
        Mix_FreeMusic(music->music);
    }
    music.reset();
}

int64_t chunk_length_ms(const Mix_Chunk* chunk) {
    if (!chunk || audio_frequency <= 0 || audio_frame_bytes <= 0) return 0;
    return int64_t(chunk->alen) * 1000 / (int64_t(audio_frequency) * audio_frame_bytes);
}

}  // namespace

bool open_mixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

// The length of an encoded track in milliseconds, 0 when nothing in it
// decodes. The music decoder's own length is taken where it gives one,
// else the samples are decoded and counted. With `keep` the opened decoder
// is handed over (null when the length is 0), else it is let go.
int64_t measure_music(const std::vector<uint8_t>& bytes, Mix_Music** keep) {
    if (keep) *keep = nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!stream) return 0;
    Mix_Music* decoder = Mix_LoadMUS_RW(stream, 1);
    if (!decoder) return 0;
    const double seconds = encoded_seconds(bytes, decoder);
    int64_t length_ms = seconds > 0 ? int64_t(seconds * 1000.0) : 0;
    if (length_ms <= 0 && bytes.size() <= kMaxSoundFileBytes) {
        if (SDL_RWops* again = SDL_RWFromConstMem(bytes.data(), int(bytes.size()))) {
            if (Mix_Chunk* chunk = Mix_LoadWAV_RW(again, 1)) {
                length_ms = chunk_length_ms(chunk);
                Mix_FreeChunk(chunk);
            }
        }
    }
    if (keep && length_ms > 0) {
        *keep = decoder;
    } else {
        Mix_FreeMusic(decoder);
    }
    return length_ms;
}

namespace {

int music_percent = 100;
int effects_percent = 100;

// The player's volumes scale every channel and the music.
void apply_master_volumes() {
    if (audio_open) backend().apply_volumes(music_percent, effects_percent);
}

}  // namespace

int mixer_volume(int volume) {
    if (volume <= 0) return 0;
    if (volume >= 255) return MIX_MAX_VOLUME;
    return int(std::lround(MIX_MAX_VOLUME * std::sqrt(volume / 255.0)));
}

void sound_startup() {
    audio_open = backend().open_audio();
    if (!audio_open) {
        warn_once("audio-none", std::string("vrexion: no sound at all: ") + Mix_GetError());
        return;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&audio_frequency, &format, &channels);
    audio_frame_bytes = int(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    channel_count = 0;
    Mix_AllocateChannels(0);
    apply_master_volumes();
}

void sound_shutdown() {
    stop_background_jobs();
    free_music();
    backend().sound_stopped();
    if (audio_open) Mix_HaltChannel(-1);
    for (auto& sound : sounds)
        if (sound->chunk) Mix_FreeChunk(sound->chunk);
    sounds.clear();
    if (audio_open) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    audio_open = false;
    channel_count = 0;
}

}  // namespace kit

using namespace kit;

int kit_load_sound(const char* path, int buffers) {
    if (!audio_open || !path) return -1;
    std::vector<uint8_t> bytes;
    if (!kit_read_asset(path, bytes) || bytes.empty() || bytes.size() > kMaxSoundFileBytes) return -1;
    bool recognised = false;
    if (longer_than(bytes, kMaxSoundSeconds, &recognised)) return -1;
    auto sound = std::make_unique<Sound>();
    sound->encoded = std::move(bytes);
    // Data the music decoder recognises is decoded by the worker; anything
    // else now, so that what cannot be decoded fails here.
    if (!recognised) {
        std::call_once(sound->decode_once, decode_sound, std::ref(*sound));
        if (!sound->chunk) return -1;
    }
    sound->buffer_count = buffers < 1 ? 1 : (buffers > kMaxBuffers ? kMaxBuffers : buffers);
    sound->first_channel = channel_count;
    channel_count += sound->buffer_count;
    backend().allocate_channels(channel_count);
    apply_master_volumes();  // new channels start at full volume
    sounds.push_back(std::move(sound));
    if (recognised) decode_soon(sounds.back().get());
    return int(sounds.size() - 1);
}

void kit_play_sound(int handle, int play_type, int restart) {
    Sound* sound = find_sound(handle);
    if (!sound) return;
    // Without restart, a sound that already plays is left alone.
    if (!restart && kit_sound_playing(handle)) return;
    // The least recently started idle buffer, else the oldest playing one.
    int idle = -1, oldest = -1;
    for (int i = 0; i < sound->buffer_count; ++i) {
        int& pick = buffer_playing(*sound, i) ? oldest : idle;
        if (pick < 0 || sound->buffers[i].started < sound->buffers[pick].started) pick = i;
    }
    const int index = idle >= 0 ? idle : oldest;
    const bool loop = play_type == KIT_PLAY_LOOP;
    Buffer& buffer = sound->buffers[index];
    buffer.started = ++play_sequence;
    buffer.end_ms = loop ? kForever : clock_ms() + sound->length_ms;
    backend().play_channel(sound->first_channel + index, sound->chunk, loop);
}

int kit_sound_playing(int handle) {
    Sound* sound = find_sound(handle);
    if (!sound) return 0;
    for (int i = 0; i < sound->buffer_count; ++i)
        if (buffer_playing(*sound, i)) return 1;
    return 0;
}

void kit_set_sound_volume(int volume, int handle) {
    if (Sound* sound = find_sound(handle)) Mix_VolumeChunk(sound->chunk, mixer_volume(volume));
}

void kit_play_music(const char* path, int play_type) {
    free_music();
    if (!audio_open || !path) return;
    auto next = std::make_unique<Music>();
    next->length_ms = backend().load_music(path, next->bytes, &next->music);
    if (next->length_ms <= 0) return;  // nothing decodable: it never plays
    const bool loop = play_type == KIT_PLAY_LOOP;
    next->path = path;
    next->end_ms = loop ? kForever : clock_ms() + next->length_ms;
    if (!backend().start_music(next->music, loop)) {
        Mix_FreeMusic(next->music);
        return;
    }
    music = std::move(next);
}

void kit_stop_music() { free_music(); }

void kit_set_master_volumes(int music, int effects) {
    auto percent = [](int value) { return value < 0 ? 0 : value > 100 ? 100 : value; };
    music_percent = percent(music);
    effects_percent = percent(effects);
    apply_master_volumes();
}

void kit_master_volumes(int* music, int* effects) {
    if (music) *music = music_percent;
    if (effects) *effects = effects_percent;
}

int kit_music_playing() {
    if (!music) return 0;
    return backend().music_playing(music->end_ms) ? 1 : 0;
}

std::string kit_music_path() { return kit_music_playing() ? music->path : std::string(); }

namespace kit {
bool sound_device_missing = false;
}  // namespace kit

int kit_sound_device_missing() { return kit::sound_device_missing ? 1 : 0; }
