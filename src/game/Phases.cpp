#include "game/Phases.h"

#include <algorithm>
#include <ostream>
#include <sstream>

#include "render/ViewCast.h"
#include "game/Texts.h"

namespace {

// The briefing view's simulated clock must pass this before it is shown.
constexpr double briefingViewDelay = 5.25;
// Characters revealed per second of a text screen's clock.
constexpr double revealRate = 18.0;

// One frame of a text screen after its clear (and, in the briefing, its
// view). Returns true when W ends the screen: that frame is not swapped.
bool textScreenFrame(Platform& platform, const ScreenText& screen) {
    const int n = static_cast<int>(platform.getTime() * revealRate);
    platform.printText(screen.x, screen.y, screen.text, std::min(n, screen.length));
    if (n > screen.length + 4) {
        platform.printText(continuePromptX, continuePromptY, continuePrompt, continuePromptLength);
        if (platform.keys().w) return true;  // W only counts once the prompt shows
    }
    platform.swapBuffers();
    return false;
}

// A plain text screen: clear and text every frame until W or Escape.
void runTextScreen(Platform& platform, const ScreenText& screen) {
    while (!platform.keys().escape) {
        platform.clear();
        if (textScreenFrame(platform, screen)) return;
    }
}

void runBriefingScreen(Platform& platform, GameState& game) {
    double simulated = 0.0;
    BriefingCamera camera;
    const ClockReader clock = [&platform] { return platform.getTime(); };
    while (!platform.keys().escape) {
        catchUp([&] { return platform.getTime(); }, simulated, [&] {
            stepBriefingCamera(camera);
            simulated += static_cast<double>(stepLength);
            return false;
        });
        // Cast and uploaded every frame, shown only after the delay.
        castBriefingView(*game.image, game.briefing, camera.right, camera.up, clock);
        platform.uploadView(*game.image);
        platform.clear();
        if (simulated > briefingViewDelay) platform.drawView();
        if (textScreenFrame(platform, briefingScreen)) return;
    }
}

// One input frame: the controls read with its keys, the camera dump on P,
// its steps. Returns true when a step collected the third data voxel (the
// rest of that step and of the frame is skipped).
bool applyInputFrame(Platform& platform, GameState& game, FlightInput& input, FlightState& flight,
                     const Keys& keys) {
    readFlightControls(flight.craft, keys, *game.sounds);
    // The controls never touch the camera frame, so the dump shows the
    // frame as it stood at the start of this input frame.
    if (keys.p) writeCameraDump(*game.dumps, flight.camera);
    bool complete = false;
    while (!complete && input.stepDue(platform, flight)) {
        complete = stepFlight(flight, game.world, *game.sounds);
    }
    input.frameDone(flight);
    return complete;
}

}  // namespace

void stepBriefingCamera(BriefingCamera& camera) {
    // Rotation about z by the float angle 0.01 rad, with its double cosine
    // and sine; z stays 0.
    constexpr double c = 0.9999500004189004;
    constexpr double s = 0.009999833110660423;
    constexpr double oneMinusC = 4.999958109963565e-05;
    auto turn = [](Vec3 v) {
        const double x = v.x, y = v.y, z = v.z;
        return Vec3{static_cast<float>(x * c - y * s), static_cast<float>(y * c + x * s),
                    static_cast<float>(z * c + z * oneMinusC)};
    };
    camera.right = turn(camera.right);
    camera.up = turn(camera.up);
}

void writeCameraDump(std::ostream& out, const CameraFrame& camera) {
    auto line = [&out](const char* label, float value) { out << label << value << std::endl; };
    line("posx: ", camera.pos.x);
    line("posy: ", camera.pos.y);
    line("posz: ", camera.pos.z);
    out << std::endl << std::endl;
    line("viewx: ", camera.view.x);
    line("viewy: ", camera.view.y);
    line("viewz: ", camera.view.z);
    out << std::endl;
    line("upx: ", camera.up.x);
    line("upy: ", camera.up.y);
    line("upz: ", camera.up.z);
    out << std::endl;
    line("rightx: ", camera.right.x);
    line("righty: ", camera.right.y);
    line("rightz: ", camera.right.z);
    out << std::endl;
    out << "-------------------" << std::endl;
}

void writeCameraDump(DumpOutput& out, const CameraFrame& camera) {
    if (out.closed) return;
    std::ostringstream text;
    writeCameraDump(text, camera);
    sendDump(out, text.str());
}

FlightEnd runFlightPhase(Platform& platform, GameState& game, FlightInput& input) {
    FlightState flight;
    flight.mission = game.mission;
    beginFlight(flight.camera, flight.craft);
    beginMission(*game.mission);
    flight.clock = 0.0;
    const auto end = [&](FlightEnd how) {
        input.flightEnded(flight, how);
        return how;
    };
    for (;;) {
        if (platform.keys().escape) return end(FlightEnd::escape);
        Keys keys;
        for (;;) {
            const FlightInput::Next next = input.next(platform, flight, keys);
            if (next == FlightInput::Next::draw) break;
            if (next == FlightInput::Next::end) return end(FlightEnd::inputEnded);
            if (applyInputFrame(platform, game, input, flight, keys)) {
                return end(FlightEnd::missionComplete);  // nothing more of this frame is drawn
            }
        }
        castFlightView(*game.cast, *game.image, game.world, flight.camera,
                       game.mission->pingGlow, flight.clock);
        platform.uploadView(*game.image);
        platform.drawView();  // covers the whole window: no clear
        platform.drawOverlay(flight.craft.leftHand, flight.craft.rightHand);
        platform.swapBuffers();
    }
}

int runMessageScreens(Platform& platform) {
    // Until Escape is still down after one more swap.
    for (;;) {
        if (platform.keys().escape) return 0;
        platform.setTime(0.0);
        runTextScreen(platform, systemMessageScreen);
        while (!platform.keys().escape) {
            platform.setTime(0.0);
            runTextScreen(platform, firstMessageScreen);
            // Left on Escape too: the second screen's loop test then ends it.
            platform.setTime(0.0);
            runTextScreen(platform, secondMessageScreen);
        }
        platform.swapBuffers();  // refreshes the keys
    }
}

int runPhases(Platform& platform, GameState& game) {
    LiveFlightInput live;
    return runPhases(platform, game, live);
}

int runPhases(Platform& platform, GameState& game, FlightInput& flightInput) {
    // Start-up has just set the clock to 0.
    runBriefingScreen(platform, game);

    platform.setTime(0.0);
    runTextScreen(platform, controlsScreen);

    platform.setTime(0.0);
    game.sounds->startFlightSounds();
    if (runFlightPhase(platform, game, flightInput) != FlightEnd::missionComplete) return 0;
    return runMessageScreens(platform);
}
