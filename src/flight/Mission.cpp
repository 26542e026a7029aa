#include "flight/Mission.h"
// placeholder until the mission lands
void beginMission(MissionState& mission) { mission.sonarTimer = 0; mission.pingGlow = 0; }
void updateSonar(MissionState&, Vec3, SoundBank&) {}
bool pickUpDataVoxel(OctreeNode*, MissionState&, SoundBank&) { return false; }
void decayGlow(MissionState& mission) { mission.pingGlow *= 0.9f; }
