// SoundCues: what the flight asks of the sound, and nothing of how it is made.
//
// The craft and the mission play effects and steer the looping music (its
// volume follows the sonar; a ping that finds it silent, and every pick-up,
// move it). They do so through this interface, so the flight never depends on
// an audio library: the game passes its sound bank, tests pass a recorder.
//
// Volumes are linear gains as set (below 0 plays as silence but reads back
// as set); positions are milliseconds into the looping piece.
#pragma once

// Every sound of the game, in the order the bank loads them.
enum SoundId {
    soundMusic,
    soundBam,
    soundBonk,
    soundClap,
    soundSnap,
    soundGet,
    soundMotor,
    soundSonar,
    soundCount
};

class SoundCues {
public:
    virtual ~SoundCues() = default;

    // One-shot play of an effect at its default volume.
    virtual void playSound(SoundId id) = 0;

    // Start of the flight: effects at their flight volumes, the music
    // started looping at full volume from 89,650 ms into the piece.
    virtual void startFlightSounds() = 0;

    // The music's volume as last set (1 before anything set it).
    virtual float musicVolume() const = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void setMusicPosition(unsigned milliseconds) = 0;
};
