/*
 * Records calls without making sound: each `play` adds one to that source's count, and the music
 * handle keeps the volume and play position last set, which later reads return.
 */
#include "flight/SoundBank.h"
// placeholder: a silent bank until the OpenAL bank lands
void createSoundBank(SoundBank&, const std::string&, const char*) {}
void setMasterVolume(SoundBank&, float) {}
void beginFlightSounds(SoundBank& bank) { bank.music.started = true; setPlayPosition(bank.music, 89650); }
void play(SoundBank& bank, SoundId id) { ++bank.plays[id]; }
float getVolume(const MusicHandle& music) { return music.volume; }
void setVolume(MusicHandle& music, float volume) { music.volume = volume; }
void setPlayPosition(MusicHandle& music, unsigned ms) { music.playPositionMs = ms; }
