#include "flight/Mission.h"

#include <algorithm>

#include "flight/Flight.h"

namespace {

// Where the music is taken to when a ping finds it silent (or below).
constexpr unsigned musicRestartMs = 89650;
constexpr float silentVolume = 0.001f;
constexpr float fullSonarVolume = 0.5f;

}  // namespace

void beginMission(MissionState& mission) {
    mission.sonarTimer = 0.0f;
    mission.pingGlow = 0.0f;
}

void updateSonar(MissionState& mission, Vec3 position, SoundCues& sounds) {
    float d = 1.0f;
    for (int i = 0; i < dataVoxelCount; ++i) {
        if (mission.collected[i]) continue;
        const Vec3& target = dataVoxelPositions[i];
        const float dx = position.x - target.x;
        const float dy = position.y - target.y;
        const float dz = position.z - target.z;
        d = std::min(d, dx * dx + dy * dy + dz * dz);
    }

    mission.sonarTimer += stepLength;
    if (mission.sonarTimer > 100.0f * d + 0.5f && d < 1.0f) {
        if (sounds.musicVolume() <= silentVolume) sounds.setMusicPosition(musicRestartMs);
        // Below squared distance 0.005 this goes under 0 and is passed on as is.
        sounds.setMusicVolume(std::min(fullSonarVolume, 100.0f * d - 0.5f));
        sounds.playSound(soundSonar);
        mission.sonarTimer -= 150.0f * d + 0.5f;
        mission.pingGlow += 1.0f;
    }
}

bool pickUpDataVoxel(Octree& world, Cell cell, MissionState& mission, SoundCues& sounds) {
    const int index = leafOf(world, cell)->r;
    removeVoxel(world, cell);
    // Only the three data voxels carry an index; a stray flagged record must
    // not write past the flags.
    if (index < dataVoxelCount) mission.collected[index] = true;
    sounds.playSound(soundGet);
    sounds.setMusicPosition(0);
    return std::all_of(mission.collected.begin(), mission.collected.end(),
                       [](bool c) { return c; });
}

void decayGlow(MissionState& mission) { mission.pingGlow *= 0.9f; }
