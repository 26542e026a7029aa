// TestGame: everything start-up makes for the phases, made in a test: a world
// (empty unless given), the briefing octree, the frame image, the mission, a
// recorder of the sound cues, the cast's workspace and the camera dumps into
// a string stream.
#pragma once

#include <memory>
#include <sstream>

#include "flight/CountedSounds.h"
#include "game/DumpOutput.h"
#include "game/Phases.h"

struct TestGame {
    Octree world;
    Octree briefing;
    std::unique_ptr<FrameImage> image = std::make_unique<FrameImage>();
    MissionState mission;
    CountedSounds sounds;
    FlightCastWork cast;
    std::ostringstream out;
    DumpOutput dumps;
    GameState state;

    explicit TestGame(Octree startWorld = Octree()) : world(std::move(startWorld)) {
        buildBriefingOctree(briefing);
        dumps.stream = &out;
        state = GameState{&world, &briefing, image.get(), &cast, &mission, &sounds, &dumps};
    }
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;
};
