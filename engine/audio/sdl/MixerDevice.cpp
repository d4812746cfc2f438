/*
 * Plays clips on a fixed set of SDL2_mixer channels. open starts SDL audio, then the mixer; play
 * loads a clip once through chunk and puts it on the first idle channel; the destructor undoes
 * open in reverse order. The channel number that play returns is the handle for halt, setVolume
 * and playing, and it can be given to another sound once its own has ended.
 */
#include "engine/audio/sdl/MixerDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace carrot {

namespace {
bool gOpen = false;
// Scales 0 to 1 onto the mixer's 0 to 128, rounded to nearest: 0.5 becomes 64.
int mixerVolume(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<MixerDevice> MixerDevice::open(std::string& error) {
    if (gOpen) {
        error = "the sound device is already in use";
        return nullptr;
    }
    // Audio is initialised on its own so that a missing device leaves the window working.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    gOpen = true;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<MixerDevice>(new MixerDevice());
}

AudioDeviceOpener MixerDevice::opener() {
    return [](std::string& error) -> std::unique_ptr<AudioDevice> { return open(error); };
}

MixerDevice::~MixerDevice() {
    // Stops every channel first, so that no chunk is freed while it is being played.
    Mix_HaltChannel(-1);
    for (auto& [key, l] : chunks_)
        if (l.chunk) Mix_FreeChunk(l.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gOpen = false;
}

Mix_Chunk* MixerDevice::chunk(const std::shared_ptr<AudioClip>& clip) {
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) return it->second.chunk;
    Mix_Chunk* c = Mix_LoadWAV(clip->file().c_str());
    if (!c) Log::write("cannot play " + clip->path() + ": " + Mix_GetError());
    chunks_.emplace(clip.get(), Loaded{clip, c});  // a failure is remembered and said once
    return c;
}

int MixerDevice::play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) {
    Mix_Chunk* c = chunk(clip);
    if (!c) return -1;
    // The volume is set before the sound starts, so that no moment of it is heard too loud.
    for (int ch = 0; ch < kChannels; ++ch)
        if (!Mix_Playing(ch)) {
            Mix_Volume(ch, mixerVolume(volume));
            // A loop count of -1 repeats without end; 0 plays the sound once.
            return Mix_PlayChannel(ch, c, loop ? -1 : 0);
        }
    return -1;
}

void MixerDevice::halt(int channel) { Mix_HaltChannel(channel); }
void MixerDevice::setVolume(int channel, float volume) { Mix_Volume(channel, mixerVolume(volume)); }
bool MixerDevice::playing(int channel) const { return Mix_Playing(channel) != 0; }

}  // namespace carrot
